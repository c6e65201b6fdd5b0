#pragma once

#include "LocalInstant.h"
#include "TevClientGraph_global.h"

#include <QString>

// Candle times as the chart writes them, from the local date and time an
// instant already carries (no date-time object is built).
namespace ChartTimeText {
enum Format {
    HourMinute,      // "hh:mm"
    MonthDayHour,    // "MMdd-hh"
    MonthSlashDay,   // "MM/dd"
    YearSlashMonth,  // "yy/MM"
    MonthDayTime,    // "MMdd hh:mm"
    YearMonthDay,    // "yyyyMMdd"
    YearMonth        // "yyyyMM"
};

// Format of the time axis labels of a time type 0..9.
TEVCLIENT_EXPORT Format axisFormat(int timeType);
// Format of the cross-hair box and the information line of a time type.
TEVCLIENT_EXPORT Format crossFormat(int timeType);
TEVCLIENT_EXPORT QString format(const LocalInstant& time, Format format);
}
