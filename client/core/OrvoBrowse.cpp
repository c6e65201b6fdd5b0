#include "OrvoBrowse.h"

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

QString withoutLeadingSlash(const QString& argument)
{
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
        if (page.address.isEmpty() && isWebAddress(text))
            page.address = text;
        else if (page.title.isEmpty())
            page.title = text;
    }
    return page;
}

void start(const QString& firstArgument, const QString& secondArgument)
{
    const QStringList arguments{firstArgument, secondArgument};
    if (observer()) {
        observer()(arguments);
        return;
    }
    QProcess::startDetached(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrvoBrowse")),
                            arguments);
}

void setObserverForTests(Observer newObserver)
{
    observer() = std::move(newObserver);
}
}
