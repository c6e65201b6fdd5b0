/*
 * Packs chart settings and indicator visibility into one versioned stream, reads them back, and
 * names the file. The version and the settings block must be sound for decode() to succeed, while
 * a damaged map only ends early.
 */
#include "ChartSettingsFile.h"

#include "ConfigFolder.h"

#include <QDataStream>

namespace ChartSettingsFile {

namespace {
// Pinned so that the bytes keep one layout whichever Qt version writes or reads them.
const int kStreamVersion = QDataStream::Qt_4_8;
}

QByteArray encode(const TEVCLIENT_ChartSettings& settings, const QMap<QString, int>& visibility)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kVersion << settings.toBytes() << visibility;
    return bytes;
}

bool decode(const QByteArray& bytes, TEVCLIENT_ChartSettings& settings, QMap<QString, int>& visibility)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    qint32 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok || version != kVersion)
        return false;
    // The byte array is read in bounded steps, so a damaged length costs no
    // more than the file's own size.
    QByteArray block;
    in >> block;
    if (in.status() != QDataStream::Ok || !settings.fromBytes(block))
        return false;
    // The layout in which QMap streams itself: a count, then pairs of name and value.
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok && !in.atEnd(); ++i) {
        QString name;
        qint32 visible = 0;
        in >> name >> visible;
        if (in.status() != QDataStream::Ok)
            break;
        // The caller's map is not cleared first, so names missing from the file keep their old
        // entry.
        visibility.insert(name, visible);
    }
    return true;
}

QString path(const QString& code)
{
    if (code.isEmpty() || code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('\\'))
        || code.contains(QLatin1String("..")))
        return QString();
    return ConfigFolder::root() + QStringLiteral("/W") + code + QStringLiteral("Settings.dat");
}

}
