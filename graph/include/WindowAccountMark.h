#pragma once

#include <QVariant>
#include <QWidget>

// A window that shows nothing of any account carries the dynamic property
// kShowsNoAccount set to true. The client reads it when an account is left:
// such a window stays, with what the user typed into it, while every window
// of the account closes. The chart library marks its colour, indicator and
// drawing-tool dialogs by their kind (in their base constructors) without
// linking the client; the client marks its own windows the same way.
namespace WindowAccountMark {
constexpr char kShowsNoAccount[] = "orvoShowsNoAccount";

inline void markShowsNoAccount(QWidget* window)
{
    window->setProperty(kShowsNoAccount, true);
}

inline bool marksShowsNoAccount(const QWidget* window)
{
    return window->property(kShowsNoAccount).toBool();
}
}
