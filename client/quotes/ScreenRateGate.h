#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs an action at most once per screen frame however often it is asked
// for: the first request after a quiet frame runs it at once, and the
// requests that come within the following frame are folded into one run at
// that frame's end. What the action shows therefore never lags the newest
// request by more than a frame. The action reads the newest state itself.
class ScreenRateGate : public QObject
{
public:
    // One frame of a 60 Hz screen, in milliseconds.
    static constexpr int kFrameMs = 16;

    ScreenRateGate(std::function<void()> action, QObject* parent);

    void request();
    // True while a request waits for the end of the frame.
    bool isPending() const { return m_pending; }

private:
    void frameEnded();

    std::function<void()> m_action;
    QTimer m_frame;
    bool m_pending = false;
};
