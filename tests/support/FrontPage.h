#pragma once

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

// Brings the page that holds `widget` to the front of the tab widget (or
// stacked widget) it is in, as a user clicking its tab would; the views on
// pages behind others write their texts only when they show.
inline void bringPageToFront(QWidget* widget)
{
    for (QWidget* page = widget; page && page->parentWidget(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
        return;
    }
}
