/*
 * Signs the agreement with one web request when the user agrees. The click sends the login name
 * and a credential made from it and the password; the query's signals then lead either to
 * slot_replyFinished(), which shows the result and closes the window, or to failed(), which leaves
 * it open for another try.
 */
#include "QOrvoClient_SecondaryAgreement.h"

#include "AccountTie.h"
#include "CentrePages.h"
#include "CentreWebQuery.h"
#include "ClientGlobals.h"
#include "DigestForms.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_QOrvoClient_SecondaryAgreement.h"

namespace {
const QString kTitle = QStringLiteral("二次理财");
}

QOrvoClient_SecondaryAgreement::QOrvoClient_SecondaryAgreement(QWidget* parent)
    : QOrvoClient_BaseWidget(parent), ui(new Ui::QOrvoClient_SecondaryAgreement), m_query(new CentreWebQuery(this))
{
    ui->setupUi(this);
    m_account = new AccountTie(this);
    setWindowTitle(QStringLiteral("二次理财增值服务电子版协议书"));
    setFixedSize(size());
    connect(ui->m_agreePushButton, &QPushButton::clicked, this, &QOrvoClient_SecondaryAgreement::slot_pushButton);
    connect(ui->m_cancelPushButton, &QPushButton::clicked, this, &QOrvoClient_SecondaryAgreement::slot_pushButton);
    connect(m_query, &CentreWebQuery::answered, this, &QOrvoClient_SecondaryAgreement::slot_replyFinished);
    connect(m_query, &CentreWebQuery::failed, this, &QOrvoClient_SecondaryAgreement::failed);
    connect(m_query, &CentreWebQuery::timedOut, this, &QOrvoClient_SecondaryAgreement::failed);
}

QOrvoClient_SecondaryAgreement::~QOrvoClient_SecondaryAgreement()
{
    delete ui;
}

void QOrvoClient_SecondaryAgreement::slot_pushButton()
{
    // Both buttons are connected to this slot, and sender() tells them apart: only the agree
    // button sends a request.
    if (sender() != ui->m_agreePushButton || !m_account->mayAct())
        return;
    const QString& loginName = g_mainWindow->m_loginName;
    m_query->send(CentrePages::agreementSignUp(
        loginName, pageCredential(loginName, g_mainWindow->m_password)));
}

void QOrvoClient_SecondaryAgreement::slot_replyFinished(const JsonReply& answer)
{
    // An answer without a result signs nothing.
    if (!answer.contains("Rst")) {
        failed();
        return;
    }
    // The box lies over the main window, but it is this window whose survival is checked before
    // close().
    if (showAnswerBox(this, m_query, g_mainWindow, kTitle, answer.toText("Rst")))
        close();
}

// Serves network errors, time-outs and answers without "Rst". After a time-out the request is
// still awaited, so a late answer can still reach slot_replyFinished().
void QOrvoClient_SecondaryAgreement::failed()
{
    showAnswerBox(this, m_query, this, kTitle, QStringLiteral("网络故障，签约失败，请重试"));
}
