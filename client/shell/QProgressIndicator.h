#pragma once

#include <QColor>
#include <QWidget>

// A busy spinner: twelve spokes fading round a circle, turned one spoke
// position per tick while animated. A stopped spinner draws nothing.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit QProgressIndicator(QWidget* parent = nullptr);

    bool isAnimated() const { return m_timerId != -1; }
    int animationDelay() const { return m_delay; }

    QSize sizeHint() const override;

    // Starts at angle 0; a running spinner only goes back to angle 0.
    void startAnimation();
    // Stops the timer and repaints, so the spinner disappears.
    void stopAnimation();

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_angle = 0;
    int m_timerId = -1;
    int m_delay = 40;
    bool m_displayedWhenStopped = false;
    double m_spokeRatio = 0.7;
    QColor m_color = Qt::black;
};
