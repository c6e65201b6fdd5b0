#pragma once

#include "AccountSession.h"
#include "AnnouncementReplies.h"
#include "QOrvoClient_BaseWidget.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;
namespace Ui {
class QOrvoClient_SysMessage;
}

// The centre's system announcements ("系统公告"): titles on the left, the
// selected one's text on the right. The main window opens one after the
// first accepted login of a run, the trade tool bar on demand; the opener
// shows it centred. It stays open across a leave of the account, empty
// until the list of the next account to log in arrives. The ids listed are
// kept in "message.ini".
class QOrvoClient_SysMessage : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    // Sends the list request and leaves the window hidden.
    QOrvoClient_SysMessage(bool openedAfterLogin, QWidget* parent);
    // Writes the listed ids to "message.ini".
    ~QOrvoClient_SysMessage() override;

    bool openedAfterLogin() const { return m_openedAfterLogin; }
    QList<int> previousIds() const { return m_previousIds; }
    QList<int> listedIds() const { return m_listedIds; }

    // ".../Config/message.ini" in the configuration folder.
    static QString readIdsPath();

private slots:
    void slot_replyFinished(QNetworkReply* reply);
    void slot_contextReplyFinished(QNetworkReply* reply);
    void slot_currentRowChanged(int row);

private:
    // Asks for the list of the login now.
    void askList();
    // Sends a request of the login now; its answer is taken only while that
    // login lasts.
    void ask(QNetworkAccessManager* manager, const QUrl& url);
    // Whether the reply was asked in the login now (it is forgotten).
    bool askedInLoginNow(QNetworkReply* reply);
    // An account came in: asks for its list unless the list asked is its own.
    void askListOfAccountIn();
    // The account left: its list, title, text and time go (back to the
    // window as it was built), and so do the ids listed.
    void forgetAccount();
    void loadReadIds();
    void saveReadIds();

    Ui::QOrvoClient_SysMessage* m_ui = nullptr;
    bool m_openedAfterLogin = false;
    QNetworkAccessManager* m_listManager = nullptr;
    QNetworkAccessManager* m_contentManager = nullptr;
    QMap<int, AnnouncementReplies::Entry> m_rows;
    QList<int> m_previousIds;
    QList<int> m_listedIds;
    // The login the list was last asked in.
    AccountSession::Ticket m_listTicket;
    // The login each request under way was asked in.
    QHash<QNetworkReply*, AccountSession::Ticket> m_askedIn;
};
