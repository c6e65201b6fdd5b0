#include "JsonReply.h"

#include "ScriptLiteral.h"

#include <QLocale>

#include <json/reader.h>
#include <json/value.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace {

// Replies are small; anything far beyond a reply's size is refused before
// the parser sees it.
constexpr int kMaxReplyBytes = 64 * 1024 * 1024;
// Nesting deeper than this is refused as a whole, well before the stack runs out.
constexpr int kMaxNesting = 1024;

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool isUtf8(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned lowest = 0;
        unsigned code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            lowest = 0x80;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            lowest = 0x800;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            lowest = 0x10000;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// Numbers beyond the double range read as infinities; such a text is refused
// as a whole, as a number that cannot be represented.
bool allFinite(const Json::Value& value)
{
    switch (value.type()) {
    case Json::realValue:
        return std::isfinite(value.asDouble());
    case Json::arrayValue:
    case Json::objectValue:
        for (const Json::Value& element : value) {
            if (!allFinite(element))
                return false;
        }
        return true;
    default:
        return true;
    }
}

// One reader per thread: the graph link parses replies in its own thread.
Json::CharReader& reader()
{
    thread_local const std::unique_ptr<Json::CharReader> instance([] {
        Json::CharReaderBuilder builder;
        Json::CharReaderBuilder::strictMode(&builder.settings_);
        builder["rejectDupKeys"] = false;  // of a repeated key the last value counts
        builder["stackLimit"] = kMaxNesting;
        builder["skipBom"] = true;
        return builder.newCharReader();
    }());
    return *instance;
}

QString textOf(const Json::Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value.getString(&begin, &end))
        return QString();
    return QString::fromUtf8(begin, int(end - begin));
}

QString cutAtNul(const QString& text)
{
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Script number of a value (null for a missing member): NaN when it has none.
double numberOf(const Json::Value* value)
{
    if (!value)
        return std::nan("");
    switch (value->type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return value->asDouble();
    case Json::booleanValue:
        return value->asBool() ? 1.0 : 0.0;
    case Json::nullValue:
        return 0.0;
    case Json::stringValue: {
        const QString text = cutAtNul(textOf(*value)).trimmed();
        if (text.isEmpty())
            return 0.0;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return number;
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            const qint64 hex = text.mid(2).toLongLong(&ok, 16);
            if (ok)
                return double(hex);
        }
        return std::nan("");
    }
    default:
        return std::nan("");
    }
}

// A JSON number written as a whole number within the signed 64-bit range,
// exactly (a double would lose the low bits beyond 2^53). Larger whole
// numbers read as doubles.
bool exactWhole(const Json::Value* value, qint64* whole)
{
    if (!value || value->type() != Json::intValue)
        return false;
    *whole = value->asInt64();
    return true;
}

// Script ToUint32: cut toward zero, then modulo 2^32; NaN and infinities give 0.
quint32 wrap32(double number)
{
    if (!std::isfinite(number))
        return 0;
    const double cut = std::trunc(number);
    double m = std::fmod(cut, 4294967296.0);
    if (m < 0)
        m += 4294967296.0;
    return quint32(m);
}

}

JsonReply JsonReply::parse(const QString& text)
{
    return parse(text.toUtf8());
}

JsonReply JsonReply::parse(const QByteArray& utf8)
{
    if (utf8.isEmpty() || utf8.size() > kMaxReplyBytes)
        return JsonReply();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    if (!isUtf8(reinterpret_cast<const unsigned char*>(begin), reinterpret_cast<const unsigned char*>(end)))
        return JsonReply();
    // Comments are refused here: the parser below would skip them whatever
    // its settings.
    std::string json;
    if (!ScriptLiteral::toJson(begin, end, &json))
        return JsonReply();
    auto root = std::make_shared<Json::Value>();
    try {
        if (!reader().parse(json.data(), json.data() + json.size(), root.get(), nullptr))
            return JsonReply();
    } catch (const std::exception&) {
        return JsonReply();  // nesting beyond the limit, or out of memory
    }
    if (!root->isObject() || !allFinite(*root))
        return JsonReply();
    const Json::Value* object = root.get();
    return JsonReply(std::move(root), object);
}

const Json::Value* JsonReply::member(const char* key) const
{
    if (!m_object || !key)
        return nullptr;
    return m_object->find(key, key + std::strlen(key));
}

bool JsonReply::contains(const char* key) const
{
    return member(key) != nullptr;
}

int JsonReply::toInt(const char* key) const
{
    return int(toUInt(key));
}

unsigned JsonReply::toUInt(const char* key) const
{
    const Json::Value* value = member(key);
    qint64 whole = 0;
    if (exactWhole(value, &whole))
        return quint32(quint64(whole));
    return wrap32(numberOf(value));
}

qint64 JsonReply::toInt64(const char* key) const
{
    const Json::Value* value = member(key);
    qint64 whole = 0;
    if (exactWhole(value, &whole))
        return whole;
    if (value && value->isString()) {
        bool ok = false;
        whole = cutAtNul(textOf(*value)).trimmed().toLongLong(&ok);
        if (ok)
            return whole;
    }
    const double number = numberOf(value);
    if (!std::isfinite(number))
        return 0;
    // Outside the 64-bit range the value is clamped rather than left undefined.
    if (number >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (number <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(number));
}

double JsonReply::toDouble(const char* key) const
{
    const double number = numberOf(member(key));
    return std::isnan(number) ? 0.0 : number;
}

bool JsonReply::toBool(const char* key) const
{
    const Json::Value* value = member(key);
    if (!value)
        return false;
    switch (value->type()) {
    case Json::booleanValue:
        return value->asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: {
        const double number = value->asDouble();
        return number != 0.0 && !std::isnan(number);
    }
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        return value->getString(&begin, &end) && end != begin;
    }
    case Json::arrayValue:
    case Json::objectValue:
        return true;
    default:
        return false;
    }
}

QString JsonReply::toText(const char* key) const
{
    const Json::Value* value = member(key);
    if (!value)
        return QString();
    switch (value->type()) {
    case Json::stringValue:
        return cutAtNul(textOf(*value));
    case Json::booleanValue:
        return value->asBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::intValue:
        return QString::number(value->asInt64());
    case Json::uintValue:
    case Json::realValue: {
        const double number = value->asDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e21)
            return QString::number(number, 'f', 0);
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return QString();
    }
}

bool JsonReply::isArray(const char* key) const
{
    const Json::Value* value = member(key);
    return value && value->isArray();
}

QList<JsonReply> JsonReply::objects(const char* key) const
{
    QList<JsonReply> result;
    const Json::Value* value = member(key);
    if (!value || !value->isArray())
        return result;
    result.reserve(int(qMin<Json::ArrayIndex>(value->size(), Json::ArrayIndex(std::numeric_limits<int>::max()))));
    for (const Json::Value& element : *value) {
        if (element.isObject())
            result.append(JsonReply(m_root, &element));
    }
    return result;
}

JsonReply JsonReply::object(const char* key) const
{
    const Json::Value* value = member(key);
    return value && value->isObject() ? JsonReply(m_root, value) : JsonReply();
}
