/*
 * Applies for a simulated account on the web server and passes the new login name and password on
 * through signal_simulate. slot_startApply() checks the form and sends it, then the apply button
 * stays disabled until the answer, a failure or a time-out arrives. A successful answer is shown
 * first, then signalled, and only then does the window close; after any other outcome it stays
 * open with the form as filled in.
 */
#include "QOrvoClient_SimulantApplyWindow.h"

#include "AccountSession.h"
#include "CentrePages.h"
#include "CentreWebQuery.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_QOrvoClient_SimulantApplyWindow.h"

#include <QPixmap>
#include <QPointer>

namespace {
const QString kTitle = QStringLiteral("新开模拟帐户");
// Compared with the text of the ID type list, so the entry there has to be spelled the same.
const QString kIdCard = QStringLiteral("身份证");
// The name the server gives when it opened no account.
const QString kNotAssigned = QStringLiteral("未分配");
}

QOrvoClient_SimulantApplyWindow::QOrvoClient_SimulantApplyWindow(QWidget* parent)
    : QOrvoClient_BaseWidget(parent), ui(new Ui::QOrvoClient_SimulantApplyWindow), m_query(new CentreWebQuery(this))
{
    ui->setupUi(this);
    // An application for a new account, made while nobody is logged in.
    AccountSession::showsNoAccount(this);
    ui->m_titleLabel->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
    ui->m_titleLabel->show();
    setWindowTitle(kTitle);
    connect(ui->m_cancelPushButton, &QPushButton::clicked, this, &QOrvoClient_SimulantApplyWindow::slot_cancelApply);
    connect(ui->m_applyPushButton, &QPushButton::clicked, this, &QOrvoClient_SimulantApplyWindow::slot_startApply);
    connect(m_query, &CentreWebQuery::answered, this, &QOrvoClient_SimulantApplyWindow::slot_replyFinished);
    // A failed request is told like a missing answer, never taken for an account.
    connect(m_query, &CentreWebQuery::failed, this, &QOrvoClient_SimulantApplyWindow::slot_timeout);
    connect(m_query, &CentreWebQuery::timedOut, this, &QOrvoClient_SimulantApplyWindow::slot_timeout);
}

QOrvoClient_SimulantApplyWindow::~QOrvoClient_SimulantApplyWindow()
{
    delete ui;
}

// The leading :: reaches the free function. A plain call would find this member, which takes no
// argument, and would not compile.
void QOrvoClient_SimulantApplyWindow::centerOnScreen()
{
    ::centerOnScreen(this);
}

void QOrvoClient_SimulantApplyWindow::slot_cancelApply()
{
    close();
}

void QOrvoClient_SimulantApplyWindow::slot_startApply()
{
    const QString name = ui->m_userNameLineEdit->text();
    const QString phone = ui->m_phoneLineEdit->text();
    const QString sex = ui->m_sexComboBox->currentText();
    const QString idType = ui->m_IDTypeComboBox->currentText();
    const QString idNumber = ui->m_IDNOLineEdit->text();
    const QString postalCode = ui->m_postalcodeLineEdit->text();
    const QString fax = ui->m_faxLineEdit->text();
    const QString address = ui->m_addrLineEdit->text();
    const QString mail = ui->m_mailLineEdit->text();
    // The ID type is left out of this check, since an empty one still gets a code below. The first
    // empty field ends the attempt with one message for all of them.
    for (const QString* field : {&name, &phone, &sex, &idNumber, &postalCode, &fax, &address, &mail}) {
        if (field->isEmpty()) {
            tell(QStringLiteral("请正确填写申请信息"));
            return;
        }
    }
    // "身份证" gives 10; any other text, an empty one included, gives 0.
    const int idTypeCode = idType == kIdCard ? 10 : 0;
    // The keys go out exactly as spelled here, "umoblie" included: they are part of the request,
    // so renaming one changes what the server receives.
    m_query->send(CentrePages::simulatedAccountApplication({
        {QStringLiteral("subf"), QStringLiteral("km")},
        {QStringLiteral("uname"), name},
        {QStringLiteral("umoblie"), phone},
        {QStringLiteral("certype"), QString::number(idTypeCode)},
        {QStringLiteral("cerid"), idNumber},
        {QStringLiteral("usex"), sex},
        {QStringLiteral("pstcd"), postalCode},
        {QStringLiteral("uemail"), mail},
        {QStringLiteral("fax"), fax},
        {QStringLiteral("uaddr"), address},
    }));
    // A second click would make send() abandon the application still awaited, and with it the
    // answer naming the new account.
    ui->m_applyPushButton->setEnabled(false);
}

void QOrvoClient_SimulantApplyWindow::slot_replyFinished(const JsonReply& answer)
{
    ui->m_applyPushButton->setEnabled(true);
    const QString loginName = answer.toText("logname");
    const QString password = answer.toText("logpwd");
    // Without a usable login name there is nothing to log in with, so no signal is sent and the
    // user may apply again.
    if (loginName.isEmpty() || loginName == kNotAssigned) {
        tell(QStringLiteral("申请模拟帐户出错"));
        return;
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the login name is not
    // replaced by the password.
    const QString text = QStringLiteral("新开帐户\r\n用户名：%1\r\n密码：%2\r\n此帐户为模拟帐户请在登录界面选择模拟服务器登录")
                             .arg(loginName, password);
    // False means the window was deleted under the box; the signal is then not sent, as its sender
    // no longer exists.
    if (!tell(text))
        return;
    // A slot connected to the signal may delete this window, so it is checked again before
    // close(). The name and password are locals and outlive it.
    const QPointer<QOrvoClient_SimulantApplyWindow> alive(this);
    emit signal_simulate(loginName, password);
    if (alive)
        close();
}

void QOrvoClient_SimulantApplyWindow::slot_timeout()
{
    // The request is still awaited after a time-out: a late answer is handled as usual unless the
    // user applies again first.
    ui->m_applyPushButton->setEnabled(true);
    tell(QStringLiteral("网络故障，申请超时，请重试"));
}

// Only the success path uses the result; the other callers do nothing after the box, so they
// needn't know whether the window survived.
bool QOrvoClient_SimulantApplyWindow::tell(const QString& text)
{
    return showAnswerBox(this, m_query, this, kTitle, text);
}
