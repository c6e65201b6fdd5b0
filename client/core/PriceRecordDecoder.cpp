/*
 * Acts as the sink of parsePriceRecords: decode() passes itself in, and the callbacks run before
 * it returns, turning each record into output calls. Id records fill m_codes, which quote() needs
 * to find a code, so an id must be announced before its quotes. That table lasts from one decode
 * call to the next.
 */
#include "PriceRecordDecoder.h"

#include "GbkText.h"
#include "TEVCLIENT_DataManager.h"

PriceRecordDecoder::PriceRecordDecoder(Output& output)
    : m_output(output)
{
}

bool PriceRecordDecoder::decode(QByteArray& buffer)
{
    m_times = LocalInstantMaker();  // offsets are looked up afresh for every call
    const PriceParseResult result = parsePriceRecords(buffer.constData(), buffer.size(), *this);
    // The parsed prefix leaves the buffer in one move, not record by record.
    if (result.consumed > 0)
        buffer.remove(0, result.consumed);
    // Whole records ahead of an unknown one have been reported and removed by now, even when this
    // returns false.
    return !result.badType;
}

void PriceRecordDecoder::commodityId(quint16 id, const char* code, int length)
{
    // An id announced again takes its new code from the next quote on.
    m_codes.insert(id, Gbk::toUnicode(code, length));
}

void PriceRecordDecoder::quote(const PriceQuoteRecord& record)
{
    const auto found = m_codes.constFind(record.id);
    if (found == m_codes.constEnd())
        return;

    auto price = QSharedPointer<tPriceData>::create();
    tPriceData& p = *price;
    p.code = found.value();
    p.lastPrice = record.last;
    p.highPrice = record.high;
    p.lowPrice = record.low;
    p.openPrice = record.open;
    p.preClosePrice = record.preClose;
    p.volume = record.volume;
    p.turnover = record.turnover;
    p.bidVolume1 = record.bidVolume[0];
    p.bidPrice1 = record.bidPrice[0];
    p.bidVolume2 = record.bidVolume[1];
    p.bidPrice2 = record.bidPrice[1];
    p.bidVolume3 = record.bidVolume[2];
    p.bidPrice3 = record.bidPrice[2];
    p.askVolume1 = record.askVolume[0];
    p.askPrice1 = record.askPrice[0];
    p.askVolume2 = record.askVolume[1];
    p.askPrice2 = record.askPrice[1];
    p.askVolume3 = record.askVolume[2];
    p.askPrice3 = record.askPrice[2];
    p.time = TEVCLIENT_DataManager::serverTime(record.seconds, m_times);
    // The direction bits start as unchanged, since the previous quote needed for the comparison is
    // not kept here.
    p.flags = 0;

    auto chart = QSharedPointer<tNewData>::create();
    tNewData& c = *chart;
    c.code = p.code;
    c.text = m_names.value(p.code);
    c.volume = record.volume;
    c.time = p.time;
    c.price = double(record.last);
    // A volume of 0 or less gives 0 instead of a division by zero; turnover 5000 with volume 20
    // gives 250.
    c.average = record.volume < 1 ? 0.0 : double(record.turnover) / double(record.volume);

    m_output.priceDecoded(std::move(price));
    m_output.chartDataDecoded(std::move(chart));
}

void PriceRecordDecoder::tradingHours(qint32 openSeconds, qint32 closeSeconds)
{
    const TradingHalfHours hours = tradingHalfHours(openSeconds, closeSeconds);
    m_output.tradingHoursDecoded(hours.open, hours.span);
}
