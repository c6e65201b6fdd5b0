/*
 * Fills the four update values in one pass over the root's children. read() reports only whether
 * the XML parsed, so a caller needs usable() as well to learn whether every value is there.
 */
#include "UpdateManifest.h"

#include <QDomDocument>

bool UpdateManifest::read(const QByteArray& xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return false;
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement element = node.toElement();
        const QString tag = element.tagName();
        // An empty element overwrites with an empty string, which usable() then rejects.
        if (tag == QLatin1String("check"))
            check = element.text();
        else if (tag == QLatin1String("setupUrl"))
            setupUrl = element.text();
        else if (tag == QLatin1String("serverVersion"))
            serverVersion = element.text();
        else if (tag == QLatin1String("serverPath"))
            serverPath = element.text();
    }
    return true;
}

bool UpdateManifest::usable() const
{
    return !check.isEmpty() && !setupUrl.isEmpty() && !serverVersion.isEmpty() && !serverPath.isEmpty();
}
