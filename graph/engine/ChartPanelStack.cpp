#include "ChartPanelStack.h"

#include <QLayout>
#include <QWidget>

namespace {
// Walks the panels of the layout in order and tells each whether it is
// within the room; returns the cover of those that are.
template<typename Visit>
int walk(const QLayout& layout, int room, Visit visit)
{
    int cover = 0;  // rows of the panels taken so far, the top margin included
    bool full = false;
    for (int i = 0; i < layout.count(); ++i) {
        QWidget* panel = layout.itemAt(i)->widget();
        if (!panel)
            continue;  // the spacer under the panels
        if (!full) {
            const int above = cover == 0 ? layout.contentsMargins().top() : cover + layout.spacing();
            const int grown = above + panel->sizeHint().height();
            full = grown > room;
            if (!full)
                cover = grown;
        }
        visit(panel, !full);
    }
    return cover;
}
}

int ChartPanelStack::cover(const QLayout& layout, int room)
{
    return walk(layout, room, [](QWidget*, bool) {});
}

int ChartPanelStack::fit(QLayout& layout, int room)
{
    // Explicitly, also for a panel just added and not shown yet, which its
    // layout would show later otherwise; a call that changes nothing returns
    // at once.
    return walk(layout, room, [](QWidget* panel, bool shown) { panel->setVisible(shown); });
}
