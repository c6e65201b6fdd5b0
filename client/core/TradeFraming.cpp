/*
 * Splits a growing byte buffer at its separators and decodes the pieces between them. The callback
 * overload does the scanning and the list overload gathers what it hands over. An unfinished tail
 * stays in the buffer, so a caller can append bytes as they arrive and call again.
 */
#include "TradeFraming.h"

#include "GbkText.h"

#include <cstring>

namespace TradeFraming {

namespace {
// Position of the first separator at or after from, or -1.
int findSeparator(const char* data, int size, int from)
{
    const char* end = data + size;
    const char* p = data + from;
    while (end - p >= kSeparatorSize) {
        // The search stops three bytes short of the end so that p[1] to p[3] stay inside the data:
        // with 6 bytes left, only the first 3 are searched.
        p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p - (kSeparatorSize - 1))));
        if (!p)
            return -1;
        if (p[1] == '\n' && p[2] == '\r' && p[3] == '\n')
            return static_cast<int>(p - data);
        ++p;
    }
    return -1;
}
}

int takeReplies(QByteArray& buffer, const std::function<void(const QString&)>& onReply)
{
    // This pointer is used until the loop ends, so onReply must not change the buffer.
    const char* data = buffer.constData();
    const int size = buffer.size();
    int start = 0;
    int count = 0;
    for (;;) {
        const int at = findSeparator(data, size, start);
        if (at < 0)
            break;
        const int length = at - start;
        if (length > 0) {
            const void* nul = std::memchr(data + start, '\0', static_cast<size_t>(length));
            const int textLength = nul ? static_cast<int>(static_cast<const char*>(nul) - (data + start)) : length;
            onReply(Gbk::toUnicode(data + start, textLength));
            ++count;
        }
        start = at + kSeparatorSize;
    }
    if (start > 0)
        buffer.remove(0, start);
    return count;
}

QStringList takeReplies(QByteArray& buffer)
{
    QStringList texts;
    takeReplies(buffer, [&texts](const QString& text) { texts << text; });
    return texts;
}

}
