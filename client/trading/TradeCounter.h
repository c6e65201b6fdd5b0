#pragma once

#include <QMap>
#include <QString>

// Keeps the day's count of opening orders per commodity for the order entry
// rules. The static counts are kept current as cancellations succeed; a
// commodity is counted only once its count has been fetched.
class _TradeCounter
{
public:
    // A successful cancel of the open order with this id: lowers the count of
    // the order's commodity by one. An id not in g_orderList, or a commodity
    // without a count, changes nothing.
    static void whenCancel(unsigned int orderId);

    // The day's counts per commodity code.
    static QMap<QString, int>& dayOrderCounts();
};
