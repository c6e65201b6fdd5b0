#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The replies of the centre's announcement service, read as data (JSON or a
// script object literal, through JsonReply).
namespace AnnouncementReplies {
// One announcement of the list: its id and title.
struct Entry
{
    int id = 0;
    QString title;
};

// The list reply: an object whose "AfficeList" is an array of objects with
// "acid" and "actitle"; elements that are no objects are skipped. False
// (list untouched) when the body is no readable object or "AfficeList" no array.
bool parseList(const QByteArray& body, QList<Entry>* entries);

// One announcement's text and edit time.
struct Content
{
    QString text;
    QString editTime;
};

// The content reply: a readable object's "acbody" and "acedittime". A body
// that is no readable object is searched for the markers `acbody:"` and
// `acedittime:"`, each value running to the next double quote (or the end);
// a missing marker gives an empty value.
Content parseContent(const QByteArray& body);
}
