/*
 * Sends one web request at a time and turns its outcome into the signals answered, failed or
 * timedOut. Every outcome passes through report() into the m_pending queue, and deliverPending()
 * empties that queue only while no Hold is alive. A Hold thus delays the signals, not the network
 * traffic.
 */
#include "CentreWebQuery.h"

#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

CentreWebQuery::CentreWebQuery(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kAnswerWaitMs);
    connect(m_timer, &QTimer::timeout, this, &CentreWebQuery::onTimeout);
}

void CentreWebQuery::send(const QUrl& url)
{
    // Disconnecting comes first because abort() emits finished at once, which would otherwise
    // report the abandoned request as failed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // Reports of the abandoned request no longer apply.
    m_pending.clear();
    QNetworkReply* reply = m_manager->get(QNetworkRequest(url));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    // The total is -1 while the length is unknown, so the received bytes are checked as well.
    // Aborting ends in finished with an error, and so in a Failed report.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kMaxAnswerBytes || total > kMaxAnswerBytes)
            reply->abort();
    });
    m_waiting = true;
    m_timer->start();
}

void CentreWebQuery::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    // Cleared before reporting, since a slot may call send() from within the signal.
    m_reply = nullptr;
    m_waiting = false;
    m_timer->stop();
    if (reply->error() != QNetworkReply::NoError) {
        report(Report::Failed);
        return;
    }
    const JsonReply answer = JsonReply::parse(reply->readAll());
    if (answer.isObject())
        report(Report::Answered, answer);
    else
        report(Report::Failed);
}

void CentreWebQuery::onTimeout()
{
    if (m_waiting)
        report(Report::TimedOut);
}

void CentreWebQuery::report(Report kind, const JsonReply& answer)
{
    m_pending.append({kind, answer});
    if (m_holds == 0)
        deliverPending();
}

void CentreWebQuery::deliverPending()
{
    // A slot may delete this object or open a box that takes a Hold, so both are checked again
    // before each report.
    const QPointer<CentreWebQuery> self(this);
    while (self && m_holds == 0 && !m_pending.isEmpty()) {
        // Taken off the queue before the signal, so a nested delivery can't repeat it.
        const Pending next = m_pending.takeFirst();
        switch (next.report) {
        case Report::Answered:
            emit answered(next.answer);
            break;
        case Report::Failed:
            emit failed();
            break;
        case Report::TimedOut:
            emit timedOut();
            break;
        }
    }
}

CentreWebQuery::Hold::Hold(CentreWebQuery* query) : m_query(query)
{
    if (m_query)
        ++m_query->m_holds;
}

CentreWebQuery::Hold::~Hold()
{
    // Holds nest: only the end of the last one schedules a delivery, and only when something
    // waits.
    if (!m_query || --m_query->m_holds > 0 || m_query->m_pending.isEmpty())
        return;
    // From the event loop: the code after the box runs to its end first.
    QTimer::singleShot(0, m_query.data(), &CentreWebQuery::deliverPending);
}

bool showAnswerBox(QWidget* window, CentreWebQuery* query, QWidget* parent, const QString& title,
                   const QString& text)
{
    const QPointer<QWidget> alive(window);
    const CentreWebQuery::Hold hold(query);
    QMessageBox::about(parent, title, text);
    return !alive.isNull();
}
