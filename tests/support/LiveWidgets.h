#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>

// Every widget of type T that exists right now (shown or not, with or
// without a parent), for tests that look for windows the code opened itself.
template <typename T>
QList<T*> liveWidgets()
{
    QList<T*> result;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* found = qobject_cast<T*>(widget))
            result << found;
    }
    return result;
}
