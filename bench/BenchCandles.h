#pragma once

// The candles the chart benchmarks draw: one a minute from 2024-03-05 09:00,
// on a wave with noise-like wiggles, so no running window sees flat prices.
#include "LocalInstant.h"
#include "TEVCLIENT_DataAtom.h"

#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <algorithm>
#include <cmath>

inline QList<QSharedPointer<tAtom>> waveCandles(int count)
{
    QList<QSharedPointer<tAtom>> atoms;
    const LocalInstant start = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    int volume = 0;
    for (int i = 0; i < count; ++i) {
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = start.addSecs(60LL * i);
        const double base = 4000 + 80 * std::sin(i / 40.0) + 7 * std::sin(i * 1.7);
        atom->firstPrice = base + 3 * std::sin(i * 2.3);
        atom->lastPrice = base + 3 * std::cos(i * 1.1);
        atom->maxPrice = std::max(atom->firstPrice, atom->lastPrice) + 1.5 + (i % 5) * 0.3;
        atom->minPrice = std::min(atom->firstPrice, atom->lastPrice) - 1.5 - (i % 7) * 0.2;
        volume += 20 + (i * 53) % 90;
        atom->volume = volume;
        atoms << atom;
    }
    return atoms;
}
