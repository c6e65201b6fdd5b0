#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One live price for the charts, as the client's price link builds it.
struct tNewData
{
    QString code;          // commodity code
    QString text;          // name text (the price link leaves it empty)
    qint32 volume = 0;     // the day's cumulative volume
    QDateTime time;        // time of the quote
    double price = 0.0;    // last price
    double average = 0.0;  // average price of the day (turnover / volume)
};

Q_DECLARE_METATYPE(QSharedPointer<tNewData>)
Q_DECLARE_METATYPE(QSharedPointer<QString>)
