#include "QOrvoClient_NumDataCache.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"

namespace {
// Bit 0 of a quote's flags: the cache has counted this quote record.
constexpr quint32 kCountedMark = 0x1;

void countTick(const tPriceData& quote, tNumData& record)
{
    const qint32 volume = quote.volume;
    // A baseline of 0 or less is none (a negative volume from the wire must
    // not become one); the growth is taken in 64 bits.
    if (record.lastVolume > 0 && record.lastVolume < volume) {
        tNumTick tick;
        tick.time = quote.time;
        tick.price = double(quote.lastPrice);
        tick.volume = qint64(volume) - qint64(record.lastVolume);
        tick.direction = PriceDirection::of(quote.flags);
        record.ticks.append(tick);
    }
    record.lastVolume = volume;
}
}

void TickRing::append(const tNumTick& tick)
{
    ++m_appended;
    if (m_count < kCapacity) {
        m_ticks[size_t((m_oldest + m_count) % kCapacity)] = tick;
        ++m_count;
        return;
    }
    m_ticks[size_t(m_oldest)] = tick;
    m_oldest = (m_oldest + 1) % kCapacity;
}

QOrvoClient_NumDataCache::QOrvoClient_NumDataCache(QObject* parent)
    : QObject(parent)
{
    if (g_mainWindow) {
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_Relogin, this, &QOrvoClient_NumDataCache::slot_ClearData);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_QuoteStored, this,
                &QOrvoClient_NumDataCache::countQuote);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_UpdatePriceData, this,
                &QOrvoClient_NumDataCache::slot_UpdateData);
    }
}

void QOrvoClient_NumDataCache::countQuote(const QSharedPointer<tPriceData>& quote)
{
    // Only the quote's own commodity is touched, however many there are.
    if (!g_mainWindow || g_mainWindow->m_userId == 0 || !quote || (quote->flags & kCountedMark))
        return;
    quote->flags |= kCountedMark;
    auto found = m_dataMap.find(quote->code);
    if (found == m_dataMap.end())
        found = m_dataMap.insert(quote->code, QSharedPointer<tNumData>::create());
    countTick(*quote, *found.value());
}

void QOrvoClient_NumDataCache::slot_UpdateData()
{
    // Each quote was counted as it was stored; the readers look again (a
    // new quote, or another commodity chosen on the board).
    if (!g_mainWindow || g_mainWindow->m_userId == 0)
        return;
    emit signal_DataChanged();
}

void QOrvoClient_NumDataCache::slot_ClearData()
{
    m_dataMap = {};
    emit signal_DataChanged();
}
