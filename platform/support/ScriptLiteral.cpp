#include "ScriptLiteral.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kMaxHexDigits = 16;
constexpr int kUnicodeEscapeDigits = 4;
constexpr int kHexEscapeDigits = 2;

// A UTF-8 byte order mark, which the JSON parser skips at the very start.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kByteOrderMarkSize = 3;

// U+2028 and U+2029 in UTF-8: E2 80 A8 and E2 80 A9. After a backslash
// either one continues a script line instead of standing for itself.
constexpr unsigned char kSeparatorLead = 0xE2;
constexpr unsigned char kSeparatorMiddle = 0x80;
constexpr unsigned char kLineSeparatorLast = 0xA8;
constexpr unsigned char kParagraphSeparatorLast = 0xA9;

constexpr int kHighSurrogateFirst = 0xD800;
constexpr int kLowSurrogateFirst = 0xDC00;
constexpr int kSurrogateLast = 0xDFFF;
// What a surrogate that is not half of an escaped pair reads as (U+FFFD).
constexpr char kReplacementEscape[] = "\\uFFFD";

bool isIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isIdentifierPart(char c)
{
    return isIdentifierStart(c) || isDigit(c);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isStructural(char c)
{
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ':';
}

const char* skipSpace(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

// The value of `count` hex digits at p, or -1 when fewer follow.
int hexUnit(const char* p, const char* end, int count)
{
    if (end - p < count)
        return -1;
    int unit = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0)
            return -1;
        unit = (unit << 4) | digit;
    }
    return unit;
}

class Rewriter
{
public:
    Rewriter(const char* begin, const char* end, std::string* out) : m_p(begin), m_end(end), m_out(*out) {}

    bool run()
    {
        m_out.clear();
        m_out.reserve(std::size_t(m_end - m_p) + 16);
        if (m_end - m_p >= kByteOrderMarkSize && std::equal(m_p, m_p + kByteOrderMarkSize, kByteOrderMark)) {
            m_out.append(m_p, kByteOrderMarkSize);
            m_p += kByteOrderMarkSize;
        }
        while (m_p < m_end) {
            const char c = *m_p;
            bool ok = true;
            if (c == '"' || c == '\'')
                ok = string(c);
            else if (isIdentifierStart(c))
                ok = identifier();
            else if (isDigit(c) || c == '-')
                ok = number();
            else if (c == ',')
                comma();
            else if (isSpace(c) || isStructural(c))
                copy();
            else
                ok = false;  // a comment, an operator, a call: none is data
            if (!ok)
                return false;
        }
        return true;
    }

private:
    void copy()
    {
        if (!isSpace(*m_p))
            m_last = *m_p;
        m_out += *m_p++;
    }

    void emit(char c)
    {
        m_out += c;
        if (!isSpace(c))
            m_last = c;
    }

    // A comma right before a closing bracket is dropped when a value
    // precedes it; any other comma goes to the parser as it stands.
    void comma()
    {
        const char* next = skipSpace(m_p + 1, m_end);
        const bool trailing = next < m_end && (*next == '}' || *next == ']');
        const bool afterValue = m_last != '{' && m_last != '[' && m_last != ',' && m_last != 0;
        if (trailing && afterValue)
            ++m_p;
        else
            copy();
    }

    bool identifier()
    {
        const char* start = m_p;
        while (m_p < m_end && isIdentifierPart(*m_p))
            ++m_p;
        const std::string name(start, m_p);
        const char* next = skipSpace(m_p, m_end);
        if (next < m_end && *next == ':') {
            m_out += '"';
            m_out += name;
            emit('"');
            return true;
        }
        if (name == "true" || name == "false" || name == "null") {
            m_out += name;
            m_last = name.back();
            return true;
        }
        return false;
    }

