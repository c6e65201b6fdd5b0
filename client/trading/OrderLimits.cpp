#include "OrderLimits.h"

#include <QSettings>

OrderLimits OrderLimits::read(const QString& code, const QString& file)
{
    OrderLimits limits;
    // A code holding "/" would reach into another group: it names no limit.
    if (code.isEmpty() || code.contains(QLatin1Char('/')))
        return limits;
    const QSettings list(file, QSettings::IniFormat);
    limits.perOrder = list.value(QStringLiteral("HAND/") + code).toInt();
    limits.holding = list.value(QStringLiteral("NUMBER/") + code).toInt();
    return limits;
}
