/*
 * Launches the browser program with the caller's arguments untouched, after telling an observer,
 * if one is set, which argument is the address and which the title.
 */
#include "BrowserProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace BrowserProgram {
namespace {

// Returned by reference so that setObserver can replace the stored function, which is empty until
// then.
std::function<void(const QString&, const QString&)>& observer()
{
    static std::function<void(const QString&, const QString&)> s_observer;
    return s_observer;
}

QString withoutSlash(const QString& argument)
{
    return argument.startsWith(QLatin1Char('/')) ? argument.mid(1) : argument;
}

bool isAddress(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}

void start(const QStringList& arguments)
{
    if (observer()) {
        QString address;
        QString title;
        for (const QString& argument : arguments) {
            const QString bare = withoutSlash(argument);
            // The first address found is the address and the first other argument the title, in
            // either order; a second address would fill an empty title.
            if (address.isEmpty() && isAddress(bare))
                address = bare;
            else if (title.isEmpty())
                title = bare;
        }
        observer()(address, title);
    }
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrvoBrowse"));
    QProcess::startDetached(program, arguments);
}

void setObserver(std::function<void(const QString&, const QString&)> newObserver)
{
    observer() = std::move(newObserver);
}

}
