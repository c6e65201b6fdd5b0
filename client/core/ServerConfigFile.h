#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One server set of the login window: display name, trade server, graph
// server and price server.
struct tServerInfo
{
    QString AcName;
    QString Ip;
    int Port = 0;
    QString GraphServer;
    int GraphPort = 0;
    QString PriceServer;
    int PricePort = 0;
};

// The server list "/Config/SvrConfig.xml" in the configuration folder. Under
// the root element (any name): `version` (ignored here), a top-level `Actual`
// with the default entry, and `ActualList` with one `Actual` per server. The
// parser and the writer work on bytes; the login window does the file access.
namespace ServerConfigFile {
// Full path of the file.
QString path();

// Parses the document. Every `ActualList`/`Actual` entry is appended to
// `list` in document order; every top-level `Actual` is applied to `current`
// (AcName, Ip, Port, GraphServer, GraphPort; missing fields keep their value).
// False when the bytes are not well-formed XML; nothing is changed then.
bool parse(const QByteArray& bytes, QList<tServerInfo>& list, tServerInfo& current);

// Replaces, in every top-level `Actual`, the text of Ip, Port, AcName,
// GraphServer and GraphPort with `current`'s (only elements that already hold
// text). Returns the whole document indented by 4 spaces in the encoding its
// XML declaration names, or an empty array when the bytes are not XML or the
// result would not read back as written (the same entries and declaration).
// `acNameReplaced`, when given, tells whether an AcName text was replaced.
QByteArray rewriteCurrent(const QByteArray& bytes, const tServerInfo& current, bool* acNameReplaced = nullptr);
}
