/*
 * Reads announcement replies through JsonReply into plain structs. The list reply must parse as an
 * object holding the array, while a content reply that is no object falls back to a plain text
 * search.
 */
#include "AnnouncementReplies.h"

#include "JsonReply.h"

namespace AnnouncementReplies {
namespace {
const char kListKey[] = "AfficeList";
const char kIdKey[] = "acid";
const char kTitleKey[] = "actitle";
const char kBodyKey[] = "acbody";
const char kEditTimeKey[] = "acedittime";

// The text after `key:"` up to the next double quote, or to the end when
// none follows; empty when the marker is missing.
QString markedValue(const QString& body, const char* key)
{
    const QString marker = QLatin1String(key) + QLatin1String(":\"");
    const int at = body.indexOf(marker);
    if (at < 0)
        return QString();
    const int start = at + marker.size();
    const int end = body.indexOf(QLatin1Char('"'), start);
    // In {acbody:"Hi"} the marker is 8 characters found at 1, so start is 9, end is 11 and two
    // characters are taken; a length of -1 takes the rest.
    return body.mid(start, end < 0 ? -1 : end - start);
}
}

bool parseList(const QByteArray& body, QList<Entry>* entries)
{
    const JsonReply reply = JsonReply::parse(body);
    if (!reply.isArray(kListKey))
        return false;
    // Cleared only after the check above, so a rejected reply cannot empty the caller's list.
    entries->clear();
    const QList<JsonReply> items = reply.objects(kListKey);
    entries->reserve(items.size());
    for (const JsonReply& item : items)
        entries->append({item.toInt(kIdKey), item.toText(kTitleKey)});
    return true;
}

Content parseContent(const QByteArray& body)
{
    const JsonReply reply = JsonReply::parse(body);
    if (reply.isObject())
        return {reply.toText(kBodyKey), reply.toText(kEditTimeKey)};
    const QString text = QString::fromUtf8(body);
    return {markedValue(text, kBodyKey), markedValue(text, kEditTimeKey)};
}
}
