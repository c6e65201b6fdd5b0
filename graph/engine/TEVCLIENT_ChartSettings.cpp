/*
 * Keeps the chart settings in one fixed block of bytes, which toBytes and fromBytes copy out and
 * in unchanged. The first four bytes are a little-endian word of flags and small fields, changed
 * by masking; the numeric parameters stand at places given by a table. A new object is all zeros
 * until applyDefaults or fromBytes fills it. After fromBytes, sanitizeLoaded is a separate step
 * that clears state bits and replaces unusable values.
 */
#include "TEVCLIENT_ChartSettings.h"

#include <QtEndian>
#include <cstring>

namespace {
// Fields of the settings word.
const int kGraphTypeShift = 8;
// The fields lie side by side: graph type in bits 8 to 11, time type in 12 to 16, size in 17 to
// 20, pane in 21 to 23.
const quint32 kGraphTypeMask = 0xFu << kGraphTypeShift;
const int kTimeTypeShift = 12;
const quint32 kTimeTypeMask = 0x1Fu << kTimeTypeShift;
const int kSizeShift = 17;
const quint32 kSizeMask = 0xFu << kSizeShift;
const int kPressPaneShift = 21;
const quint32 kPressPaneMask = 0x7u << kPressPaneShift;
// The debug byte bits a loaded block starts without (mode and sequence count).
const quint8 kDebugStateBits = 0x3F;

struct ParamPlace
{
    int offset;
    int width;
    int defaultValue;
    bool isPeriod;  // zero is no usable value
};

// Indexed by Param, so the rows must keep the order of that enum. The first row, at offset 3, is
// also the top byte of the settings word.
const ParamPlace kPlaces[TEVCLIENT_ChartSettings::ParamCount] = {
    {3, 1, 14, true},   // CCI period
    {4, 1, 12, true},   // MACD short
    {5, 1, 26, true},   // MACD long
    {6, 1, 9, true},    // MACD signal
    {7, 1, 20, true},   // BOLL period
    {8, 1, 2, false},   // BOLL width
    {9, 1, 10, true},   // DKX average
    {10, 1, 10, true},  // DMA short
    {11, 1, 50, true},  // DMA long
    {12, 1, 10, true},  // DMA average
    {13, 1, 21, true},  // MMV period
    {16, 2, 5, true},   // MA1..MA6
    {18, 2, 10, true},
    {20, 2, 22, true},
    {22, 2, 66, true},
    {24, 2, 135, true},
    {26, 2, 270, true},
    {28, 2, 4, true},   // PBX1..PBX6
    {30, 2, 6, true},
    {32, 2, 9, true},
    {34, 2, 13, true},
    {36, 2, 18, true},
    {38, 2, 24, true},
    {40, 2, 6, true},   // RSI periods
    {42, 2, 12, true},
    {44, 2, 24, true},
    {46, 2, 12, true},  // ROC period
    {48, 2, 6, true},   // ROC average
};

bool validParam(int p)
{
    return p >= 0 && p < TEVCLIENT_ChartSettings::ParamCount;
}
}

TEVCLIENT_ChartSettings::TEVCLIENT_ChartSettings()
{
    std::memset(m_bytes, 0, sizeof m_bytes);
}

quint32 TEVCLIENT_ChartSettings::word() const
{
    return qFromLittleEndian<quint32>(m_bytes);
}

// Replaces all four bytes, the CCI period in bits 24 to 31 included; the field setters keep it
// because they start from the current word.
void TEVCLIENT_ChartSettings::setWord(quint32 word)
{
    qToLittleEndian<quint32>(word, m_bytes);
}

void TEVCLIENT_ChartSettings::setBit(quint32 bit, bool on)
{
    setWord(on ? (word() | bit) : (word() & ~bit));
}

int TEVCLIENT_ChartSettings::graphType() const
{
    return static_cast<int>((word() & kGraphTypeMask) >> kGraphTypeShift);
}

