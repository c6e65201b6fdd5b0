#include "ServerConfigFile.h"

#include "ConfigFolder.h"

#include <QBuffer>
#include <QDomDocument>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <algorithm>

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

// Walks the document as the login window reads it.
void readDocument(const QDomDocument& document, QList<tServerInfo>& list, tServerInfo& current)
{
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
}

bool sameEntry(const tServerInfo& a, const tServerInfo& b)
{
    return a.AcName == b.AcName && a.Ip == b.Ip && a.Port == b.Port && a.GraphServer == b.GraphServer
        && a.GraphPort == b.GraphPort && a.PriceServer == b.PriceServer && a.PricePort == b.PricePort;
}

bool sameReading(const QDomDocument& a, const QDomDocument& b)
{
    QList<tServerInfo> listA, listB;
    tServerInfo currentA, currentB;
    readDocument(a, listA, currentA);
    readDocument(b, listB, currentB);
    return listA.size() == listB.size() && std::equal(listA.begin(), listA.end(), listB.begin(), sameEntry)
        && sameEntry(currentA, currentB);
}

// The XML declaration, when the document starts with one.
QDomProcessingInstruction declarationOf(const QDomDocument& document)
{
    const QDomNode first = document.firstChild();
    if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == QLatin1String("xml"))
        return first.toProcessingInstruction();
    return QDomProcessingInstruction();
}

// Value of a declaration field, quoted so that the parser reads back exactly it.
QString quotedDeclarationValue(QString value)
{
    value.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    value.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    value.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// The parser hands the declaration on as "version='…' encoding='…'
// standalone='…'" with the values unquoted, so a quote in a value would be
// written back as a broken declaration. It is rewritten with its values
// quoted again; false when it does not have that form.
bool requoteDeclaration(QDomProcessingInstruction& declaration)
{
    static const QRegularExpression form(QStringLiteral(
        "\\Aversion='(.*?)'(?: encoding='(.*?)')?(?: standalone='(yes|no)')?\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(declaration.data());
    if (!match.hasMatch())
        return false;
    QString data = QStringLiteral("version=") + quotedDeclarationValue(match.captured(1));
    if (match.capturedStart(2) >= 0)
        data += QStringLiteral(" encoding=") + quotedDeclarationValue(match.captured(2));
    if (match.capturedStart(3) >= 0)
        data += QStringLiteral(" standalone=") + quotedDeclarationValue(match.captured(3));
    declaration.setData(data);
    return true;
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
    readDocument(document, list, current);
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

    // A declaration the parser took but that has not the usual form (an empty
    // version) is left out: the file is then written as UTF-8 without one.
    QDomProcessingInstruction declaration = declarationOf(document);
    const QString declarationRead = declaration.isNull() ? QString() : declaration.data();
    if (!declaration.isNull() && !requoteDeclaration(declaration)) {
        document.removeChild(declaration);
        declaration = QDomProcessingInstruction();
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

    // Only what reads back as written goes out: the same entries and the same
    // declaration. Anything else (a text the encoding or XML cannot carry)
    // leaves the file as it is rather than have the next start refuse it.
    QDomDocument reread;
    if (!reread.setContent(out, false) || !sameReading(document, reread))
        return QByteArray();
    if (!declaration.isNull()) {
        const QDomProcessingInstruction declarationReread = declarationOf(reread);
        if (declarationReread.isNull() || declarationReread.data() != declarationRead)
            return QByteArray();
    }
    return out;
}
}
