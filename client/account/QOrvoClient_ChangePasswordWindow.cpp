#include "QOrvoClient_ChangePasswordWindow.h"

#include "AccountTie.h"
#include "CentrePages.h"
#include "CentreWebQuery.h"
#include "ClientGlobals.h"
#include "DigestForms.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_QOrvoClient_ChangePasswordWindow.h"

namespace {
const QString kTitle = QStringLiteral("修改密码");
}

QOrvoClient_ChangePasswordWindow::QOrvoClient_ChangePasswordWindow(QWidget* parent)
    : QOrvoClient_BaseWidget(parent), ui(new Ui::QOrvoClient_ChangePasswordWindow), m_query(new CentreWebQuery(this))
{
    ui->setupUi(this);
    m_account = new AccountTie(this);
    setWindowTitle(kTitle);
    // A confirmed change is the account's whether or not this window is
    // still there: taken before any box, so a reconnect while one is open
    // already logs in with the new password.
    connect(m_query, &CentreWebQuery::answered, m_query, [sent = m_sent](const JsonReply& answer) {
        if (g_mainWindow && answer.toText("result") == QLatin1String("T"))
            g_mainWindow->adoptChangedPassword(sent->loginName, sent->password);
    });
    connect(ui->m_cancelPushButton, &QPushButton::clicked, this, &QOrvoClient_ChangePasswordWindow::slot_cancel);
    connect(ui->m_changePasswordPushButton, &QPushButton::clicked, this,
            &QOrvoClient_ChangePasswordWindow::slot_changePassword);
    connect(m_query, &CentreWebQuery::answered, this, &QOrvoClient_ChangePasswordWindow::slot_replyFinished);
    // A failed request is told like a missing answer, never taken for success.
    connect(m_query, &CentreWebQuery::failed, this, &QOrvoClient_ChangePasswordWindow::slot_timeout);
    connect(m_query, &CentreWebQuery::timedOut, this, &QOrvoClient_ChangePasswordWindow::slot_timeout);
    setFixedSize(size());
}

QOrvoClient_ChangePasswordWindow::~QOrvoClient_ChangePasswordWindow()
{
    // A change on its way stays awaited after the window, for its answer
    // alone, and then goes.
    if (m_query->waiting() && g_mainWindow) {
        m_query->setParent(g_mainWindow);
        connect(m_query, &CentreWebQuery::answered, m_query, &QObject::deleteLater);
        connect(m_query, &CentreWebQuery::failed, m_query, &QObject::deleteLater);
    }
    delete ui;
}

void QOrvoClient_ChangePasswordWindow::slot_cancel()
{
    close();
}

void QOrvoClient_ChangePasswordWindow::slot_changePassword()
{
    if (!m_account->mayAct())
        return;
    const QString oldPassword = ui->m_olePasswordLineEdit->text();
    const QString first = ui->m_newPasswordLineEdit1->text();
    const QString second = ui->m_newPasswordLineEdit->text();
    if (first != second) {
        tell(QStringLiteral("两次输入新密码不一样"));
        return;
    }
    if (second.isEmpty()) {
        tell(QStringLiteral("密码不能为空"));
        return;
    }
    // The login window trims what the user types, so a password with a
    // blank at either end could never be typed in again.
    if (second != second.trimmed()) {
        tell(QStringLiteral("密码前后不能有空格"));
        return;
    }
    const QUrl url = CentrePages::passwordChange(g_mainWindow->m_isSimulate, g_mainWindow->m_loginName,
                                                 md5HexDashed(oldPassword), md5HexDashed(second));
    *m_sent = {g_mainWindow->m_loginName, second};
    m_query->send(url);
    setButtonsEnabled(false);
}

void QOrvoClient_ChangePasswordWindow::slot_replyFinished(const JsonReply& answer)
{
    // Nothing of a left account shows.
    if (!m_account->mayAct())
        return;
    setButtonsEnabled(true);
    const QString result = answer.toText("result");
    if (result == QLatin1String("A")) {
        tell(QStringLiteral("非法操作"));
    } else if (result == QLatin1String("B")) {
        tell(QStringLiteral("原始密码输入错误"));
    } else if (result == QLatin1String("T")) {
        if (tell(QStringLiteral("密码修改完成")))
            close();
    }
}

void QOrvoClient_ChangePasswordWindow::slot_timeout()
{
    if (!m_account->mayAct())
        return;
    setButtonsEnabled(true);
    tell(QStringLiteral("网络故障，修改密码超时\r\n\r\n请重试或者用新密码新登录系统"));
}

bool QOrvoClient_ChangePasswordWindow::tell(const QString& text)
{
    return showAnswerBox(this, m_query, this, kTitle, text);
}

void QOrvoClient_ChangePasswordWindow::setButtonsEnabled(bool enabled)
{
    ui->m_changePasswordPushButton->setEnabled(enabled);
    ui->m_cancelPushButton->setEnabled(enabled);
}
