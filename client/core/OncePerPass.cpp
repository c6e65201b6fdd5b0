#include "OncePerPass.h"

#include <QCoreApplication>
#include <QVector>

#include <algorithm>

// The one queued call that serves every gate asked during a pass.
struct OncePerPassClock
{
    // Gates asked since the last call, in the order of their first requests.
    static QVector<OncePerPass*> waiting;
    // The gates the running call serves; a gate deleted meanwhile is nulled.
    static QVector<OncePerPass*> serving;
    static bool posted;
    // Hand-overs running: while any does, the gates wait for its end.
    static int handOvers;
    // Counts the passes served and the hand-overs begun; servingPass() reads it.
    static quint64 passNumber;
    static bool inPass;

    static void post()
    {
        if (posted || handOvers > 0)
            return;
        posted = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &OncePerPassClock::servePass, Qt::QueuedConnection);
    }

    static void endHandOver()
    {
        if (--handOvers > 0 || waiting.isEmpty())
            return;
        // A call posted before the hand-over began serves the gates asked
        // since then too; a pass being served (a gate's run handed quotes
        // over) leaves them to a later one, as any request from a run.
        if (posted)
            return;
        if (!serving.isEmpty()) {
            post();
            return;
        }
        servePass();
    }

    static void servePass()
    {
        posted = false;
        ++passNumber;
        inPass = true;
        // The vectors keep their storage from pass to pass.
        serving.swap(waiting);
        for (int i = 0; i < serving.size(); ++i) {
            if (OncePerPass* gate = serving.at(i))
                gate->serve();
        }
        serving.clear();
        inPass = false;
    }

    static void forget(OncePerPass* gate)
    {
        waiting.removeAll(gate);
        std::replace(serving.begin(), serving.end(), gate, static_cast<OncePerPass*>(nullptr));
    }
};

int OncePerPassClock::handOvers = 0;
quint64 OncePerPassClock::passNumber = 0;
bool OncePerPassClock::inPass = false;
QVector<OncePerPass*> OncePerPassClock::waiting;
QVector<OncePerPass*> OncePerPassClock::serving;
bool OncePerPassClock::posted = false;

OncePerPass::OncePerPass(QObject* parent) : QObject(parent) {}

quint64 OncePerPass::servingPass()
{
    return OncePerPassClock::inPass ? OncePerPassClock::passNumber : 0;
}

OncePerPass::HandOver::HandOver()
{
    ++OncePerPassClock::passNumber;
    ++OncePerPassClock::handOvers;
}

OncePerPass::HandOver::~HandOver()
{
    OncePerPassClock::endHandOver();
}

OncePerPass::~OncePerPass()
{
    if (m_listed)
        OncePerPassClock::forget(this);
}

void OncePerPass::request()
{
    m_pending = true;
    if (m_listed)
        return;
    m_listed = true;
    OncePerPassClock::waiting.append(this);
    OncePerPassClock::post();
}

void OncePerPass::cancel()
{
    m_pending = false;
}

void OncePerPass::serve()
{
    m_listed = false;
    if (!m_pending)
        return;
    m_pending = false;
    emit due();
}
