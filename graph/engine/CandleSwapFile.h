#pragma once

#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// The swap file of a candle cache, big-endian throughout (the layout of a
// default QDataStream): an int32 count, the commodity code (quint32 byte
// length, 0xFFFFFFFF for none, then UTF-16), and per candle in time order
// open, close, high, low (doubles, high before low), the start time as int64
// UTC seconds since the epoch (the instant: local times are worked out on
// reading, so no repeated hour is lost) and an int32 volume.
//
// Swap files are scratch data of one run, kept in a folder of the running
// process under the cache folder.
namespace CandleSwapFile {

// Candles of one file, oldest first.
using Candles = QVector<QSharedPointer<tAtom>>;

// Bytes of one candle record.
constexpr int kCandleSize = 4 * 8 + 8 + 4;
// Candle times outside [1900-01-01, 9999-12-31 23:59:59] are not sane.
constexpr qint64 kFirstSaneSecs = -2208988800LL;
constexpr qint64 kLastSaneSecs = 253402300799LL;

// The layout above for `candles`.
TEVCLIENT_EXPORT QByteArray encode(const QString& code, const Candles& candles);
// Reads the layout above from bytes. Only whole candles whose time is sane
// and whose prices are finite are kept (each candle gets its local offset);
// others are skipped, and the count never reads past the bytes. False when
// not even the count and code could be read.
TEVCLIENT_EXPORT bool decode(const QByteArray& bytes, QString& code, Candles& out);

// Writes a whole file or nothing (an empty list writes nothing and fails).
// Scratch data: written without waiting for the disk. A failure is
// remembered until a later write succeeds (writesFailing()).
TEVCLIENT_EXPORT bool writeFile(const QString& path, const QString& code, const Candles& candles);
// Reads a file; false when it cannot be opened or read.
TEVCLIENT_EXPORT bool readFile(const QString& path, QString& code, Candles& out);
// True from a failed write until a write succeeds.
TEVCLIENT_EXPORT bool writesFailing();

// ".../TevClient/<CONF_STR>/cache/" under the generic data location.
TEVCLIENT_EXPORT QString cacheFolder();
// This process's swap folder: cacheFolder() + "<process id>/", as it was when
// resetFolder() last ran (computed on first use otherwise).
TEVCLIENT_EXPORT QString folder();
// Creates this process's swap folder and empties it; removes the swap folders
// of processes that no longer run (another running client keeps its own),
// and swap files ("*.dat") left directly in the cache folder. Other files stay.
TEVCLIENT_EXPORT void resetFolder();
// "d<N>.dat" with the library-wide running number, which it advances.
TEVCLIENT_EXPORT QString nextFileName();
// The number the next file name will carry.
TEVCLIENT_EXPORT int peekNextNumber();

}
