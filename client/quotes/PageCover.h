#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMdiSubWindow;
class QWidget;

// Tells whether a widget's page in a sub-window area lies under another
// page that fills the area. The area keeps its pages maximised, one above
// the other, and those beneath stay visible to Qt. The answer is kept and
// worked out again only after something that can change it: a page of the
// area shown, hidden, raised or lowered, maximised or restored, added or
// removed, or the widget moved to another parent. Asking costs nothing else.
class PageCover : public QObject
{
public:
    // Watches `widget` (and becomes its child).
    explicit PageCover(QWidget* widget);

    // The sub-window the widget lies in (nullptr when none in an area).
    QMdiSubWindow* page();
    // Whether a shown page other than the widget's lies topmost and maximised.
    bool covered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Finds the page and watches what can change the answer.
    void resolve();
    void watch(QObject* object);
    void forget();

    QWidget* m_widget;
    QPointer<QMdiSubWindow> m_page;
    bool m_resolved = false;  // m_page and the watched objects are current
    bool m_known = false;     // m_covered is current
    bool m_covered = false;
    QList<QPointer<QObject>> m_watched;
};
