#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Gives the application's keys to one chart: while it has a target, a key
// press or release aimed at another widget of the chart's own top-level
// window goes to the target instead. Keys are left alone while a popup or a
// modal window is active, and when aimed at another top-level window. Other
// programs keep their keyboard.
class ChartKeyboardRouter : public QObject
{
    Q_OBJECT
public:
    explicit ChartKeyboardRouter(QObject* parent = nullptr);
    ~ChartKeyboardRouter() override;

    // Null stops the routing.
    void setTarget(QWidget* target);
    QWidget* target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_target;
    bool m_installed = false;
};
