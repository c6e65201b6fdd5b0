#pragma once

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

// One goods item listed on the centre's web server for supply or purchase.
struct tProviderData
{
    QString id;  // the goods id as the server sent it
    QString name;
    double price = 0.0;
    int type = 0;  // 0 offered (supply list), 1 wanted (purchase list)
};
using ProviderItems = QList<QSharedPointer<tProviderData>>;

// The web server's goods list: a JSON object (UTF-8) whose "MList" array
// holds one object per item with "GMEId", "GMEName", "GMEDPrice" and
// "GMEType". Read as data, never run.
namespace ProviderListReply {
// The items of the body (read up to its first zero byte), in array order;
// elements that are not objects are skipped. A readable reply without an
// "MList" array lists nothing (empty items). False, with `items` untouched,
// when the body is no readable object at all.
bool parse(const QByteArray& body, ProviderItems* items);
}
