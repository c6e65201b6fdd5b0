#include "ConfigFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace ConfigFolder {

QString customerWord()
{
    return QStringLiteral("kelmar");
}

QString root()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/TevClient/") + customerWord();
}

QString configDir()
{
    return root() + QStringLiteral("/Config/");
}

bool ensureExists(const QString& path)
{
    return QDir().mkpath(path);
}

}