    // A JSON number, or a hexadecimal whole number written in decimal.
    bool number()
    {
        const char* const start = m_p;
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        if (m_end - m_p >= 2 && m_p[0] == '0' && (m_p[1] == 'x' || m_p[1] == 'X'))
            return hexNumber(negative);
        // The whole part: 0 alone, or digits without a leading zero.
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else if (!digits())
            return false;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (!digits())
                return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (!digits())
                return false;
        }
        if (!atTokenEnd())
            return false;
        m_out.append(start, m_p);
        m_last = '0';
        return true;
    }

    // One or more decimal digits.
    bool digits()
    {
        const char* const start = m_p;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
        return m_p != start;
    }

    // A number ends where a value may end; "074", "1.5.3", "0xA.5" or
    // "12abc" are no numbers.
    bool atTokenEnd() const
    {
        return m_p == m_end || isSpace(*m_p) || *m_p == ',' || *m_p == '}' || *m_p == ']';
    }

    bool hexNumber(bool negative)
    {
        m_p += 2;
        std::uint64_t value = 0;
        int digits = 0;
        while (m_p < m_end && hexValue(*m_p) >= 0) {
            if (++digits > kMaxHexDigits)
                return false;
            value = (value << 4) | std::uint64_t(hexValue(*m_p));
            ++m_p;
        }
        if (digits == 0 || !atTokenEnd())
            return false;
        if (negative)
            m_out += '-';
        m_out += std::to_string(value);
        m_last = '0';
        return true;
    }

    bool string(char quote)
    {
        ++m_p;
        m_out += '"';
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == quote) {
                emit('"');
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;  // a raw control character, line feed or NUL
            if (c == '"') {
                m_out += "\\\"";
                continue;
            }
            if (c != '\\') {
                m_out += c;
                continue;
            }
            if (m_p >= m_end)
                return false;
            if (!escape(*m_p++))
                return false;
        }
        return false;  // no closing quote
    }

    bool escape(char e)
    {
        switch (e) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
            m_out += '\\';
            m_out += e;
            return true;
        case 'u':
            return unicodeEscape();
        case 'x':
            if (hexUnit(m_p, m_end, kHexEscapeDigits) < 0)
                return false;
            m_out += "\\u00";
            m_out.append(m_p, kHexEscapeDigits);
            m_p += kHexEscapeDigits;
            return true;
        case 'v':
            m_out += "\\u000b";
            return true;
        case '0':
            if (m_p < m_end && isDigit(*m_p))
                return false;  // an octal escape
            m_out += "\\u0000";
            return true;
        default:
            // Octal escapes and line continuations are refused; any other
            // escaped character stands for itself.
            if (isDigit(e) || static_cast<unsigned char>(e) < 0x20 || continuesLine(e))
                return false;
            m_out += e;
            return true;
        }
    }

    // Whether the escaped byte e, with the bytes after it, is U+2028 or U+2029.
    bool continuesLine(char e) const
    {
        return static_cast<unsigned char>(e) == kSeparatorLead && m_end - m_p >= 2
            && static_cast<unsigned char>(m_p[0]) == kSeparatorMiddle
            && (static_cast<unsigned char>(m_p[1]) == kLineSeparatorLast
                || static_cast<unsigned char>(m_p[1]) == kParagraphSeparatorLast);
    }

    // The four digits after "\u". An escaped high surrogate stays paired only
    // with an escaped low surrogate right after it; any other surrogate is
    // written as U+FFFD, so nothing pairs with a following escape of another
    // kind and no surrogate reaches the parser alone.
    bool unicodeEscape()
    {
        const int unit = hexUnit(m_p, m_end, kUnicodeEscapeDigits);
        if (unit < 0)
            return false;
        const char* const digits = m_p;
        m_p += kUnicodeEscapeDigits;
        if (unit < kHighSurrogateFirst || unit > kSurrogateLast) {
            appendUnicodeEscape(digits);
            return true;
        }
        if (unit < kLowSurrogateFirst && m_end - m_p >= 2 && m_p[0] == '\\' && m_p[1] == 'u') {
            const int low = hexUnit(m_p + 2, m_end, kUnicodeEscapeDigits);
            if (low >= kLowSurrogateFirst && low <= kSurrogateLast) {
                appendUnicodeEscape(digits);
                appendUnicodeEscape(m_p + 2);
                m_p += 2 + kUnicodeEscapeDigits;
                return true;
            }
        }
        m_out += kReplacementEscape;
        return true;
    }

    // "\u" and the four digits as they were written.
    void appendUnicodeEscape(const char* digits)
    {
        m_out += "\\u";
        m_out.append(digits, kUnicodeEscapeDigits);
    }

    const char* m_p;
    const char* const m_end;
    std::string& m_out;
    char m_last = 0;  // the last character written outside whitespace
};

}

namespace ScriptLiteral {

bool toJson(const char* begin, const char* end, std::string* json)
{
    return Rewriter(begin, end, json).run();
}

}
