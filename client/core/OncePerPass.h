#pragma once

#include <QObject>

// Folds any number of refresh requests made during one pass of the event
// loop into one `due` signal, sent from a queued call at the end of the
// pass, so a view that many quotes ask to refresh recomputes once and shows
// the newest figures. GUI thread only.
class OncePerPass : public QObject
{
    Q_OBJECT
public:
    explicit OncePerPass(QObject* parent = nullptr);

    // Asks for one `due` later in this pass; further requests before it join it.
    void request();
    // Drops a request not yet served.
    void cancel();

signals:
    void due();

private:
    void serve();

    bool m_pending = false;
    // A queued call is already on its way (possibly for a cancelled request).
    bool m_queued = false;
};
