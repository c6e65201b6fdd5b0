#pragma once

#include <QObject>

// Folds any number of requests made during one pass of the event loop into
// one `due` signal, sent at the end of the pass, so a view that many quotes
// ask to refresh recomputes or repaints once and shows the newest figures.
// The price link hands quotes over once per frame (see
// QOrvoClient_PriceInterface::kFrameMs), so this is also the views' frame
// clock: one run per frame, in step with the link, with no timer of its
// own. Every gate asked during a pass is served from one queued call (in the
// order of their first requests), so a frame in which many views follow the
// quotes posts one event, not one per view; during a HandOver, none. A request made while `due` is
// being sent (by a slot connected to it) is served in a later pass, never
// recursively.
// GUI thread only.
class OncePerPass : public QObject
{
    Q_OBJECT
public:
    explicit OncePerPass(QObject* parent = nullptr);
    ~OncePerPass() override;

    // Asks for one `due` later in this pass; further requests before it join it.
    void request();
    // Drops a request not yet served.
    void cancel();
    // True while a request waits for its `due`.
    bool isPending() const { return m_pending; }
    // While the gates of a pass are served: a number that stays the same
    // from one gate's run to the next as long as no hand-over came between
    // them (only a hand-over brings new state within a pass), so the gates
    // may share what they work out from that state. 0 outside a pass.
    static quint64 servingPass();

    // While one lives, requests post nothing: the gates asked meanwhile are
    // served when the outermost one ends, in the same call. The price link
    // holds one while it hands a frame's quotes over, so the quotes, the
    // views' gates and the frame's paint share one turn of the event loop
    // without a queued call between them. Scopes nest.
    class HandOver
    {
    public:
        HandOver();
        ~HandOver();
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;
    };

signals:
    void due();

private:
    friend struct OncePerPassClock;
    void serve();

    bool m_pending = false;
    // Listed for the pass's queued call (possibly for a cancelled request).
    bool m_listed = false;
};
