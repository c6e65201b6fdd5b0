#pragma once

#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QIODevice>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// The swap file of a candle cache: a QDataStream (default settings, so
// big-endian) holding an int32 count, the commodity code and, per candle in
// time order, open, close, high, low (doubles, high before low), the start
// time and an int32 volume. Swap files are scratch data of one run.
namespace CandleSwapFile {

// Candles of one file, oldest first.
using Candles = QVector<QSharedPointer<tAtom>>;

// Writes the layout above to `device`; false when the stream reports an error.
TEVCLIENT_EXPORT bool write(QIODevice& device, const QString& code, const Candles& candles);
// Reads the layout above from `device`. Stops at the first incomplete or
// unreadable candle; `out` receives only whole candles. False when not even
// the count and code could be read.
TEVCLIENT_EXPORT bool read(QIODevice& device, QString& code, Candles& out);

// Writes a whole file or nothing (an empty list writes nothing and fails).
TEVCLIENT_EXPORT bool writeFile(const QString& path, const QString& code, const Candles& candles);
// Reads a file; false when it cannot be opened or read.
TEVCLIENT_EXPORT bool readFile(const QString& path, QString& code, Candles& out);

// ".../TevClient/<CONF_STR>/cache/" under the generic data location, as it
// was when resetFolder() last ran (computed on first use otherwise).
TEVCLIENT_EXPORT QString folder();
// Recomputes the folder, creates it and deletes every plain file in it whose
// name ends with ".dat"; other files stay.
TEVCLIENT_EXPORT void resetFolder();
// "d<N>.dat" with the library-wide running number, which it advances.
TEVCLIENT_EXPORT QString nextFileName();
// The number the next file name will carry.
TEVCLIENT_EXPORT int peekNextNumber();

}
