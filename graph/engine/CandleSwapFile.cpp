#include "CandleSwapFile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariant>

namespace CandleSwapFile {

namespace {
QString g_folder;
int g_counter = 0;
const char kSwapSuffix[] = ".dat";

QString computeFolder()
{
    const QString word = qApp ? qApp->property("CONF_STR").toString() : QString();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/TevClient/") + word + QStringLiteral("/cache/");
}
}

bool write(QIODevice& device, const QString& code, const Candles& candles)
{
    QDataStream out(&device);
    out << qint32(candles.size()) << code;
    for (const QSharedPointer<tAtom>& atom : candles)
        out << atom->firstPrice << atom->lastPrice << atom->maxPrice << atom->minPrice << atom->time
            << qint32(atom->volume);
    return out.status() == QDataStream::Ok;
}

bool read(QIODevice& device, QString& code, Candles& out)
{
    QDataStream in(&device);
    qint32 count = 0;
    in >> count >> code;
    if (in.status() != QDataStream::Ok)
        return false;
    // The count is only a bound: every candle is read in full before it is
    // kept, and the loop ends at the first short or damaged one.
    for (qint32 i = 0; i < count; ++i) {
        auto atom = QSharedPointer<tAtom>::create();
        qint32 volume = 0;
        in >> atom->firstPrice >> atom->lastPrice >> atom->maxPrice >> atom->minPrice >> atom->time
            >> volume;
        if (in.status() != QDataStream::Ok)
            break;
        atom->volume = volume;
        out.append(atom);
    }
    return true;
}

bool writeFile(const QString& path, const QString& code, const Candles& candles)
{
    if (candles.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(file, code, candles)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool readFile(const QString& path, QString& code, Candles& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return read(file, code, out);
}

QString folder()
{
    if (g_folder.isEmpty())
        g_folder = computeFolder();
    return g_folder;
}

void resetFolder()
{
    g_folder = computeFolder();
    QDir dir(g_folder);
    if (!dir.exists())
        QDir().mkpath(g_folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : files) {
        if (info.fileName().endsWith(QLatin1String(kSwapSuffix), Qt::CaseSensitive))
            QFile::remove(info.absoluteFilePath());
    }
}

QString nextFileName()
{
    return QStringLiteral("d") + QString::number(g_counter++) + QLatin1String(kSwapSuffix);
}

int peekNextNumber()
{
    return g_counter;
}

}
