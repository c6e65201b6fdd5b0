#pragma once

#include "KQ_LongLinkInterface.h"
#include "PriceRecordDecoder.h"
#include "PriceRecords.h"
#include "TEVCLIENT_DataTypes.h"

#include <QPointer>
#include <QSharedPointer>
#include <QVector>

class TEVCLIENT_DataManager;

// The client's persistent link to the price server. It cuts the server's
// binary stream into records, keeps the connection's commodity ids, and
// passes each quote to the main window, each live price to the charting
// library and the trading hours to the charts. Parsing and the id table live
// in the link's thread. What one hand-off of bytes decodes to leaves that
// thread in one queued call, which emits the signals in order in the thread
// the link object lives in (the GUI thread): the GUI thread then wakes once
// a hand-off, not once a quote, and takes every quote of it in one pass.
class QOrvoClient_PriceInterface : public KQ_LongLinkInterface, private PriceRecordDecoder::Output
{
    Q_OBJECT
public:
    // The views' frame, in milliseconds: one frame of a 60 Hz screen. The
    // link hands the quotes that arrive within a frame of its last hand-off
    // over together, so every quote reaches the views at most a frame after
    // it arrived, and the views that follow the quotes (the board, the order
    // book and the account line) repaint once per hand-off.
    static constexpr int kFrameMs = 16;

    explicit QOrvoClient_PriceInterface(QObject* parent);
    ~QOrvoClient_PriceInterface() override;

    // The commodity names the charts show; call before the link starts.
    void setCommodityNames(const QHash<QString, QString>& names) { m_decoder.setNames(names); }

signals:
    void signal_DataError();
    void signal_PriceData(QSharedPointer<tPriceData> quote);
    void signal_toGraphData(QSharedPointer<tNewData> data);
    void signal_OpenCloseTime(int openHalfHours, int spanHalfHours);

protected:
    void onDataReceived(QByteArray& buffer) override;
    // Every connection announces its ids afresh.
    void onLoopStart() override;

private:
    // One output of the decoder, kept until its hand-off has been decoded.
    struct Decoded
    {
        enum Kind { Price, Chart, Hours } kind = Price;
        QSharedPointer<tPriceData> quote;
        QSharedPointer<tNewData> data;
        int openHalfHours = 0;
        int spanHalfHours = 0;
    };

    // Emits a hand-off's outputs in the order they were decoded.
    void emitDecoded(const QVector<Decoded>& outputs);

    void priceDecoded(QSharedPointer<tPriceData> quote) override;
    void chartDataDecoded(QSharedPointer<tNewData> data) override;
    void tradingHoursDecoded(int openHalfHours, int spanHalfHours) override;

    PriceRecordDecoder m_decoder;
    QVector<Decoded> m_decoded;  // link thread: the outputs of the current hand-off
    // GUI thread: the charts' data manager the chart prices go to, told where each hand-over ends.
    QPointer<TEVCLIENT_DataManager> m_charts;
};
