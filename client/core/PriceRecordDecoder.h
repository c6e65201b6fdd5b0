#pragma once

#include "PriceRecordParser.h"
#include "PriceRecords.h"
#include "TEVCLIENT_DataTypes.h"

#include <QByteArray>
#include <QHash>
#include <QSharedPointer>
#include <QString>

// Turns the price server's records into quotes for the client and live
// prices for the charts. Keeps the table from the connection's commodity ids
// to their codes; quotes for ids the table lacks are dropped.
class PriceRecordDecoder : private PriceRecordSink
{
public:
    // Where the decoded records go, in stream order.
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual void priceDecoded(QSharedPointer<tPriceData> quote) = 0;
        virtual void chartDataDecoded(QSharedPointer<tNewData> data) = 0;
        virtual void tradingHoursDecoded(int openHalfHours, int spanHalfHours) = 0;
    };

    explicit PriceRecordDecoder(Output& output);

    // Decodes the whole records at the front of the buffer and removes them.
    // A partial record stays for the next call. Returns false when a record
    // of unknown type stops decoding; its bytes and all after it stay.
    bool decode(QByteArray& buffer);

    // The commodity list's names by code, given to the charts' live prices.
    // Set before the link's thread starts; never changed while it runs.
    void setNames(const QHash<QString, QString>& names) { m_names = names; }

    // Forgets every id (a new connection announces them again).
    void clearIds() { m_codes.clear(); }
    int idCount() const { return m_codes.size(); }
    QString codeOf(quint16 id) const { return m_codes.value(id); }

private:
    void commodityId(quint16 id, const char* code, int length) override;
    void quote(const PriceQuoteRecord& record) override;
    void tradingHours(qint32 openSeconds, qint32 closeSeconds) override;

    Output& m_output;
    QHash<int, QString> m_codes;
    QHash<QString, QString> m_names;
    // Finds the local offsets of one decode call's quote times.
    LocalInstantMaker m_times;
};
