#pragma once

#include "TEVCLIENT_ChartSettings.h"
#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// The per-commodity chart settings file "W<code>Settings.dat": a data stream
// of the format version, the 52-byte settings block as a byte array and the
// map of indicator names to visibility (1 visible, 0 hidden).
namespace ChartSettingsFile {
const qint32 kVersion = 20;

TEVCLIENT_EXPORT QByteArray encode(const TEVCLIENT_ChartSettings& settings, const QMap<QString, int>& visibility);
// True when the version and the block size match; the block is then in
// `settings` as stored, and `visibility` holds the map's entries up to the
// first damaged one.
TEVCLIENT_EXPORT bool decode(const QByteArray& bytes, TEVCLIENT_ChartSettings& settings,
                             QMap<QString, int>& visibility);
// The file of a product code in the configuration folder; empty when the
// code cannot name a file of its own (empty, a path separator or "..").
TEVCLIENT_EXPORT QString path(const QString& code);
}
