#include "ScriptLiteral.h"

#include <cstdint>

namespace {

constexpr int kMaxHexDigits = 16;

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

const char* skipSpace(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

class Rewriter
{
public:
    Rewriter(const char* begin, const char* end, std::string* out) : m_p(begin), m_end(end), m_out(*out) {}

    bool run()
    {
        m_out.clear();
        m_out.reserve(std::size_t(m_end - m_p) + 16);
        while (m_p < m_end) {
            const char c = *m_p;
            bool ok = true;
            if (c == '"' || c == '\'')
                ok = string(c);
            else if (isIdentifierStart(c))
                ok = identifier();
            else if (isDigit(c))
                ok = number();
            else if (c == ',')
                comma();
            else if (c == '/')
                ok = false;  // a comment, or a division: neither is data
            else
                copy();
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

    bool number()
    {
        if (*m_p == '0' && m_p + 1 < m_end && (m_p[1] == 'x' || m_p[1] == 'X'))
            return hexNumber();
        while (m_p < m_end && (isDigit(*m_p) || *m_p == '.' || *m_p == 'e' || *m_p == 'E' || *m_p == '+' || *m_p == '-'))
            copy();
        return true;
    }

    bool hexNumber()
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
        if (digits == 0 || (m_p < m_end && isIdentifierPart(*m_p)))
            return false;
        m_out += std::to_string(value);
        m_last = '0';
        return true;
    }

    // Copies `count` hex digits; false when fewer follow.
    bool hexDigits(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (m_p >= m_end || hexValue(*m_p) < 0)
                return false;
            m_out += *m_p++;
        }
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
            m_out += "\\u";
            return hexDigits(4);
        case 'x':
            m_out += "\\u00";
            return hexDigits(2);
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
            if (isDigit(e) || static_cast<unsigned char>(e) < 0x20)
                return false;
            m_out += e;
            return true;
        }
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
