/*
 * Cuts the body at its first zero byte, parses it and copies each listed object into a newly
 * allocated item.
 */
#include "ProviderListReply.h"

#include "JsonReply.h"

namespace ProviderListReply {
namespace {
const char kList[] = "MList";
const char kId[] = "GMEId";
const char kName[] = "GMEName";
const char kPrice[] = "GMEDPrice";
const char kType[] = "GMEType";
}

bool parse(const QByteArray& body, ProviderItems* items)
{
    const int zero = body.indexOf('\0');
    const JsonReply reply = JsonReply::parse(zero < 0 ? body : body.left(zero));
    if (!reply.isObject())
        return false;
    // Collected apart from the caller's list, which is then replaced as a whole, so items from an
    // earlier reply do not remain.
    ProviderItems read;
    for (const JsonReply& element : reply.objects(kList)) {
        auto item = QSharedPointer<tProviderData>::create();
        item->id = element.toText(kId);
        item->name = element.toText(kName);
        item->price = element.toDouble(kPrice);
        item->type = element.toInt(kType);
        read << item;
    }
    *items = read;
    return true;
}
}
