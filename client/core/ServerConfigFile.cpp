#include "ServerConfigFile.h"

#include "ConfigFolder.h"

#include <QBuffer>
#include <QDomDocument>
#include <QTextCodec>
#include <QTextStream>

namespace ServerConfigFile {
namespace {
const QString kList = QStringLiteral("ActualList");
const QString kEntry = QStringLiteral("Actual");
const QString kAcName = QStringLiteral("AcName");
const QString kIp = QStringLiteral("Ip");
const QString kPort = QStringLiteral("Port");
const QString kGraphServer = QStringLiteral("GraphServer");
const QString kGraphPort = QStringLiteral("GraphPort");
const QString kPriceServer = QStringLiteral("PriceServer");
const QString kPricePort = QStringLiteral("PricePort");

// Base-10 number; 0 when the text is not one.
int portValue(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// Assigns the fields of one entry element; `withPrice` also takes the price server.
void readEntry(const QDomElement& entry, tServerInfo& info, bool withPrice)
{
    for (QDomElement field = entry.firstChildElement(); !field.isNull(); field = field.nextSiblingElement()) {
        const QString tag = field.tagName();
        if (tag == kIp)
            info.Ip = field.text();
        else if (tag == kPort)
            info.Port = portValue(field.text());
        else if (tag == kAcName)
            info.AcName = field.text();
        else if (tag == kGraphServer)
            info.GraphServer = field.text();
        else if (tag == kGraphPort)
            info.GraphPort = portValue(field.text());
        else if (withPrice && tag == kPriceServer)
            info.PriceServer = field.text();
        else if (withPrice && tag == kPricePort)
            info.PricePort = portValue(field.text());
    }
}

bool replaceText(QDomElement& field, const QString& text)
{
    QDomNode child = field.firstChild();
    if (child.isNull() || !child.isText())
        return false;  // an empty element stays empty
    child.setNodeValue(text);
    return true;
}
}

QString path()
{
    return ConfigFolder::root() + QStringLiteral("/Config/SvrConfig.xml");
}

bool parse(const QByteArray& bytes, QList<tServerInfo>& list, tServerInfo& current)
{
    QDomDocument document;
    if (!document.setContent(bytes, false))
        return false;

    const QDomElement root = document.documentElement();
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == kList) {
            for (QDomElement entry = child.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
                if (entry.tagName() != kEntry)
                    continue;
                tServerInfo info;
                readEntry(entry, info, true);
                list.append(info);
            }
        } else if (child.tagName() == kEntry) {
            readEntry(child, current, false);
        }
    }
    return true;
}

QByteArray rewriteCurrent(const QByteArray& bytes, const tServerInfo& current, bool* acNameReplaced)
{
    if (acNameReplaced)
        *acNameReplaced = false;
    QDomDocument document;
    if (!document.setContent(bytes, false))
        return QByteArray();

    const QDomElement root = document.documentElement();
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() != kEntry)
            continue;
        for (QDomElement field = child.firstChildElement(); !field.isNull(); field = field.nextSiblingElement()) {
            const QString tag = field.tagName();
            if (tag == kIp)
                replaceText(field, current.Ip);
            else if (tag == kPort)
                replaceText(field, QString::number(current.Port));
            else if (tag == kAcName) {
                if (replaceText(field, current.AcName) && acNameReplaced)
                    *acNameReplaced = true;
            } else if (tag == kGraphServer)
                replaceText(field, current.GraphServer);
            else if (tag == kGraphPort)
                replaceText(field, QString::number(current.GraphPort));
        }
    }

    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    // Without a declaration the document is written as UTF-8; a declaration
    // that names an encoding sets the stream's codec while saving.
    stream.setCodec("UTF-8");
    document.save(stream, 4, QDomNode::EncodingFromDocument);
    stream.flush();
    return out;
}
}
