#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

// Whether a widget's window is shown (QWidget::isVisible of its window()),
// answered from kept state. The answer is worked out again only after an
// event that can change it: the window shown, hidden or changing its state,
// or a parent change of the widget or of one of its ancestors, which can
// give it another window.
class WindowShown : public QObject
{
public:
    // Watches `widget`, whose child it becomes.
    explicit WindowShown(QWidget* widget);

    bool shown() const
    {
        if (!m_known)
            learn();
        return m_shown;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the window again and watches the widget's chain of ancestors up to it.
    void learn() const;

    QWidget* m_widget;
    mutable QVector<QPointer<QWidget>> m_chain;  // the widget, its ancestors, its window last
    mutable bool m_known = false;
    mutable bool m_shown = false;
};
