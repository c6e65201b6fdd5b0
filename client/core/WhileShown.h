#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Holds a view's per-quote writes back while it is hidden (a page behind
// another tab of its dock): the view asks mayWrite() before it writes, and
// when it shows again after a write was held back, `writeWhole` brings every
// text up to date at once. GUI thread only.
class WhileShown : public QObject
{
public:
    WhileShown(QWidget* view, std::function<void()> writeWhole);

    // True while the view is shown; false marks the view behind, to be
    // written whole when it shows.
    bool mayWrite();
    // Writes were held back since the view last showed.
    bool isBehind() const { return m_behind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_view = nullptr;
    std::function<void()> m_writeWhole;
    bool m_behind = false;
};
