#pragma once

#include "KQ_LongLinkInterface.h"
#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <memory>

class GraphReplyParser;

// The charting library's link to the graph server: it carries the charts'
// history requests and turns the server's replies into one tResponseData
// each, emitted from the link's thread.
class TEVCLIENT_EXPORT TEVCLIENT_DataInterface : public KQ_LongLinkInterface
{
    Q_OBJECT
public:
    // jsonReplies: read the text form of the replies instead of the binary one.
    explicit TEVCLIENT_DataInterface(bool jsonReplies = false);
    ~TEVCLIENT_DataInterface() override;

    // Tells the link to stop; it stays an object until deleted.
    void requestStop() { m_isStop = true; }
    bool isStopRequested() const { return m_isStop.load(); }

signals:
    void signal_ResponseData(QSharedPointer<tResponseData> reply);

protected:
    void onDataReceived(QByteArray& buffer) override;
    void onLoopStart() override;

private:
    const bool m_jsonReplies;
    std::unique_ptr<GraphReplyParser> m_parser;
};
