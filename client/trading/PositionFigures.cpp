/*
 * Computes a position row's market value and profit; the profit and the refreshed value take
 * prices through cents first.
 */
#include "PositionFigures.h"

#include <cmath>

namespace PositionFigures {

double cents(double price)
{
    return std::trunc(price * 100.0 + 0.5);
}

double marketValue(double last, int lots, int amount)
{
    return last * double(lots) * double(amount);
}

double marketValueInCents(double last, int lots, int amount)
{
    // With last 3.456, 10 lots and amount 100 this gives 3460, where marketValue gives 3456.
    return double(lots) * double(amount) * cents(last) / 100.0;
}

double profit(bool isBuy, double price, double last, int lots, int amount)
{
    const double difference = isBuy ? cents(last) - cents(price) : cents(price) - cents(last);
    return double(amount) * double(lots) * difference / 100.0;
}

}
