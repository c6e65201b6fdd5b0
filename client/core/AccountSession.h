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
    // Hands a web address to the user's desktop browser for the ticket's
    // login, if that is the one logged in now.
    static bool openInDesktopBrowser(const Ticket& ticket, const QUrl& url);

    // The programs of the session still running.
    int runningPrograms() const;

private:
    void endPrograms();

    quint64 m_session = 1;
    QList<QProcess*> m_programs;
};
