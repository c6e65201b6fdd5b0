/*
 * Reads the version out of the server list XML and swaps in a downloaded list. Failures come back
 * as an empty string or false, with no message shown here.
 */
#include "ServerListFile.h"

#include "ConfigFolder.h"

#include <QDomDocument>
#include <QFile>

namespace ServerListFile {

QString fileName()
{
    return QStringLiteral("SvrConfig.xml");
}

QString version(const QByteArray& xml, bool* wellFormed)
{
    QDomDocument document;
    *wellFormed = document.setContent(xml);
    if (!*wellFormed)
        return QString();
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement() && node.toElement().tagName() == QLatin1String("version"))
            return node.toElement().text();
    }
    return QString();
}

bool replace(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The source is read completely before the target is touched, so a read error leaves the old
    // list as it was.
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    return ConfigFolder::writeWhole(target, bytes);
}

}
