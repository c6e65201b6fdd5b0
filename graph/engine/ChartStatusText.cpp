/*
 * Picks the status text and colour in two stages: a link that is stopped or down decides alone,
 * and only with the link up does the request state count.
 */
#include "ChartStatusText.h"

#include "TEVCLIENT_UiTexts.h"

namespace ChartStatusText {

Line build(int requestState, LinkState link, int countdownSecs)
{
    switch (link) {
    case LinkStopped:
        // A link stopped on purpose does not reconnect: it waits for a login.
        return {UiText::text(UiText::StatusNoLink), QColor(Qt::red)};
    case LinkDown:
        // With 5 seconds left the text ends in "(5)"; at zero or below the reconnecting text takes
        // over.
        if (countdownSecs > 0)
            return {UiText::text(UiText::StatusWaitReconnect) + QLatin1Char('(') + QString::number(countdownSecs)
                        + QLatin1Char(')'),
                    QColor(Qt::red)};
        return {UiText::text(UiText::StatusReconnecting), QColor(Qt::red)};
    case LinkUp:
        break;
    }
    switch (requestState) {
    case 0:
        return {UiText::text(UiText::StatusNoLink), QColor(Qt::red)};
    case 1:
        return {UiText::text(UiText::StatusFetching), QColor(Qt::yellow)};
    case 2:
        return {UiText::text(UiText::StatusFetched), QColor(Qt::green)};
    // Same text as state 1, told apart by colour alone, as state 4 is from state 2.
    case 3:
        return {UiText::text(UiText::StatusFetching), QColor(Qt::blue)};
    case 4:
        return {UiText::text(UiText::StatusFetched), QColor(Qt::blue)};
    default:
        return {QString(), QColor(Qt::red)};
    }
}
}
