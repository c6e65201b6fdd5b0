#include "JsonReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>
#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// Replies are small; anything far beyond a reply's size is refused before
// the parser sees it.
constexpr int kMaxReplyBytes = 64 * 1024 * 1024;

QJsonValue member(const QJsonObject& object, const char* key)
{
    if (!key)
        return QJsonValue(QJsonValue::Undefined);
    return object.value(QLatin1String(key));
}

QString cutAtNul(const QString& text)
{
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Script number of a value: NaN when it has none.
double numberOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::Null:
        return 0.0;
    case QJsonValue::String: {
        const QString text = cutAtNul(value.toString()).trimmed();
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

// A JSON number written as a whole number within the 64-bit range, exactly
// (a double would lose the low bits beyond 2^53).
bool exactWhole(const QJsonValue& value, qint64* whole)
{
    if (value.type() != QJsonValue::Double)
        return false;
    const QVariant exact = value.toVariant();
    if (exact.type() != QVariant::LongLong)
        return false;
    *whole = exact.toLongLong();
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
    // The parser limits nesting itself and reports a deep text as an error.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return JsonReply();
    return JsonReply(document.object());
}

bool JsonReply::contains(const char* key) const
{
    return m_valid && key && m_object.contains(QLatin1String(key));
}

int JsonReply::toInt(const char* key) const
{
    return int(toUInt(key));
}

unsigned JsonReply::toUInt(const char* key) const
{
    if (!m_valid)
        return 0;
    const QJsonValue value = member(m_object, key);
    qint64 whole = 0;
    if (exactWhole(value, &whole))
        return quint32(quint64(whole));
    return wrap32(numberOf(value));
}

qint64 JsonReply::toInt64(const char* key) const
{
    if (!m_valid)
        return 0;
    const QJsonValue value = member(m_object, key);
    qint64 whole = 0;
    if (exactWhole(value, &whole))
        return whole;
    if (value.type() == QJsonValue::String) {
        bool ok = false;
        whole = cutAtNul(value.toString()).trimmed().toLongLong(&ok);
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
    if (!m_valid)
        return 0.0;
    const double number = numberOf(member(m_object, key));
    return std::isnan(number) ? 0.0 : number;
}

bool JsonReply::toBool(const char* key) const
{
    if (!m_valid)
        return false;
    const QJsonValue value = member(m_object, key);
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        return number != 0.0 && !std::isnan(number);
    }
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    default:
        return false;
    }
}

QString JsonReply::toText(const char* key) const
{
    if (!m_valid)
        return QString();
    const QJsonValue value = member(m_object, key);
    switch (value.type()) {
    case QJsonValue::String:
        return cutAtNul(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        qint64 whole = 0;
        if (exactWhole(value, &whole))
            return QString::number(whole);
        const double number = value.toDouble();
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
    return m_valid && member(m_object, key).isArray();
}

QList<JsonReply> JsonReply::objects(const char* key) const
{
    QList<JsonReply> result;
    if (!m_valid)
        return result;
    const QJsonValue value = member(m_object, key);
    if (!value.isArray())
        return result;
    const QJsonArray array = value.toArray();
    result.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (element.isObject())
            result.append(JsonReply(element.toObject()));
    }
    return result;
}

JsonReply JsonReply::object(const char* key) const
{
    if (!m_valid)
        return JsonReply();
    const QJsonValue value = member(m_object, key);
    return value.isObject() ? JsonReply(value.toObject()) : JsonReply();
}
