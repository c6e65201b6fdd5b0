// Figures for the trade link's text formats: request envelopes written per
// second, and account replies read per second.
#include "GbkText.h"
#include "JsonReply.h"
#include "JsonText.h"
#include "QOrvoClient_Request.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstdio>

namespace {

class OrderRequest : public QOrvoClient_Request
{
public:
    OrderRequest() : QOrvoClient_Request(QStringLiteral("add_order"), QStringLiteral("data")) {}
    QString bodyText() const override
    {
        // The tree is built anew on each call, so its cost belongs to any time measured around the
        // call.
        Json::Value body;
        body["user"] = 1234;
        body["mmcode"] = "AG100";
        body["Isbuy"] = 1;
        body["number"] = 5;
        body["price"] = 4321.5;
        body["modetype"] = 0;
        body["clidoid"] = "pc";
        return Gbk::toUnicode(JsonText::write(body));
    }
};

// The positions alternate Isbuy 0 and 1 and rise in price by 1.0 from 4000.0. With positions = 0
// the reply has no positionlist member at all, since the first append creates it.
QString accountReply(int positions)
{
    Json::Value reply;
    reply["user"] = 1234;
    reply["price"] = 1000000.25;
    for (int i = 0; i < positions; ++i) {
        Json::Value p;
        p["id"] = i;
        p["Isbuy"] = i % 2;
        p["mmcode"] = "AG100";
        p["price"] = 4000.0 + i;
        p["number"] = 3;
        p["loss"] = 0.0;
        p["time"] = "2024-01-02 09:30:00";
        reply["positionlist"].append(p);
    }
    return Gbk::toUnicode(JsonText::write(reply));
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Keeps debug messages of the default category from being written during the timed loops.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    const int envelopes = 20000;
    OrderRequest request;
    QElapsedTimer timer;
    timer.start();
    // The summed lengths are printed below, so the text built in each turn is really used.
    qint64 total = 0;
    for (int i = 0; i < envelopes; ++i)
        total += request.toString().size();
    const double envelopeMs = timer.nsecsElapsed() / 1e6;
    // Milliseconds times 1000 over the count: 100 ms for 20 000 envelopes is 5.0 us each.
    std::printf("request envelopes: %d in %.1f ms (%.1f us each, %lld chars)\n", envelopes, envelopeMs,
                envelopeMs * 1000.0 / envelopes, static_cast<long long>(total));

    // Built once before the timer restarts, so only reading is timed.
    const QString text = accountReply(500);
    const int replies = 200;
    timer.restart();
    int seen = 0;
    // Each turn parses the whole text again. When every position is found, seen ends at 200 * 500
    // = 100 000, so a smaller printed count shows records that were not read.
    for (int i = 0; i < replies; ++i)
        seen += JsonReply::parse(text).objects("positionlist").size();
    const double replyMs = timer.nsecsElapsed() / 1e6;
    std::printf("account replies (500 positions, %d bytes): %d in %.1f ms (%.2f ms each, %d records)\n",
                text.size(), replies, replyMs, replyMs / replies, seen);
    return 0;
}
