#include "QOrvoClient_SysMessage.h"

#include "AccountSession.h"
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ConfigFolder.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_QOrvoClient_SysMessage.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSignalBlocker>

namespace {
const char kTitle[] = "系统公告";
const char kReadIdsFile[] = "message.ini";
const char kSumKey[] = "sum";
const char kIdKeyForm[] = "ID%1";
// Shown for an empty list: 33 spaces, then the words.
const char kNoNotices[] = "                                 暂无公告";
// A longer body is no reply of the service; it is read no further.
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

QByteArray takeBody(QNetworkReply* reply)
{
    const QByteArray body = reply->read(kMaxReplyBytes);
    reply->deleteLater();
    return body;
}
}

QOrvoClient_SysMessage::QOrvoClient_SysMessage(bool openedAfterLogin, QWidget* parent)
    : QOrvoClient_BaseWidget(parent)
    , m_ui(new Ui::QOrvoClient_SysMessage)
    , m_openedAfterLogin(openedAfterLogin)
{
    m_ui->setupUi(this);
    // The centre's announcements are everyone's.
    AccountSession::showsNoAccount(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setWindowTitle(QString::fromUtf8(kTitle));
    m_ui->m_titleLabel->setAlignment(Qt::AlignCenter);
    m_ui->m_titleLabel->setText(QString::fromUtf8(kTitle));

    connect(m_ui->m_messageListWidget, &QListWidget::currentRowChanged, this,
            &QOrvoClient_SysMessage::slot_currentRowChanged);
    m_listManager = new QNetworkAccessManager(this);
    connect(m_listManager, &QNetworkAccessManager::finished, this, &QOrvoClient_SysMessage::slot_replyFinished);
    m_contentManager = new QNetworkAccessManager(this);
    connect(m_contentManager, &QNetworkAccessManager::finished, this,
            &QOrvoClient_SysMessage::slot_contextReplyFinished);
    // The window outlives the account: what it showed of one goes with it,
    // and each account that comes in is asked for its own list.
    if (g_mainWindow) {
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_Relogin, this, &QOrvoClient_SysMessage::forgetAccount);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_accountIn, this,
                &QOrvoClient_SysMessage::askListOfAccountIn);
    }

    askList();
    setVisible(false);
    loadReadIds();
}

QOrvoClient_SysMessage::~QOrvoClient_SysMessage()
{
    delete m_ui;
    m_ui = nullptr;
    saveReadIds();
}

QString QOrvoClient_SysMessage::readIdsPath()
{
    return ConfigFolder::configDir() + QLatin1String(kReadIdsFile);
}

void QOrvoClient_SysMessage::askList()
{
    m_listTicket = AccountSession::ticket();
    // Each login's requests start with empty cookie jars: nothing the
    // centre set for an earlier one goes out for this one.
    m_listManager->setCookieJar(new QNetworkCookieJar(m_listManager));
    m_contentManager->setCookieJar(new QNetworkCookieJar(m_contentManager));
    const QString loginName = g_mainWindow ? g_mainWindow->m_loginName : QString();
    ask(m_listManager, CentrePages::announcementList(loginName));
}

void QOrvoClient_SysMessage::ask(QNetworkAccessManager* manager, const QUrl& url)
{
    m_askedIn.insert(manager->get(QNetworkRequest(url)), AccountSession::ticket());
}

bool QOrvoClient_SysMessage::askedInLoginNow(QNetworkReply* reply)
{
    return m_askedIn.take(reply).holds();
}

void QOrvoClient_SysMessage::askListOfAccountIn()
{
    // The list of this login is asked already when the window was opened in
    // it (or the same login was taken again on its link).
    if (m_listTicket.holds())
        return;
    askList();
}

void QOrvoClient_SysMessage::forgetAccount()
{
    m_rows.clear();
    m_listedIds.clear();
    {
        // Emptying the list makes no row current that would ask for a text.
        const QSignalBlocker quiet(m_ui->m_messageListWidget);
        m_ui->m_messageListWidget->clear();
    }
    m_ui->m_titleLabel->setText(QString::fromUtf8(kTitle));
    m_ui->m_authorLabel->clear();
    m_ui->m_messageContextTextBrowser->clear();
}

void QOrvoClient_SysMessage::slot_replyFinished(QNetworkReply* reply)
{
    // A list asked for a login since left belongs to nobody here: it
    // changes nothing (the account in asks for its own as it comes in).
    if (!askedInLoginNow(reply)) {
        reply->deleteLater();
        return;
    }
    m_listedIds.clear();
    QList<AnnouncementReplies::Entry> entries;
    if (!AnnouncementReplies::parseList(takeBody(reply), &entries))
        return;
    QListWidget* list = m_ui->m_messageListWidget;
    for (const AnnouncementReplies::Entry& entry : qAsConst(entries)) {
        const int row = list->count();
        list->addItem(QStringLiteral("%1.%2").arg(QString::number(entry.id), entry.title));
        m_rows.insert(row, entry);
        m_listedIds.append(entry.id);
    }
    if (list->count() == 0)
        m_ui->m_messageContextTextBrowser->setText(QString::fromUtf8(kNoNotices));
    else
        list->setCurrentRow(0);
}

void QOrvoClient_SysMessage::slot_contextReplyFinished(QNetworkReply* reply)
{
    // A text asked in a login since left shows nothing.
    if (!askedInLoginNow(reply)) {
        reply->deleteLater();
        return;
    }
    const AnnouncementReplies::Content content = AnnouncementReplies::parseContent(takeBody(reply));
    m_ui->m_authorLabel->setText(content.editTime);
    m_ui->m_messageContextTextBrowser->setText(content.text);
    showCentered();
}

void QOrvoClient_SysMessage::slot_currentRowChanged(int row)
{
    m_ui->m_messageListWidget->setCurrentRow(row);
    const AnnouncementReplies::Entry entry = m_rows.value(row);
    m_ui->m_titleLabel->setText(entry.title);
    ask(m_contentManager, CentrePages::announcementText(entry.id));
}

void QOrvoClient_SysMessage::loadReadIds()
{
    m_previousIds.clear();
    QSettings settings(readIdsPath(), QSettings::IniFormat);
    // A damaged "sum" cannot make the loop outrun the keys the file holds.
    const int sum = qMin(settings.value(QLatin1String(kSumKey)).toInt(), settings.allKeys().size());
    for (int i = 0; i < sum; ++i)
        m_previousIds.append(settings.value(QString::fromLatin1(kIdKeyForm).arg(i)).toInt());
}

void QOrvoClient_SysMessage::saveReadIds()
{
    ConfigFolder::ensureExists(ConfigFolder::configDir());
    QSettings settings(readIdsPath(), QSettings::IniFormat);
    for (int i = 0; i < m_listedIds.size(); ++i)
        settings.setValue(QString::fromLatin1(kIdKeyForm).arg(i), m_listedIds.at(i));
    settings.setValue(QLatin1String(kSumKey), m_listedIds.size());
}