void TEVCLIENT_ChartSettings::setGraphType(int type)
{
    // The second mask keeps a value that is too large out of the neighbouring fields: 0x12 is
    // stored as 2.
    setWord((word() & ~kGraphTypeMask) | ((quint32(type) << kGraphTypeShift) & kGraphTypeMask));
}

int TEVCLIENT_ChartSettings::timeType() const
{
    return static_cast<int>((word() & kTimeTypeMask) >> kTimeTypeShift);
}

void TEVCLIENT_ChartSettings::setTimeType(int type)
{
    setWord((word() & ~kTimeTypeMask) | ((quint32(type) << kTimeTypeShift) & kTimeTypeMask));
}

int TEVCLIENT_ChartSettings::sizeIndex() const
{
    return static_cast<int>((word() & kSizeMask) >> kSizeShift);
}

void TEVCLIENT_ChartSettings::setSizeIndex(int index)
{
    setWord((word() & ~kSizeMask) | ((quint32(index) << kSizeShift) & kSizeMask));
}

int TEVCLIENT_ChartSettings::pressPane() const
{
    return static_cast<int>((word() & kPressPaneMask) >> kPressPaneShift);
}

void TEVCLIENT_ChartSettings::setPressPane(int pane)
{
    setWord((word() & ~kPressPaneMask) | ((quint32(pane) << kPressPaneShift) & kPressPaneMask));
}

// An invalid parameter reads as 0, as a stored zero does.
int TEVCLIENT_ChartSettings::param(Param p) const
{
    if (!validParam(p))
        return 0;
    const ParamPlace& place = kPlaces[p];
    if (place.width == 1)
        return m_bytes[place.offset];
    return qFromLittleEndian<quint16>(m_bytes + place.offset);
}

void TEVCLIENT_ChartSettings::setParam(Param p, int value)
{
    if (!validParam(p))
        return;
    const ParamPlace& place = kPlaces[p];
    // Only the low byte is kept, so 300 is stored as 44.
    if (place.width == 1)
        m_bytes[place.offset] = static_cast<unsigned char>(value);
    else
        qToLittleEndian<quint16>(static_cast<quint16>(value), m_bytes + place.offset);
}

int TEVCLIENT_ChartSettings::paramDefault(Param p)
{
    return validParam(p) ? kPlaces[p].defaultValue : 0;
}

// Gives -1 for an invalid parameter, since 0 is an offset within the block.
int TEVCLIENT_ChartSettings::paramOffset(Param p)
{
    return validParam(p) ? kPlaces[p].offset : -1;
}

int TEVCLIENT_ChartSettings::paramWidth(Param p)
{
    return validParam(p) ? kPlaces[p].width : 0;
}

// Sets the parameters and the size index; the flags, graph type, time type and pane stay as they
// are.
void TEVCLIENT_ChartSettings::applyDefaults()
{
    for (int p = 0; p < ParamCount; ++p)
        setParam(Param(p), kPlaces[p].defaultValue);
    setSizeIndex(kDefaultSizeIndex);
}

void TEVCLIENT_ChartSettings::sanitizeLoaded()
{
    setBit(BufferValid, false);
    // Clears the low six bits and keeps the upper two.
    setDebugByte(debugByte() & ~kDebugStateBits);
    if (sizeIndex() >= kSizeCount)
        setSizeIndex(kDefaultSizeIndex);
    if (graphType() >= kGraphTypeCount)
        setGraphType(0);
    for (int p = 0; p < ParamCount; ++p) {
        // A zero BOLL width is kept, as its row is not marked as a period; a zero period gets its
        // own default, such as 14 for CCI.
        if (kPlaces[p].isPeriod && param(Param(p)) == 0)
            setParam(Param(p), kPlaces[p].defaultValue);
    }
}

QByteArray TEVCLIENT_ChartSettings::toBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(m_bytes), kSize);
}

bool TEVCLIENT_ChartSettings::fromBytes(const QByteArray& bytes)
{
    // Another length is refused before anything is copied, so the current settings survive a
    // failed load.
    if (bytes.size() != kSize)
        return false;
    std::memcpy(m_bytes, bytes.constData(), kSize);
    return true;
}
