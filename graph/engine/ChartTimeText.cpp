/*
 * Picks a text format for a time type and writes an instant in it as a few digits and separators.
 * axisFormat and crossFormat choose the format, and format fills a stack buffer through a pointer
 * that the digit helpers move on. The date parts come from the instant's local date, the hour and
 * minute from its local seconds.
 */
#include "ChartTimeText.h"

#include <QChar>
#include <QDate>

namespace ChartTimeText {

Format axisFormat(int timeType)
{
    // Type 9 is tested here because it is the highest number yet shows hours and minutes; without
    // the test it would fall through to "yy/MM" as 8 does.
    if (timeType <= 3 || timeType == 9)
        return HourMinute;
    if (timeType <= 5)
        return MonthDayHour;
    if (timeType <= 7)
        return MonthSlashDay;
    return YearSlashMonth;
}

Format crossFormat(int timeType)
{
    if (timeType <= 5 || timeType == 9)
        return MonthDayTime;
    if (timeType <= 7)
        return YearMonthDay;
    return YearMonth;
}

namespace {
// Writes the last two digits, zero-padded, and moves the caller's pointer past them: 7 gives "07".
void put2(QChar*& out, int value)
{
    *out++ = QChar(ushort('0' + (value / 10) % 10));
    *out++ = QChar(ushort('0' + value % 10));
}

void put4(QChar*& out, int value)
{
    put2(out, (value / 100) % 100);
    put2(out, value % 100);
}
}

QString format(const LocalInstant& time, Format format)
{
    if (time.isNull())
        return QString();
    const QDate date = time.localDate();
    const qint64 local = time.localSecs();
    // C++ gives a negative remainder before 1970, so it is shifted into 0..86399. A local value of
    // -1 has its day start at -86400 and secs 86399, which is 23:59.
    const qint64 dayStart = local - ((local % 86400) + 86400) % 86400;
    const int secs = int(local - dayStart);
    const int hour = secs / 3600;
    const int minute = (secs / 60) % 60;
    const int year = date.year();
    // The longest format, "MMdd hh:mm", takes 10 characters.
    QChar buffer[16];
    QChar* out = buffer;
    switch (format) {
    case HourMinute:
        put2(out, hour);
        *out++ = QLatin1Char(':');
        put2(out, minute);
        break;
    case MonthDayHour:
        put2(out, date.month());
        put2(out, date.day());
        *out++ = QLatin1Char('-');
        put2(out, hour);
        break;
    case MonthSlashDay:
        put2(out, date.month());
        *out++ = QLatin1Char('/');
        put2(out, date.day());
        break;
    case YearSlashMonth:
        put2(out, year % 100);
        *out++ = QLatin1Char('/');
        put2(out, date.month());
        break;
    case MonthDayTime:
        put2(out, date.month());
        put2(out, date.day());
        *out++ = QLatin1Char(' ');
        put2(out, hour);
        *out++ = QLatin1Char(':');
        put2(out, minute);
        break;
    case YearMonthDay:
        put4(out, year);
        put2(out, date.month());
        put2(out, date.day());
        break;
    case YearMonth:
        put4(out, year);
        put2(out, date.month());
        break;
    }
    return QString(buffer, int(out - buffer));
}
}
