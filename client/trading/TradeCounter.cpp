#include "TradeCounter.h"

#include "ClientGlobals.h"

#include <QDebug>

QMap<QString, int>& _TradeCounter::dayOrderCounts()
{
    static QMap<QString, int> counts;
    return counts;
}

void _TradeCounter::whenCancel(unsigned int orderId)
{
    for (const COrderDTO& order : qAsConst(g_orderList)) {
        // Order ids travel as 32-bit integers; compare their unsigned form.
        if (static_cast<unsigned int>(order.id) != orderId)
            continue;
        QMap<QString, int>& counts = dayOrderCounts();
        auto it = counts.find(order.mmcode);
        if (it != counts.end()) {
            --it.value();
            qDebug() << "_TradeCounter::whenCancel" << it.value();
        }
        return;
    }
}
