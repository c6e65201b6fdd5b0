#pragma once

#include <QString>
#include <QWidget>

// The main window's own title: the chart area's active maximised page may
// have added its " - [page title]" to it.
inline QString mainWindowTitle(const QWidget* window)
{
    return window->windowTitle().section(QStringLiteral(" - ["), 0, 0);
}
