#pragma once

#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QtGlobal>

// A chart's 52-byte settings block: the settings word (switches, graph type,
// time type, size index, pane of the last press, CCI period), the indicator
// parameters and the debug byte. It is stored byte for byte in the chart's
// settings file, so every multi-byte field is little-endian and every field
// has its place named here once.
class TEVCLIENT_EXPORT TEVCLIENT_ChartSettings
{
public:
    static constexpr int kSize = 52;

    // Bits of the settings word (bytes 0..3).
    enum WordBit : quint32 {
        BufferValid = 0x1,          // off-screen image is up to date
        PanelGeometryValid = 0x2,   // floating panel host placed on the price pane
        GridHidden = 0x4,
        CrossHidden = 0x8,
        PriceLineHidden = 0x10,
        DragScrolling = 0x20,
        KeyScrolling = 0x40,
        ExactScroll = 0x80
    };

    // Indicator parameters, each with its place, width and default below.
    enum Param : int {
        CciPeriod,   // byte 3 (bits 24..31 of the word)
        MacdShort,   // byte 4
        MacdLong,
        MacdSignal,
        BollPeriod,
        BollWidth,   // multiples of the standard deviation
        DkxAverage,
        DmaShort,
        DmaLong,
        DmaAverage,
        MmvPeriod,   // byte 13
        Ma1,         // six 16-bit words from byte 16
        Ma2,
        Ma3,
        Ma4,
        Ma5,
        Ma6,
        Pbx1,        // six 16-bit words from byte 28
        Pbx2,
        Pbx3,
        Pbx4,
        Pbx5,
        Pbx6,
        Rsi1,        // three 16-bit words from byte 40
        Rsi2,
        Rsi3,
        RocPeriod,   // 16-bit word at byte 46
        RocAverage,  // 16-bit word at byte 48
        ParamCount
    };

    static constexpr int kSizeCount = 6;       // size indices 0..5
    static constexpr int kDefaultSizeIndex = 2;
    static constexpr int kGraphTypeCount = 3;  // candles, bamboo bars, close line

    // All bytes zero.
    TEVCLIENT_ChartSettings();

    quint32 word() const;
    void setWord(quint32 word);
    bool testBit(quint32 bit) const { return (word() & bit) != 0; }
    void setBit(quint32 bit, bool on);

    int graphType() const;          // bits 8..11
    void setGraphType(int type);
    int timeType() const;           // bits 12..16
    void setTimeType(int type);
    int sizeIndex() const;          // bits 17..20
    void setSizeIndex(int index);
    int pressPane() const;          // bits 21..23
    void setPressPane(int pane);

    // Byte 14: bit 0 debug mode, bits 1..5 keys of the hidden sequence matched.
    quint8 debugByte() const { return m_bytes[kDebugOffset]; }
    void setDebugByte(quint8 value) { m_bytes[kDebugOffset] = value; }

    int param(Param p) const;
    // Values wider than the field are cut to its width.
    void setParam(Param p, int value);
    static int paramDefault(Param p);
    // Byte offset of a parameter in the block and its width in bytes (1 or 2).
    static int paramOffset(Param p);
    static int paramWidth(Param p);

    // The defaults of a chart without a settings file: every parameter, size
    // index 2; the other bits of the word stay.
    void applyDefaults();
    // Makes a block read from a file safe to use: the image and the debug
    // state are cleared, a size index outside 0..5 and a graph type outside
    // 0..2 take their defaults, and a zero period its indicator's default.
    void sanitizeLoaded();

    QByteArray toBytes() const;
    // Copies exactly kSize bytes; false (and nothing changed) for another size.
    bool fromBytes(const QByteArray& bytes);
    const unsigned char* data() const { return m_bytes; }

private:
    static constexpr int kDebugOffset = 14;
    unsigned char m_bytes[kSize];
};
