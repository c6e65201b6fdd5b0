/*
 * Converts between Qt text and GBK bytes through one shared codec lookup, falling back to Latin-1
 * in both directions when Qt offers no GBK codec.
 */
#include "GbkText.h"

#include <QTextCodec>

namespace {
QTextCodec* gbkCodec()
{
    // Looked up once; the codec objects live as long as the process.
    static QTextCodec* const codec = QTextCodec::codecForName("GBK");
    return codec;
}
}

namespace Gbk {

QByteArray fromUnicode(const QString& text)
{
    QTextCodec* codec = gbkCodec();
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

QString toUnicode(const QByteArray& bytes)
{
    return toUnicode(bytes.constData(), bytes.size());
}

QString toUnicode(const char* data, int size)
{
    // Stops a size of -1, which fromLatin1() would take as NUL-terminated text.
    if (size <= 0)
        return QString();
    QTextCodec* codec = gbkCodec();
    return codec ? codec->toUnicode(data, size) : QString::fromLatin1(data, size);
}

}
