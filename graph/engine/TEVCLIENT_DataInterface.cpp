#include "TEVCLIENT_DataInterface.h"

#include "GraphReplyParser.h"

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
