#pragma once

// Shared by the tests of the long links: a quick reconnect policy and a log
// of the link signals as the test's thread receives them. Header only: the
// tests that use it link the long-link library themselves.
#include "KQ_LongLinkInterface.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Count-down seconds of 20 ms, so reconnect cycles take a fraction of a second.
inline KQ_ReconnectPolicy fastReconnectPolicy(int delaySecs = 2, int maxAttempts = 10)
{
    KQ_ReconnectPolicy p;
    p.delaySecs = delaySecs;
    p.maxAttempts = maxAttempts;
    p.connectTimeoutMs = 2000;
    p.tickMs = 20;
    return p;
}

// Count-down seconds of 100 ms from one second, and a connect given up
// after a second: for tests that drive the whole client through drops.
inline KQ_ReconnectPolicy clientReconnectPolicy(int maxAttempts)
{
    KQ_ReconnectPolicy p = fastReconnectPolicy(1, maxAttempts);
    p.tickMs = 100;
    p.connectTimeoutMs = 1000;
    return p;
}

// Records "up", "down", "reconnect", "timer:<n>" and "error" in arrival order.
// Its own context object drops any signal still queued when the log goes.
struct LinkSignalLog
{
    QStringList events;
    QObject contextObject;

    void attach(KQ_LongLinkInterface* link)
    {
        QObject* context = &contextObject;
        QObject::connect(link, &KQ_LongLinkInterface::signal_NetStateChanged, context,
                         [this](int s) { events << (s ? QStringLiteral("up") : QStringLiteral("down")); });
        QObject::connect(link, &KQ_LongLinkInterface::signal_Reconnect, context,
                         [this] { events << QStringLiteral("reconnect"); });
        QObject::connect(link, &KQ_LongLinkInterface::signal_ReconnectTimer, context,
                         [this](int n) { events << QStringLiteral("timer:%1").arg(n); });
        QObject::connect(link, &KQ_LongLinkInterface::signal_ReconnectError, context,
                         [this] { events << QStringLiteral("error"); });
    }
};
