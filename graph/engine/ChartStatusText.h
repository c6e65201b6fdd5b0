#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QString>

// The status line of a chart: what it says about the graph link and the
// history of the shown period, and in which pen colour.
namespace ChartStatusText {
// State of the graph link as the status line tells it.
enum LinkState {
    LinkUp = 0,       // connected, or no link at all
    LinkDown = 1,     // lost; the link counts down to its next attempt
    LinkStopped = 2   // stopped on purpose (back at the login window)
};

struct Line
{
    QString text;
    QColor color;
};

// The line for a cache's request state 0..4, the link's state and its
// count-down in seconds before the next connection attempt.
TEVCLIENT_EXPORT Line build(int requestState, LinkState link, int countdownSecs);
}
