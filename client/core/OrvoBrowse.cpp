/*
 * Sorts start arguments into a page's address and title, and starts the separate browser program
 * with two arguments. A start goes ahead only while its ticket holds; an observer, when set,
 * receives the arguments and nothing is launched.
 */
#include "OrvoBrowse.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace OrvoBrowse {
namespace {
Observer& observer()
{
    static Observer instance;
    return instance;
}

QString& programForTests()
{
    static QString program;
    return program;
}

QString withoutLeadingSlash(const QString& argument)
{
    // Drops one slash at most; a second one stays.
    return argument.startsWith(QLatin1Char('/')) ? argument.mid(1) : argument;
}

bool isWebAddress(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
}

Page pageFromArguments(const QStringList& arguments)
{
    Page page;
    for (const QString& argument : arguments) {
        const QString text = withoutLeadingSlash(argument);
        // The first web address becomes the address, in whichever position it comes. A second one
        // falls through to the title if that is still empty; later arguments are ignored once both
        // are filled.
        if (page.address.isEmpty() && isWebAddress(text))
            page.address = text;
        else if (page.title.isEmpty())
            page.title = text;
    }
    return page;
}

void start(const AccountSession::Ticket& ticket, const QString& firstArgument, const QString& secondArgument)
{
    if (!ticket.holds())
        return;
    const QStringList arguments{firstArgument, secondArgument};
    if (observer()) {
        observer()(arguments);
        return;
    }
    // Without a test program, the executable is looked for in the client's own directory, whatever
    // the working directory is.
    const QString program = !programForTests().isEmpty()
        ? programForTests()
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrvoBrowse"));
    // The session gets the ticket along with the program; without a main window there is no
    // session to ask, so the process is started detached.
    if (g_mainWindow)
        g_mainWindow->session()->startProgram(ticket, program, arguments);
    else
        QProcess::startDetached(program, arguments);
}

void setProgramForTests(const QString& program)
{
    programForTests() = program;
}

void setObserverForTests(Observer newObserver)
{
    observer() = std::move(newObserver);
}
}
