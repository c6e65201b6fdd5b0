#pragma once

#include <QByteArray>
#include <QList>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The entry every target under tests/fuzz defines, under the name libFuzzer
// calls. The seed tests call it for every seed file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

// A property of a target failed: say which and abort, which both libFuzzer
// and the seed test report as a failure of that input.
[[noreturn]] inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size > size_t(INT_MAX) ? size_t(INT_MAX) : size));
}

// Cuts the input into pieces as a network delivers them: mostly short ones
// (down to empty), some of a few records' size, at places drawn from a
// generator seeded with the input's own bytes, so an input always gives the
// same cut and a failure reproduces.
inline QList<QByteArray> pieces(const QByteArray& input)
{
    quint64 state = 1469598103934665603ULL;  // FNV-1a of the input seeds the generator
    for (char c : input)
        state = (state ^ quint8(c)) * 1099511628211ULL;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    QList<QByteArray> result;
    int at = 0;
    while (at < input.size()) {
        const quint64 draw = next();
        const quint64 rest = draw >> 8;
        int size = 1;
        switch (draw % 4) {
        case 0: size = int(rest % 4); break;       // 0..3 bytes
        case 1: size = 1 + int(rest % 40); break;  // within a record
        case 2: size = 1 + int(rest % 200); break; // a few records
        default: break;
        }
        result.append(input.mid(at, size));
        at += size;
    }
    return result;
}

}

#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) \
            Fuzz::fail(#condition, __FILE__, __LINE__); \
    } while (0)
