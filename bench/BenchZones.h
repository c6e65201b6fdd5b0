#pragma once

// Runs a benchmark case once with TZ unset (the usual desktop: the zone comes
// from /etc/localtime, and Qt looks at that file before every local-time
// conversion) and once with TZ set, and names the setting for the report.
#include "LocalClock.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

template <typename Case>
void forEachZoneSetting(Case runCase)
{
    for (const bool set : {false, true}) {
        if (set)
            qputenv("TZ", "Asia/Shanghai");
        else
            qunsetenv("TZ");
        tzset();
        LocalClock::zoneChanged();
        runCase(set ? "TZ=Asia/Shanghai" : "TZ unset");
    }
}
