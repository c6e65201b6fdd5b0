/*
 * Turns a click into one bank gateway page. All the buttons share slot_pushButton(), which checks
 * the account first, then picks the page by the sender; amountText() normalises the typed amount,
 * BankPages builds the address, and openAndClose() opens it and ends the window. A refusal shows a
 * box and leaves the window open for a correction.
 */
#include "QOrvoClient_SignupBank.h"

#include "AccountSession.h"
#include "AccountState.h"
#include "AccountTie.h"
#include "AmountInput.h"
#include "BankPages.h"
#include "ClientGlobals.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"
#include "WindowBoxes.h"
#include "ui_QOrvoClient_SignupBank.h"

#include <QMessageBox>

namespace {
const QString kTitle = QStringLiteral("出入金申请");
const QString kSystemError = QStringLiteral("系统错误");
// These letters are sent to the gateways and enter the digests, so they are no mere labels.
const QString kDeposit = QStringLiteral("I");
const QString kWithdrawal = QStringLiteral("O");
}

QOrvoClient_SignupBank::QOrvoClient_SignupBank(QWidget* parent)
    : QOrvoClient_BaseWidget(parent), ui(new Ui::QOrvoClient_SignupBank)
{
    ui->setupUi(this);
    m_account = new AccountTie(this);
    m_boxes = new WindowBoxes(this);
    centerOnScreen(this);
    setWindowTitle(kTitle);
    // Both amount fields take plain amounts of at least 0.01.
    ui->m_moneyLineEdit->setValidator(AmountInput::newValidator(this));
    ui->m_moneyLineEdit_2->setValidator(AmountInput::newValidator(this));
    for (QPushButton* button :
         {ui->m_inputMoneyPushButton, ui->m_outputMoneyPushButton, ui->m_signUpPushButton,
          ui->m_endAgreementPushButton, ui->m_inputMoneyPushButton_2, ui->m_outputMoneyPushButton_2,
          ui->m_signUpPushButton_2, ui->m_endAgreementPushButton_2})
        connect(button, &QPushButton::clicked, this, &QOrvoClient_SignupBank::slot_pushButton);
    // "0.00" is below the smallest amount, so a field left as it is gets refused by amountText().
    ui->m_moneyLineEdit->setText(QStringLiteral("0.00"));
    ui->m_moneyLineEdit_2->setText(QStringLiteral("0.00"));
    ui->m_bankTypeComboBox->clear();
    // The chosen text is looked up by BankPages::bankCode(), so each entry must equal a name in
    // that table: "中国招商银行" gives "CMB".
    ui->m_bankTypeComboBox->addItems(
        {QStringLiteral("中国建设银行"), QStringLiteral("中国工商银行"), QStringLiteral("中国招商银行")});
    ui->m_bankTypeComboBox_2->clear();
    // This single entry is never read by the slot; the order page takes no bank.
    ui->m_bankTypeComboBox_2->addItem(QStringLiteral("中国农业银行"));
    ui->m_signUpPushButton->hide();
    ui->m_endAgreementPushButton->hide();
    setFixedSize(size());
}

QOrvoClient_SignupBank::~QOrvoClient_SignupBank()
{
    delete ui;
}

void QOrvoClient_SignupBank::slot_pushButton()
{
    // The pages name the account logged in: one opened for another
    // account does nothing.
    if (!m_account->mayAct())
        return;
    if (g_mainWindow->m_isSimulate) {
        refuse(g_mainWindow, kSystemError, QStringLiteral("模拟帐户不能出入金！"));
        return;
    }
    // sender() is valid only while the slot runs for a signal, so this function can't be called
    // directly to trigger an action.
    QObject* button = sender();
    const QString& loginName = g_mainWindow->m_loginName;
    if (button == ui->m_inputMoneyPushButton || button == ui->m_outputMoneyPushButton) {
        if (g_mainWindow->accountState() == AccountState::kNoTransfers) {
            refuse(g_mainWindow, kSystemError, QStringLiteral("账户禁止出入金，请联系代理商！"));
            return;
        }
        // Empty when nothing is selected or the name is not in the table.
        const QString bank = BankPages::bankCode(ui->m_bankTypeComboBox->currentText());
        if (bank.isEmpty()) {
            refuse(this, kTitle, QStringLiteral("请选择银行！"));
            return;
        }
        // Empty means that amountText() has already told the user, so the slot just returns.
        const QString amount = amountText(ui->m_moneyLineEdit);
        if (amount.isEmpty())
            return;
        const QString letter = button == ui->m_inputMoneyPushButton ? kDeposit : kWithdrawal;
        openAndClose(BankPages::paymentPage(bank, loginName, amount, letter, QDateTime::currentDateTime()));
    } else if (button == ui->m_signUpPushButton || button == ui->m_endAgreementPushButton) {
        close();
    } else if (button == ui->m_inputMoneyPushButton_2 || button == ui->m_outputMoneyPushButton_2) {
        const QString amount = amountText(ui->m_moneyLineEdit_2);
        if (amount.isEmpty())
            return;
        const QString letter = button == ui->m_inputMoneyPushButton_2 ? kDeposit : kWithdrawal;
        openAndClose(BankPages::orderPage(loginName, amount, letter, QDateTime::currentDateTime()));
    } else if (button == ui->m_signUpPushButton_2 || button == ui->m_endAgreementPushButton_2) {
        // The one flag picks the page: true opens the sign-up request, false the sign-off request.
        openAndClose(BankPages::agreementPage(button == ui->m_signUpPushButton_2, loginName,
                                              QDateTime::currentDateTime()));
    }
}

// Gives the amount in one form however it was typed: "5" and "5.0" both become "5.00", and that
// text is used for the page value as well as its digest.
QString QOrvoClient_SignupBank::amountText(const QLineEdit* field)
{
    double amount = 0.0;
    if (AmountInput::read(field->text(), &amount))
        return AmountInput::show(amount);
    refuse(this, kTitle, QStringLiteral("请输入正确的金额！"));
    return QString();
}

// Returns only when the box is closed, and the window may be deleted meanwhile. Callers therefore
// touch no member afterwards; keep it so when adding a step after a refusal.
void QOrvoClient_SignupBank::refuse(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::about(parent, title, text);
}

void QOrvoClient_SignupBank::openAndClose(const QUrl& url)
{
    // The user's web browser opens the page; a box that tells of no
    // browser is answered before the window goes.
    QOrvoClient_GraphMdiArea::openWebAddress(m_account->ticket(), url, m_boxes);
    m_boxes->closeWindowWhenIdle();
}
