#include "ResultCodes.h"

#include "JsonReply.h"

#include <climits>
#include <cmath>

int readResultCode(const JsonReply& reply)
{
    if (!reply.contains("result"))
        return kUnreadableResult;
    // Finite numbers and numeric text read as numbers; null, booleans,
    // objects, other text and infinities do not. Nor do numbers beyond the
    // 32-bit range: cut to 32 bits they could read as any code, the success
    // code 0 among them (4294967296 would).
    const QString text = reply.toText("result").trimmed();
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = double(text.mid(2).toLongLong(&ok, 16));
    if (!ok || !std::isfinite(number))
        return kUnreadableResult;
    const double whole = std::trunc(number);
    if (whole < double(INT_MIN) || whole > double(INT_MAX))
        return kUnreadableResult;
    return reply.toInt("result");
}
