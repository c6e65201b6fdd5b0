#pragma once

#include <QPoint>

class QEvent;

// Where the pointer is over a widget, told by the mouse events the widget
// receives: the last place an enter, move, press, release, double click or
// wheel event gave, and whether the pointer is inside (an enter came and no
// leave after it). Asking the window system instead is a round trip to its
// server; the events already carry the place.
class ChartPointer
{
public:
    // Takes what `event` tells of the pointer; returns whether it told anything.
    bool take(const QEvent* event);
    bool inside() const { return m_inside; }
    // The pointer's place while inside, otherwise `off`.
    QPoint at(const QPoint& off) const { return m_inside ? m_at : off; }

private:
    QPoint m_at;
    bool m_inside = false;
};
