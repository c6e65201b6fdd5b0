#include "AccountSession.h"

#include "AccountTie.h"
#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"
#include "WindowAccountMark.h"
#include "WindowBoxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QPointer>
#include <QProcess>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

namespace {
// A killed program is gone at once; this only bounds the wait.
constexpr int kProgramEndWaitMs = 2000;

// The main window's own bars and docks, floating or not, belong to it.
bool partOfMainWindow(const QWidget* window)
{
    return window == g_mainWindow
        || ((qobject_cast<const QDockWidget*>(window) || qobject_cast<const QToolBar*>(window))
            && window->parentWidget() == g_mainWindow);
}
}

bool AccountSession::Ticket::holds() const
{
    if (!g_mainWindow)
        return true;
    return m_userId != 0 && m_userId == g_mainWindow->m_userId && m_session == g_mainWindow->session()->m_session;
}

AccountSession::AccountSession(QObject* parent) : QObject(parent) {}

AccountSession::~AccountSession()
{
    endPrograms();
}

AccountSession::Ticket AccountSession::ticket()
{
    Ticket ticket;
    if (g_mainWindow) {
        ticket.m_session = g_mainWindow->session()->m_session;
        ticket.m_userId = g_mainWindow->m_userId;
    }
    return ticket;
}

void AccountSession::showsNoAccount(QWidget* window)
{
    WindowAccountMark::markShowsNoAccount(window);
}

bool AccountSession::showsNoAccountAt(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (WindowAccountMark::marksShowsNoAccount(widget))
            return true;
        if (widget == g_mainWindow)
            return false;
    }
    return false;
}

void AccountSession::end()
{
    ++m_session;
    endPrograms();

    // Every window on screen is the account's unless it says otherwise;
    // a hidden one is when it is tied to the account.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (partOfMainWindow(window) || showsNoAccountAt(window))
            continue;
        if (window->isVisible() || window->findChild<AccountTie*>(QString(), Qt::FindDirectChildrenOnly))
            windows << window;
    }
    // The boxes go first and answer nothing, also those of the main
    // window and its docks.
    QList<QWidget*> owners{qobject_cast<QWidget*>(parent())};
    for (const QPointer<QWidget>& window : qAsConst(windows))
        owners << window.data();
    for (QWidget* owner : qAsConst(owners)) {
        if (!owner)
            continue;
        for (WindowBoxes* boxes : owner->findChildren<WindowBoxes*>()) {
            if (!showsNoAccountAt(qobject_cast<QWidget*>(boxes->parent())))
                boxes->dismissAll();
        }
    }
    // A dialog still running its own loop ends unanswered; the code after
    // it finds its window gone later, never under it.
    for (const QPointer<QWidget>& window : qAsConst(windows)) {
        if (!window)
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
        else
            window->close();
    }
}

bool AccountSession::startProgram(const Ticket& ticket, const QString& program, const QStringList& arguments)
{
    if (!ticket.holds())
        return false;
    auto* process = new QProcess(this);
    m_programs << process;
    const auto forget = [this, process] {
        if (!m_programs.removeOne(process))
            return;
        process->deleteLater();
    };
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, forget);
    connect(process, &QProcess::errorOccurred, this, [process, forget](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            forget();
    });
    // What the program writes is not read.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    return true;
}

AccountSession::BrowserOpening AccountSession::openInDesktopBrowser(const Ticket& ticket, const QUrl& url)
{
    if (!ticket.holds())
        return BrowserOpening::NotHeld;
    return QDesktopServices::openUrl(url) ? BrowserOpening::Opened : BrowserOpening::NoBrowser;
}

int AccountSession::runningPrograms() const
{
    return m_programs.size();
}

void AccountSession::endPrograms()
{
    const QList<QProcess*> programs = m_programs;
    m_programs.clear();
    for (QProcess* process : programs) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(kProgramEndWaitMs);
        delete process;
    }
}
