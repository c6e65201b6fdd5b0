#pragma once

#include "KQ_LongLinkInterface.h"
#include "PriceRecordDecoder.h"
#include "PriceRecords.h"
#include "TEVCLIENT_DataTypes.h"

#include <QSharedPointer>

// The client's persistent link to the price server. It cuts the server's
// binary stream into records, keeps the connection's commodity ids, and
// passes each quote to the main window, each live price to the charting
// library and the trading hours to the charts. Parsing and the id table live
// in the link's thread; everything leaves it through queued signals.
class QOrvoClient_PriceInterface : public KQ_LongLinkInterface, private PriceRecordDecoder::Output
{
    Q_OBJECT
public:
    // One frame of a 60 Hz screen, in milliseconds: the link hands the quotes
    // that arrive within a frame of its last hand-off over together.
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
    void priceDecoded(QSharedPointer<tPriceData> quote) override;
    void chartDataDecoded(QSharedPointer<tNewData> data) override;
    void tradingHoursDecoded(int openHalfHours, int spanHalfHours) override;

    PriceRecordDecoder m_decoder;
};
