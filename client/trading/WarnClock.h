#pragma once

#include <QString>

// The alarm setting of one commodity as the price alarm dialog sends it.
struct WarnClock
{
    QString name;               // the commodity's name as the dialog lists it
    double fluctuation = 0.0;   // allowed price move, always a whole number
    QString code;               // commodity code, equal to the map key
    int seconds = 0;            // alarm period current when the setting was saved
};
