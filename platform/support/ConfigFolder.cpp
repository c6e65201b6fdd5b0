#include "ConfigFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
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

bool writeWhole(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    if (path.isEmpty() || !ensureExists(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // Unbuffered, so that a short write shows in write()'s count instead of
    // being lost in a flush that commit() does not check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (permissions && !file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}
