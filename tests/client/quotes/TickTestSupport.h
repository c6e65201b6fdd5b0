#pragma once

// Shared by the tick views' tests: quotes stored in the latest-price map the
// way the main window stores them, with a chosen direction in the flags.
#include "BoardTestSupport.h"
#include "QOrvoClient_NumDataCache.h"

// Stores a new quote record of code and tells the views, as a quote arrival does.
inline void deliverQuote(QOrvoClient_MainWindow* main, const QString& code, qint32 volume, float last,
                         int direction, const QTime& time = QTime(10, 15, 3))
{
    auto q = quoteOf(code, last, 12.0f, volume);
    q->flags = PriceDirection::with(0, direction);
    q->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 6, 3), time));
    g_priceMap.insert(code, q);
    emit main->signal_QuoteStored(q);
    emit main->signal_UpdatePriceData();
}
