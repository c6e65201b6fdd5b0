/*
 * Spaces out runs of an action with a single-shot timer: while it is active, requests only set a
 * flag, which the timeout turns into one run.
 */
#include "ScreenRateGate.h"

ScreenRateGate::ScreenRateGate(std::function<void()> action, QObject* parent)
    : QObject(parent), m_action(std::move(action))
{
    m_frame.setSingleShot(true);
    m_frame.setTimerType(Qt::PreciseTimer);
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &ScreenRateGate::frameEnded);
}

void ScreenRateGate::request()
{
    if (m_frame.isActive()) {
        m_pending = true;
        return;
    }
    m_action();
    m_frame.start();
}

void ScreenRateGate::frameEnded()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_action();
    // A folded run opens a new frame too; otherwise the next request would run at once.
    m_frame.start();
}
