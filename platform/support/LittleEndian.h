#pragma once

#include <QtEndian>
#include <cstring>

// Reads of little-endian wire fields that depend neither on the host's byte
// order nor on the alignment of the buffer; compilers turn them into plain loads.
namespace LittleEndian {

inline quint16 readU16(const uchar* p) { return qFromLittleEndian<quint16>(p); }
inline quint32 readU32(const uchar* p) { return qFromLittleEndian<quint32>(p); }
inline qint32 readI32(const uchar* p) { return qFromLittleEndian<qint32>(p); }
inline quint64 readU64(const uchar* p) { return qFromLittleEndian<quint64>(p); }

// A single-precision float, used as received.
inline float readF32(const uchar* p)
{
    const quint32 bits = readU32(p);
    float value;
    static_assert(sizeof(value) == sizeof(bits), "float must be 32 bits");
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}
