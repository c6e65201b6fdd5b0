/*
 * Takes a deposit amount from the user and hands the bank's payment page to the browser program.
 * One click runs the whole path in slot_inputMoney(): the account check, AmountInput::read(), the
 * confirmation box, the page address, the start of the browser and the closing of the window. A
 * refused amount or a "No" leaves the window open for another try.
 */
#include "QOrvoClient_InputMoneyWindow.h"

#include "AccountTie.h"
#include "AmountInput.h"
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "OrvoBrowse.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_QOrvoClient_InputMoneyWindow.h"

#include <QMessageBox>
#include <QPointer>

namespace {
const QString kTitle = QStringLiteral("中国农业银行入金");
const QString kBankType = QStringLiteral("ABC");
}

QOrvoClient_InputMoneyWindow::QOrvoClient_InputMoneyWindow(QWidget* parent)
    : QWidget(parent), ui(new Ui::QOrvoClient_InputMoneyWindow), m_validator(AmountInput::newValidator(this))
{
    ui->setupUi(this);
    m_account = new AccountTie(this);
    // The image is not among the client's resources, so the window keeps no icon of its own.
    setWindowIcon(QIcon(QStringLiteral(":/new/prefix1/rudvek001.png")));
    // close() therefore also deletes the window, so each opening needs a new one.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(kTitle);
    centerOnScreen(this);
    ui->m_moneyLineEdit->setValidator(m_validator);
    connect(ui->m_cancelPushButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->m_okkPushButton, &QPushButton::clicked, this, &QOrvoClient_InputMoneyWindow::slot_inputMoney);
}

QOrvoClient_InputMoneyWindow::~QOrvoClient_InputMoneyWindow()
{
    delete ui;
}

void QOrvoClient_InputMoneyWindow::slot_inputMoney()
{
    if (!m_account->mayAct())
        return;
    double amount = 0.0;
    // The boxes below run their own event loop, in which the window can be deleted.
    const QPointer<QOrvoClient_InputMoneyWindow> alive(this);
    if (!AmountInput::read(ui->m_moneyLineEdit->text(), &amount)) {
        QMessageBox::about(this, kTitle, QStringLiteral("请输入正确的金额！"));
        return;
    }
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QStringLiteral("入金确认"),
        QStringLiteral("您申请入金的金额为：%1元!\n确认入金?").arg(AmountInput::show(amount)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // alive is tested first: once the window is gone, m_account must not be used.
    if (!alive || answer != QMessageBox::Yes)
        return;
    // Hundredths of a yuan, to the nearest whole one (0.29 gives 29).
    const QString money = QString::number(qRound64(amount * 100.0));
    const QUrl page = CentrePages::depositPaymentPage(g_mainWindow->m_loginName, money, kBankType);
    // toEncoded() yields percent-encoded ASCII, so fromLatin1() loses nothing. The ticket ties the
    // start to the account this window was opened for.
    OrvoBrowse::start(m_account->ticket(), QLatin1Char('/') + QString::fromLatin1(page.toEncoded()),
                      QStringLiteral("/入金支付"));
    close();
}
