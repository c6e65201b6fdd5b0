/*
 * Draws a busy spinner with a QPainter and turns it with a plain QObject timer. m_timerId is both
 * the timer's handle and the running state, with -1 meaning stopped, so the methods that kill the
 * timer also reset it. A tick advances m_angle and asks for a repaint, and paintEvent derives the
 * whole picture from the angle, colour and size.
 */
#include "QProgressIndicator.h"

#include <QPainter>
#include <QTimerEvent>

namespace {
// Spokes times step must stay 360, or the spokes would not close the circle evenly.
constexpr int kSpokes = 12;
constexpr int kStepDegrees = 30;
}

QProgressIndicator::QProgressIndicator(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(50, 50);
}

void QProgressIndicator::startAnimation()
{
    m_angle = 0;
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay);
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    const bool running = m_timerId != -1;
    if (running)
        killTimer(m_timerId);
    // Stays -1 for a stopped spinner, so changing the delay does not start it.
    m_timerId = -1;
    m_delay = qMax(1, delay);
    if (running)
        m_timerId = startTimer(m_delay);
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void QProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Wraps at a full turn: 330 + 30 gives 0. At the default 40 ms a turn takes 12 ticks, about
    // 480 ms.
    m_angle = (m_angle + kStepDegrees) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent*)
{
    if (!isAnimated() && !m_displayedWhenStopped)
        return;

    const double radius = double(qMin(width() / 2, height() / 2));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // For the 50 by 50 size hint the radius is 25, so reach is 24 * 0.7 = 16.8, split into a gap
    // of about 6.4 and a spoke length of about 10.4.
    const double reach = (radius - 1) * m_spokeRatio;
    const double length = reach - 0.38 * reach;
    const double gap = 0.38 * reach;
    const double spokeWidth = (radius > 32 ? 0.23 : 0.35) * length;
    const double corner = spokeWidth * 0.5;

    for (int i = 0; i < kSpokes; ++i) {
        QColor color = m_color;
        color.setAlphaF(1.0 - double(i) / kSpokes);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.save();
        painter.translate((width() - 1) / 2, (height() - 1) / 2);
        // Later spokes lie further back against the clockwise turn and are fainter, from opaque at
        // i = 0 to 1/12 at i = 11, which makes the fading tail.
        painter.rotate(m_angle - kStepDegrees * i);
        painter.drawRoundedRect(QRect(int(-spokeWidth / 2), int(-(gap + length)), int(spokeWidth), int(length)),
                                corner, corner, Qt::AbsoluteSize);
        painter.restore();
    }
}
