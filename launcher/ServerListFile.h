#pragma once

#include <QByteArray>
#include <QString>

// What the launcher does with the client's server list "SvrConfig.xml": it
// reads the list's version and replaces the whole file with a downloaded one.
namespace ServerListFile {
QString fileName();  // "SvrConfig.xml"

// The text of the first direct child element "version" of the document
// element; empty when there is none. `wellFormed` tells whether `xml` parsed.
QString version(const QByteArray& xml, bool* wellFormed);

// Replaces `target` with the contents of `source`, whole or not at all: on
// any failure `target` keeps its old bytes. The source stays.
bool replace(const QString& source, const QString& target);
}
