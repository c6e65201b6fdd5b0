#pragma once

#include <QString>

// The reference price of one commodity watched by the price alarm.
struct FirstPrice
{
    float price = 0.0f;         // last price when the reference was taken
    double fluctuation = 0.0;   // allowed move
    QString name;
};
