#pragma once

// The candles the indicator tests share: 120 bars around 4 000 of a rising
// trend, a flat stretch, a gap down-trend, a candle that closes at zero and
// a recovery, one hour apart. The prices are not binary fractions, so the
// running sums round.
#include "TEVCLIENT_DataTypes.h"

#include <QMap>
#include <QSharedPointer>
#include <QVector>
#include <algorithm>

namespace IndicatorFixture {

const int kBars = 120;
const int kFlatFirst = 40;  // bars 40 .. 69 are flat at 4031.3
const int kFlatLast = 69;
const int kZeroClose = 100;

inline QSharedPointer<tAtom> candle(int k, double open, double close, double high, double low)
{
    auto atom = QSharedPointer<tAtom>::create();
    atom->firstPrice = open;
    atom->lastPrice = close;
    atom->maxPrice = high;
    atom->minPrice = low;
    atom->volume = 100 + k;
    atom->time = LocalInstant::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC).addSecs(3600 * k));
    return atom;
}

inline QVector<QSharedPointer<tAtom>> bars()
{
    QVector<QSharedPointer<tAtom>> result;
    for (int k = 0; k < kBars; ++k) {
        double open;
        double close;
        double high;
        double low;
        if (k < kFlatFirst) {
            close = 4000.1 + 0.7 * k + ((k % 3) - 1) * 0.3;
            open = close - ((k % 2) ? 0.8 : -0.6);
            high = std::max(open, close) + 0.4;
            low = std::min(open, close) - 0.3;
        } else if (k <= kFlatLast) {
            open = close = high = low = 4031.3;
        } else if (k < kZeroClose) {
            close = 4050 - 0.9 * (k - 70) + ((k % 4) == 0 ? 0.7 : 0.0);
            open = close + ((k % 2) ? 1.1 : -0.5);
            high = std::max(open, close) + 0.25;
            low = std::min(open, close) - 0.45;
        } else if (k == kZeroClose) {
            open = 3;
            high = 3;
            close = 0;
            low = 0;
        } else {
            close = 4010 + 1.3 * (k - 101);
            open = close - 0.9;
            high = close + 0.2;
            low = open - 0.6;
        }
        result.append(candle(k, open, close, high, low));
    }
    return result;
}

// The bars split into W warm-up candles and the visible rest, with the
// visible candles' screen indices set.
struct Window
{
    QVector<QSharedPointer<tAtom>> warmUp;
    QVector<QSharedPointer<tAtom>> visible;
    QMap<decltype(tAtom::time), QSharedPointer<tAtom>> history;
};

inline Window split(const QVector<QSharedPointer<tAtom>>& all, int warmUp)
{
    Window window;
    for (int k = 0; k < all.size(); ++k) {
        if (k < warmUp) {
            window.warmUp.append(all[k]);
        } else {
            all[k]->screenIndex = qint16(k - warmUp);
            window.visible.append(all[k]);
        }
        window.history.insert(all[k]->time, all[k]);
    }
    return window;
}

}
