/*
 * Builds server lists as XML bytes and keeps files in the client's configuration folder. Paths go
 * through configDir(), which creates the folder on demand, so no set-up call is needed first; the
 * data location must already point at the test's own folder.
 */
#include "TestConfigFiles.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStandardPaths>

namespace TestConfigFiles {
namespace {
void writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = configDir() + QLatin1Char('/') + name;
    // The old file goes first, so a null array leaves none behind; an empty but non-null array
    // still creates a file of zero bytes.
    QFile::remove(path);
    if (bytes.isNull())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray entryXml(const Entry& entry, bool withPrice)
{
    // Texts go in unescaped, so names and addresses must not hold XML characters such as & or <.
    QByteArray xml = "<Actual><AcName>" + entry.name.toUtf8() + "</AcName><Ip>" + entry.ip.toUtf8() + "</Ip><Port>"
        + QByteArray::number(entry.port) + "</Port><GraphServer>" + entry.ip.toUtf8()
        + "</GraphServer><GraphPort>1</GraphPort>";
    if (withPrice)
        xml += "<PriceServer>" + entry.priceServer.toUtf8() + "</PriceServer><PricePort>"
            + QByteArray::number(entry.pricePort) + "</PricePort>";
    return xml + "</Actual>";
}
}

QString configDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/TevClient/kelmar/Config");
    QDir().mkpath(dir);
    return dir;
}

void writeServerConfig(const QByteArray& bytes)
{
    writeFile(QStringLiteral("SvrConfig.xml"), bytes);
}

void writeUserFile(const QByteArray& bytes)
{
    writeFile(QStringLiteral("User.dat"), bytes);
}

QByteArray readUserFile()
{
    QFile file(configDir() + QStringLiteral("/User.dat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray serverList(const QList<Entry>& entries, const Entry& defaultEntry)
{
    // The default entry stands before the ActualList element and is written without price fields,
    // so its priceServer and pricePort are ignored.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><version>1</version>"
        + entryXml(defaultEntry, false) + "<ActualList>";
    for (const Entry& entry : entries)
        xml += entryXml(entry, true);
    return xml + "</ActualList></root>\n";
}

void writeLocalServerList()
{
    const Entry entry{QStringLiteral("实盘服务器"), QStringLiteral("127.0.0.1"), 9, QStringLiteral("127.0.0.1"), 19};
    writeServerConfig(serverList({entry}, entry));
}
}
