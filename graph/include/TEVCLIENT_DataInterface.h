#pragma once

#include "KQ_LongLinkInterface.h"
#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <memory>

class GraphReplyParser;

// How long the graph link waits before connecting again. A link that went
// down normally waits the first delay; each failed attempt in a row (a server
// that cannot be reached, or one whose bytes cannot be read) doubles the wait
// up to the cap, so a broken server is not asked for history every few
// seconds for ever.
struct TEVCLIENT_EXPORT GraphLinkBackoff
{
    int firstSecs = 5;
    int capSecs = 60;

    // The count-down after `failures` failed attempts in a row.
    int delaySecs(int failures) const;
};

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

    // One back-off for every graph link of the process (tests shorten it).
    static GraphLinkBackoff backoff();
    static void setBackoff(const GraphLinkBackoff& backoff);

signals:
    void signal_ResponseData(QSharedPointer<tResponseData> reply);

protected:
    void onDataReceived(QByteArray& buffer) override;
    void onLoopStart() override;
    int reconnectDelaySecs(int failures) const override;

private:
    const bool m_jsonReplies;
    std::unique_ptr<GraphReplyParser> m_parser;
};
