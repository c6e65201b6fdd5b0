// Quotes from the price link: the latest-price map and the views.
#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"

namespace {

// 1 when the price rose, 0 when it stayed, -1 otherwise (a fall, or a price
// that is not a number on either side).
int directionAgainst(float previous, float current)
{
    if (current == previous)
        return 0;
    if (current > previous)
        return 1;
    return -1;
}

}

void QOrvoClient_MainWindow::slot_PriceDataFromPrice(QSharedPointer<tPriceData> quote)
{
    // Quotes still queued from a price link that has since been deleted (a
    // null sender) or replaced belong to an earlier login.
    if (!isPriceLink(sender()))
        return;
    applyQuote(quote);
}

void QOrvoClient_MainWindow::applyQuote(const QSharedPointer<tPriceData>& quote)
{
    if (!quote)
        return;

    auto found = g_priceMap.find(quote->code);
    int direction = 0;
    if (found != g_priceMap.end() && found.value())
        direction = directionAgainst(found.value()->lastPrice, quote->lastPrice);
    quote->flags = PriceDirection::with(quote->flags, direction);

    if (found != g_priceMap.end())
        found.value() = quote;
    else
        g_priceMap.insert(quote->code, quote);

    emit signal_bankRollChange(g_bankRoll);
    emit signal_positionListChange(g_positionList);
    emit signal_orderListChange(g_orderList);
    emit signal_QuoteStored(quote);
    emit signal_UpdatePriceData();
}
