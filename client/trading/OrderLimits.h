#pragma once

#include <QString>

// The per-commodity order limits of the commodity list compiled into the
// client (":/MERPCODE.ini", an ini file): group "HAND" holds the most lots
// of one order, group "NUMBER" the most lots that held positions, pending
// opening orders and a new order may add up to; both keyed by commodity
// code. A code the list does not name has both limits 0.
struct OrderLimits
{
    static constexpr const char* kCommodityList = ":/MERPCODE.ini";

    int perOrder = 0;  // "HAND/" + code
    int holding = 0;   // "NUMBER/" + code

    static OrderLimits read(const QString& code, const QString& file = QString::fromLatin1(kCommodityList));
};
