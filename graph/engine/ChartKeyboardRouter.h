#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Gives the application's keys to one chart: while it has a target, every
// key press and release aimed at another widget of this application goes to
// the target instead. Other programs keep their keyboard.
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
