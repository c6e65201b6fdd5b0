#include "ResultCodes.h"

#include "JsonReply.h"

#include <cmath>

int readResultCode(const JsonReply& reply)
{
    if (!reply.contains("result"))
        return kUnreadableResult;
    // Finite numbers and numeric text read as numbers; null, booleans,
    // objects, other text and infinities do not.
    const QString text = reply.toText("result").trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    ok = ok && std::isfinite(number);
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text.mid(2).toLongLong(&ok, 16);
    return ok ? reply.toInt("result") : kUnreadableResult;
}
