/*
 * Serialises a Json::Value tree by appending to one QByteArray. write() starts the walk, and
 * appendValue() recurses through arrays and objects, handing leaves to the formatter for their
 * type. Doubles take two steps: printAlternateG() prints 16 significant digits, then
 * formatDouble() trims the zeros. Nothing is kept between calls.
 */
#include "JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSignificantDigits = 16;

void appendInteger(QByteArray& out, Json::LargestInt value)
{
    // A 64-bit integer needs at most 20 characters, sign included, so to_chars cannot run out of
    // room and its error code is not looked at.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, int(result.ptr - buffer));
}

void appendUnsigned(QByteArray& out, Json::LargestUInt value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, int(result.ptr - buffer));
}

// "%#.16g" without the C library's locale: the exponent of the value rounded
// to 16 significant digits picks the fixed or the exponent form, and the
// alternate form keeps the trailing zeros and the decimal point.
std::string printAlternateG(double value)
{
    char buffer[400];
    // These have no exponent to parse below; formatDouble() passes the words on unchanged, since
    // none ends in '0'.
    if (!std::isfinite(value)) {
        if (std::isnan(value))
            return std::signbit(value) ? "-nan" : "nan";
        return value < 0 ? "-inf" : "inf";
    }
    auto sci = std::to_chars(buffer, buffer + sizeof buffer, value,
                             std::chars_format::scientific, kSignificantDigits - 1);
    std::string scientific(buffer, sci.ptr);
    const auto ePos = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + ePos + 1);
    // 1e16 has exponent 16 and stays 1.000000000000000e+16, while 0.0001 (exponent -4) still takes
    // the fixed form.
    if (exponent < -4 || exponent >= kSignificantDigits)
        return scientific;
    // Keeps 16 significant digits in total: 1234.5 has exponent 3, so 12 decimals give
    // 1234.500000000000.
    const int decimals = kSignificantDigits - 1 - exponent;
    auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value,
                               std::chars_format::fixed, decimals);
    std::string text(buffer, fixed.ptr);
    // to_chars leaves out the point when there are no decimals; 1e15 becomes "1000000000000000."
    // and, ending in the point, is not trimmed later.
    if (decimals == 0)
        text += '.';
    return text;
}

void appendString(QByteArray& out, const char* begin, const char* end)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    out.append('"');
    for (const char* p = begin; p != end; ++p) {
        // Unsigned, because where char is signed a byte of 0x80 or above would be negative and
        // count as a control character below.
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (c < 0x20) {
                out.append("\\u00");
                out.append(hexDigits[c >> 4]);
                out.append(hexDigits[c & 0x0F]);
            } else {
                out.append(char(c));
            }
        }
    }
    out.append('"');
}

void appendValue(QByteArray& out, const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        out.append("null");
        break;
    case Json::intValue:
        appendInteger(out, value.asLargestInt());
        break;
    case Json::uintValue:
        appendUnsigned(out, value.asLargestUInt());
        break;
    case Json::realValue:
        out.append(JsonText::formatDouble(value.asDouble()));
        break;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (value.getString(&begin, &end))
            appendString(out, begin, end);
        else
            out.append("\"\"");
        break;
    }
    case Json::booleanValue:
        out.append(value.asBool() ? "true" : "false");
        break;
    case Json::arrayValue: {
        out.append('[');
        const Json::ArrayIndex size = value.size();
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            if (i)
                out.append(',');
            appendValue(out, value[i]);
        }
        out.append(']');
        break;
    }
    case Json::objectValue: {
        // Byte order of the keys, shorter key first on a common prefix.
        std::vector<std::string> keys = value.getMemberNames();
        // std::string compares bytes as unsigned, so keys with bytes of 0x80 and above sort after
        // ASCII ones on every platform.
        std::sort(keys.begin(), keys.end());
        out.append('{');
        bool first = true;
        for (const std::string& key : keys) {
            if (!first)
                out.append(',');
            first = false;
            appendString(out, key.data(), key.data() + key.size());
            out.append(':');
            const Json::Value* member = value.find(key.data(), key.data() + key.size());
            if (member)
                appendValue(out, *member);
            else
                out.append("null");
        }
        out.append('}');
        break;
    }
    }
}

}

namespace JsonText {

QByteArray formatDouble(double value)
{
    std::string text = printAlternateG(value);
    // Cut the trailing zeros of a fixed-form fraction down to one; a text
    // in exponent form (or without trailing zero) stays as it is.
    if (text.empty() || text.back() != '0')
        return QByteArray::fromStdString(text);
    // For 3.000000000000000 this stops on the point at index 1, and the cut to length 3 leaves
    // 3.0. For 1234.500000000000 it stops on the 5, p steps back to the point, and 1234.50
    // remains.
    std::size_t lastNonZero = text.size() - 1;
    while (lastNonZero > 0 && text[lastNonZero] == '0')
        --lastNonZero;
    std::size_t p = lastNonZero;
    while (p > 0 && text[p] >= '0' && text[p] <= '9')
        --p;
    // Only zeros of a fraction may go: in 1.000000000000000e+20 the scan back from the 2 ends on
    // the plus sign, so the exponent keeps its zero.
    if (text[p] == '.' && lastNonZero + 2 < text.size())
        text.resize(lastNonZero + 2);
    return QByteArray::fromStdString(text);
}

QByteArray write(const Json::Value& value)
{
    QByteArray out;
    appendValue(out, value);
    // Added here and not in appendValue(), which recurses and would end each nested value with a
    // line feed.
    out.append('\n');
    return out;
}

}
