/*
 * Turns a cached local time into fixed-width text and tells callers whether a computed quotient is
 * fit to show.
 */
#include "QuoteTexts.h"

#include <cmath>

namespace QuoteTexts {

QString timeText(const LocalInstant& time)
{
    if (!time.isValid())
        return QString();
    constexpr qint64 kDaySecs = 24 * 60 * 60;
    // The second remainder brings negative seconds into range: -1 becomes -1 + 86400 = 86399,
    // written as 23:59:59.
    const int secsOfDay = int(((time.localSecs() % kDaySecs) + kDaySecs) % kDaySecs);
    const int parts[3] = {secsOfDay / 3600, secsOfDay / 60 % 60, secsOfDay % 60};
    QChar text[8];
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = QLatin1Char(char('0' + parts[i] / 10));
        text[i * 3 + 1] = QLatin1Char(char('0' + parts[i] % 10));
        if (i < 2)
            text[i * 3 + 2] = QLatin1Char(':');
    }
    return QString(text, 8);
}

bool usable(double divisor, double result)
{
    return divisor != 0.0 && std::isfinite(result);
}

}
