#include "TEVCLIENT_DataInterface.h"

#include "GraphReplyParser.h"

#include <algorithm>
#include <atomic>

namespace {
// Read in the links' threads, set from the GUI thread (tests only).
std::atomic<int> g_firstSecs{GraphLinkBackoff().firstSecs};
std::atomic<int> g_capSecs{GraphLinkBackoff().capSecs};
}

int GraphLinkBackoff::delaySecs(int failures) const
{
    const int first = std::max(0, firstSecs);
    const int cap = std::max(first, capSecs);
    int delay = first;
    for (int i = 1; i < failures && delay > 0 && delay < cap; ++i)
        delay = delay > cap / 2 ? cap : delay * 2;
    return std::min(delay, cap);
}

GraphLinkBackoff TEVCLIENT_DataInterface::backoff()
{
    return GraphLinkBackoff{g_firstSecs.load(), g_capSecs.load()};
}

void TEVCLIENT_DataInterface::setBackoff(const GraphLinkBackoff& backoff)
{
    g_firstSecs = backoff.firstSecs;
    g_capSecs = backoff.capSecs;
}

TEVCLIENT_DataInterface::TEVCLIENT_DataInterface(bool jsonReplies)
    : KQ_LongLinkInterface(nullptr)
    , m_jsonReplies(jsonReplies)
    , m_parser(new GraphReplyParser)
{
    qRegisterMetaType<QSharedPointer<tNewData>>("QSharedPointer<tNewData>");
    qRegisterMetaType<QSharedPointer<tResponseData>>("QSharedPointer<tResponseData>");
}

TEVCLIENT_DataInterface::~TEVCLIENT_DataInterface()
{
    // The thread parses with members of this class: it ends before they go.
    m_isStop = true;
    wait();
}

void TEVCLIENT_DataInterface::onLoopStart()
{
    // A reply cut by the lost connection is not finished on the new one.
    m_parser->reset();
}

int TEVCLIENT_DataInterface::reconnectDelaySecs(int failures) const
{
    return backoff().delaySecs(failures);
}

void TEVCLIENT_DataInterface::onDataReceived(QByteArray& buffer)
{
    QList<QSharedPointer<tResponseData>> done;
    if (m_jsonReplies) {
        parseGraphTextReplies(buffer, done);
    } else if (!m_parser->parse(buffer, done)) {
        m_error = 1;  // the link starts a fresh connection
    }
    for (const QSharedPointer<tResponseData>& reply : done)
        emit signal_ResponseData(reply);
}
