#pragma once

#include <QString>

// The alarm setting of one commodity as the price alarm dialog sends it.
struct WarnClock
{
    QString name;
    double fluctuation = 0.0;  // allowed price move, set from a whole number
    QString text;
    int value = 0;
};
