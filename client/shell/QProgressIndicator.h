#pragma once

#include <QColor>
#include <QWidget>

// A busy spinner: twelve spokes fading round a circle, turned one spoke
// position per tick while animated. A stopped spinner draws nothing.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit QProgressIndicator(QWidget* parent = nullptr);

    bool isAnimated() const { return m_timerId != -1; }
    int animationDelay() const { return m_delay; }

    // Restarts a running timer with the new delay (at least 1 ms, so a
    // delay of 0 or less never repaints flat out); a stopped one stays stopped.
    void setAnimationDelay(int delay);
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool state);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    void setSpokeRatio(double ratio) { m_spokeRatio = ratio; }

    QSize sizeHint() const override;
    int heightForWidth(int w) const override { return w; }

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
