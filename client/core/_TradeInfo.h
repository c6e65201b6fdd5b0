#pragma once

#include "TradeOptions.h"

#include <QPointer>
#include <QString>
#include <QThread>

class QProgressIndicator;
class QWidget;

// Fetches the listing-options document in a worker thread. While it works,
// the owner is disabled and a busy indicator turns over its centre; when the
// thread ends the indicator stops and hides and the owner is enabled again.
// The owner is also the thread object's parent, so it outlives the fetch.
class _TradeInfo : public QThread
{
    Q_OBJECT
public:
    // Starts the fetch of url at once.
    explicit _TradeInfo(QWidget* owner, const QString& url = QString());
    // Aborts a fetch still running and waits for it to end; the owner is
    // enabled again when the end had not reached it yet.
    ~_TradeInfo() override;

    // Asks a running fetch to give up; it ends with empty containers.
    // Safe to call from any thread.
    void abort();

    // What the fetch filed; read it only after finished(). Empty when the
    // fetch failed, was aborted or the reply was not a JSON object.
    const tTradeOptions& options() const { return m_options; }

protected:
    void run() override;

protected slots:
    void slot_ThreadEnd();

private:
    bool isAborted() const;

    QWidget* m_owner;  // null once the owner is being destroyed
    QString m_url;
    // Read by the fetch in the worker thread; written atomically (see abort()).
    bool m_abort = false;
    QPointer<QProgressIndicator> m_indicator;
    tTradeOptions m_options;
    bool m_endHandled = false;
};
