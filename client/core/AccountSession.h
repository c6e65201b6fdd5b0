#pragma once

#include <QObject>
#include <QStringList>

class QProcess;
class QUrl;
class QWidget;

// Everything the client opens for the account logged in belongs to its
// session: every window on screen (whatever its kind, also one added
// later), every hidden window tied to the account (AccountTie), their
// message boxes and the main window's, and the browser programs started for
// it. Leaving the account ends the session: the boxes go without running
// their answers, the windows close and the programs end. Only windows
// marked as showing no account stay (the login window, the system
// announcements, the simulated-account application, the developer's
// inspector), with the main window and its own bars and docks, which empty
// what they show themselves.
//
// What a window sends for the account is checked when it is sent: the
// window holds the ticket of the login it was opened in, and a ticket of a
// session since ended, or taken while nobody was logged in, sends nothing.
// An answer to a window that stays is taken only while the ticket of its
// question holds.
//
// What stays from one account to the next holds nothing of the one that
// left: each is emptied at the leave (QOrvoClient_MainWindow::leaveAccount)
// or keyed by account.
// - The main window: online flag, user id, login name and password, the
//   account's figures (funds, user information, markets) and the title are
//   emptied; its bars, docks and lists empty what they show on
//   signal_Relogin; the links are deleted and the graph link stopped. The
//   price alarm settings, the reference prices and the server chosen belong
//   to no account.
// - The web view and its page: the page is renewed at every leave and login
//   (AccountWebPage: no history, no page cache, a new network manager with a
//   new cookie jar, WebKit's memory caches emptied); its links go out with
//   the ticket of the login it was made in.
// - Network managers: at the leave every one on the GUI thread that the
//   top-level widgets or the application hold gets a new cookie jar and an
//   emptied cache (NetworkTraces::forgetAll); the announcements window's two
//   also get new cookie jars with each list it asks, for the login asked
//   for; the long-link library's HTTP requests make a manager each on the
//   link's thread; the browser program is a process of the session; the
//   chart library uses none.
// - The announcements window, which stays: on signal_Relogin it empties its
//   list, title, text and time, and on signal_accountIn it asks for the
//   list of the account in.
// - The login window: a new one at every road; it shows what the saved-user
//   file holds when it shows and whenever the file is written, by this
//   program or another, and its login reads the file first.
// - Objects with static lifetime: the globals of ClientGlobals (prices,
//   commodities, lists and funds emptied; the chart data manager, tick cache
//   and chart area hold market data only); the day's order counts
//   (TradeCounter), keyed by login name; the saved-user file's Watch, the
//   browser program's path and the centre's address, which hold no account.
// - Files under the configuration folder: the saved users (User.dat), one
//   entry per account, written only by SavedUserFile::saveLogin and
//   replaceRememberedPassword, each changing its own entry of the file as it
//   is at that moment; the server list, the chart colours and settings and
//   the candle files, which hold no account; the announcements read
//   (message.ini), written from a list only while the login it was asked for
//   lasts.
class AccountSession : public QObject
{
    Q_OBJECT
public:
    // The login a window was opened in.
    class Ticket
    {
    public:
        // Whether the login it was taken in is the one logged in now. Without
        // a main window there is no account to tell apart, and any ticket holds.
        bool holds() const;

    private:
        friend class AccountSession;
        quint64 m_session = 0;
        int m_userId = 0;
    };

    explicit AccountSession(QObject* parent);
    ~AccountSession() override;

    // The ticket of the login now (one that holds nothing while nobody is
    // logged in).
    static Ticket ticket();

    // Marks a window as showing nothing of any account: it stays when the
    // account is left, and so do the boxes over it.
    static void showsNoAccount(QWidget* window);
    static bool showsNoAccountAt(const QWidget* widget);

    // Ends the session of the account logged in: every ticket of it stops
    // holding, every box of it is dropped unanswered, every window of it
    // closes and every program started for it ends.
    void end();

    // Starts program with the arguments as a program of the session the
    // ticket was taken in, if that is the one logged in now; it ends with
    // the session. False when nothing started.
    bool startProgram(const Ticket& ticket, const QString& program, const QStringList& arguments);
    // What came of handing a web address to the desktop.
    enum class BrowserOpening {
        Opened,     // the desktop took it
        NotHeld,    // the ticket's login is not the one now: nothing was tried
        NoBrowser,  // the desktop opened no browser for it
    };
    // Hands a web address to the user's desktop browser for the ticket's
    // login, if that is the one logged in now. Telling the user of a
    // failure is the caller's, which knows the window to tell it in.
    static BrowserOpening openInDesktopBrowser(const Ticket& ticket, const QUrl& url);

    // The programs of the session still running.
    int runningPrograms() const;

private:
    void endPrograms();

    quint64 m_session = 1;
    QList<QProcess*> m_programs;
};
