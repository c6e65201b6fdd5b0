/*
 * Turns a list of candles into one block of bytes and back, and looks after the folder where each
 * process keeps such blocks as files. writeFile() and readFile() wrap encode() and decode(), whose
 * field order must stay the same on both sides. resetFolder() has to run before files are written
 * to folder(), since writeFile() creates no directories. The folder path, the file number and the
 * failure flag are globals shared by all callers and held without a lock.
 */
#include "CandleSwapFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariant>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace CandleSwapFile {

namespace {
QString g_folder;
int g_counter = 0;
bool g_writesFailing = false;
const char kSwapSuffix[] = ".dat";
const quint32 kNullString = 0xFFFFFFFFu;

QString computeFolder()
{
    return cacheFolder() + QString::number(qint64(::getpid())) + QLatin1Char('/');
}

// Whether a process of that id runs (or exists under another user).
bool processRuns(qint64 pid)
{
    // kill() takes 0 and negative ids as process groups, and a larger number would be cut down to
    // some other id, so neither may reach the call.
    if (pid <= 0 || pid > qint64(std::numeric_limits<pid_t>::max()))
        return false;
    // Signal 0 delivers nothing and only tests whether the process can be signalled.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void putU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void putU64(QByteArray& out, quint64 v)
{
    char b[8];
    qToBigEndian(v, b);
    out.append(b, 8);
}

void putDouble(QByteArray& out, double v)
{
    quint64 bits;
    // Copying the bits keeps the value exact, with no rounding on the way through the file.
    std::memcpy(&bits, &v, sizeof bits);
    putU64(out, bits);
}

// Reads big-endian fields from a byte range; every read is bounds-checked.
class Reader
{
public:
    Reader(const char* data, qint64 size) : m_p(reinterpret_cast<const uchar*>(data)), m_left(size) {}
    qint64 left() const { return m_left; }
    bool u32(quint32& v) { return take(4, [&](const uchar* p) { v = qFromBigEndian<quint32>(p); }); }
    bool u64(quint64& v) { return take(8, [&](const uchar* p) { v = qFromBigEndian<quint64>(p); }); }
    bool f64(double& v)
    {
        quint64 bits = 0;
        if (!u64(bits))
            return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    // Hands out the next n bytes and moves past them, or returns null and stays in place when
    // fewer are left. The pointer leads into the caller's buffer, which must outlive its use.
    const uchar* bytes(qint64 n)
    {
        if (n < 0 || n > m_left)
            return nullptr;
        const uchar* at = m_p;
        m_p += n;
        m_left -= n;
        return at;
    }

private:
    template <typename F>
    bool take(qint64 n, F read)
    {
        const uchar* at = bytes(n);
        if (!at)
            return false;
        read(at);
        return true;
    }
    const uchar* m_p;
    qint64 m_left;
};
}

QByteArray encode(const QString& code, const Candles& candles)
{
    QByteArray out;
    // The 8 is the count and the code length, 4 bytes each. A code of 6 characters with 100
    // candles reserves 8 + 12 + 4400 = 4420 bytes.
    out.reserve(8 + code.size() * 2 + candles.size() * kCandleSize);
    putU32(out, quint32(candles.size()));
    // A null code is stored as the marker and an empty one as length 0, so the two stay distinct
    // in the file.
    if (code.isNull()) {
        putU32(out, kNullString);
    } else {
        putU32(out, quint32(code.size() * 2));
        for (const QChar c : code) {
            char b[2];
            qToBigEndian(c.unicode(), b);
            out.append(b, 2);
        }
    }
    // The pointers are followed unchecked, so the list must hold no null candle.
    for (const QSharedPointer<tAtom>& atom : candles) {
        putDouble(out, atom->firstPrice);
        putDouble(out, atom->lastPrice);
        putDouble(out, atom->maxPrice);
        putDouble(out, atom->minPrice);
        putU64(out, quint64(atom->time.utcSecs()));
        putU32(out, quint32(atom->volume));
    }
    return out;
}

bool decode(const QByteArray& bytes, QString& code, Candles& out)
{
    Reader in(bytes.constData(), bytes.size());
    quint32 count = 0;
    quint32 codeBytes = 0;
    if (!in.u32(count) || !in.u32(codeBytes))
        return false;
    if (codeBytes == kNullString) {
        code = QString();
    } else {
        // UTF-16 units take two bytes each, so an odd length means damage and ends the reading.
        const uchar* text = codeBytes % 2 == 0 ? in.bytes(codeBytes) : nullptr;
        if (!text)
            return false;
        code.resize(int(codeBytes / 2));
        for (int i = 0; i < code.size(); ++i)
            code[i] = QChar(qFromBigEndian<quint16>(text + 2 * i));
    }
    // The count is only a bound: a negative one reads nothing, and no more
    // candles are read than the bytes hold.
    const qint64 wanted = qMin<qint64>(qint32(count) < 0 ? 0 : count, in.left() / kCandleSize);
    LocalInstantMaker times;
    for (qint64 i = 0; i < wanted; ++i) {
        double open = 0, close = 0, high = 0, low = 0;
        quint64 secs = 0;
        quint32 volume = 0;
        // The results of these reads need no check, because `wanted` counts whole records only:
        // 100 bytes left give 100 / 44 = 2 candles, and the last 12 bytes are ignored.
        in.f64(open);
        in.f64(close);
        in.f64(high);
        in.f64(low);
        in.u64(secs);
        in.u32(volume);
        // Times before 1970 were written as the unsigned form of a negative number; the cast
        // brings the sign back.
        const qint64 when = qint64(secs);
        if (when < kFirstSaneSecs || when > kLastSaneSecs || !std::isfinite(open) || !std::isfinite(close)
            || !std::isfinite(high) || !std::isfinite(low))
            continue;  // damaged: never let it into a cache
        auto atom = QSharedPointer<tAtom>::create();
        atom->firstPrice = open;
        atom->lastPrice = close;
        atom->maxPrice = high;
        atom->minPrice = low;
        atom->time = times.at(when);
        atom->volume = qint32(volume);
        // Candles are added to what `out` already holds, as nothing here clears it.
        out.append(atom);
    }
    return true;
}

bool writeFile(const QString& path, const QString& code, const Candles& candles)
{
    // Leaves g_writesFailing as it was, since no write was tried.
    if (candles.isEmpty())
        return false;
    // One write of the whole file; a file that fails is removed, and only
    // files written whole are recorded and read back (a file left by a crash
    // goes with its process's folder at the next start). No sync to disk:
    // the files do not outlive the run.
    const QByteArray bytes = encode(code, candles);
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    file.close();
    // close() flushes what is still buffered, so a full disk may show up only here. The earlier
    // result stays in `ok` because a successful close clears the file's error.
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok)
        QFile::remove(path);
    g_writesFailing = !ok;
    return ok;
}

bool readFile(const QString& path, QString& code, Candles& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return decode(file.readAll(), code, out);
}

bool writesFailing()
{
    return g_writesFailing;
}

QString cacheFolder()
{
    const QString word = qApp ? qApp->property("CONF_STR").toString() : QString();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/TevClient/")
        + word + QStringLiteral("/cache/");
}

QString folder()
{
    // The path is kept once computed, so a CONF_STR changed later takes effect here only after
    // resetFolder().
    if (g_folder.isEmpty())
        g_folder = computeFolder();
    return g_folder;
}

void resetFolder()
{
    const QString cache = cacheFolder();
    g_folder = computeFolder();
    // Process ids are reused, so a folder of this name may hold files of an earlier run.
    QDir(g_folder).removeRecursively();
    QDir().mkpath(g_folder);
    g_writesFailing = false;
    QDir dir(cache);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : files) {
        if (info.fileName().endsWith(QLatin1String(kSwapSuffix), Qt::CaseSensitive))
            QFile::remove(info.absoluteFilePath());
    }
    // Folders named by a process id belong to that process while it runs.
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : folders) {
        bool isNumber = false;
        const qint64 pid = info.fileName().toLongLong(&isNumber);
        // This process's own folder, created above, passes through this loop too and survives
        // because its id is running. Folders whose names are not numbers are left alone.
        if (isNumber && pid > 0 && !processRuns(pid))
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}

QString nextFileName()
{
    // resetFolder() does not restart the counter, so after d0.dat and d1.dat comes d2.dat even
    // when the folder was emptied in between.
    return QStringLiteral("d") + QString::number(g_counter++) + QLatin1String(kSwapSuffix);
}

int peekNextNumber()
{
    return g_counter;
}

}
