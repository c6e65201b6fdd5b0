#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace Json {
class Value;
}

// The one reader of the replies of the centre's servers. Replies are JSON or
// script object literals; both are parsed as data and never run as script:
// a server, or anyone on the path, must not be able to execute code in the
// client or hang it. What a literal may carry beyond JSON (bare keys,
// single-quoted strings, a trailing comma, hexadecimal numbers) is listed
// in ScriptLiteral.h; comments and any expression are refused.
//
// The conversions are the loose ones every reply parser relies on:
// - a number given as numeric text reads as that number;
// - a missing key, null, or a value that does not convert reads as
//   0, 0.0, false or the empty text;
// - integers are cut toward zero (32-bit results wrap as script numbers do);
// - booleans are true for non-zero numbers, non-empty texts and objects;
// - texts are cut at their first NUL character.
// A text that is not a JSON object gives the empty record, on which every
// accessor returns its empty value; so does a text with bytes that are not
// UTF-8, a number beyond the double range, or nesting deeper than 1024.
// Of a repeated key the last value counts.
//
// Records are cheap to copy: the records taken from one reply share its
// parsed tree.
class JsonReply
{
public:
    JsonReply() = default;

    static JsonReply parse(const QString& text);
    // The same over UTF-8 bytes.
    static JsonReply parse(const QByteArray& utf8);

    bool isObject() const { return m_object != nullptr; }
    bool contains(const char* key) const;

    int toInt(const char* key) const;
    unsigned toUInt(const char* key) const;
    qint64 toInt64(const char* key) const;
    double toDouble(const char* key) const;
    bool toBool(const char* key) const;
    QString toText(const char* key) const;

    bool isArray(const char* key) const;
    // The elements of an array that are objects, in order; others are skipped.
    // Empty when the key is missing or not an array.
    QList<JsonReply> objects(const char* key) const;
    // The member object, or the empty record when it is missing or no object.
    JsonReply object(const char* key) const;

private:
    JsonReply(std::shared_ptr<const Json::Value> root, const Json::Value* object)
        : m_root(std::move(root)), m_object(object) {}

    const Json::Value* member(const char* key) const;

    std::shared_ptr<const Json::Value> m_root;  // keeps the tree alive
    const Json::Value* m_object = nullptr;      // an object in m_root; null for the empty record
};
