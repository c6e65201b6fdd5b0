/*
 * Turns Qt's asynchronous GET into a blocking call by running a local event loop. The loop ends
 * when the reply finishes, the body grows too large, or a poll timer sees the abort flag or the
 * deadline. What ended it then decides whether the body is kept or the result stays empty.
 */
#include "KQ_Http.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace {
constexpr int kAbortPollMs = 20;

// The abort flag is a plain bool written by another thread; read it as an
// atomic so the compiler cannot hoist the read out of the loop.
bool aborted(bool* flag)
{
    if (!flag)
        return false;
    return __atomic_load_n(flag, __ATOMIC_ACQUIRE);
}
}

KQ_HttpInterface::~KQ_HttpInterface() = default;

KQ_Http::KQ_Http(bool* abortFlag) : m_abortFlag(abortFlag) {}

KQ_Http::~KQ_Http() = default;

QByteArray& KQ_Http::getHttpResult(const QString& url)
{
    m_result.clear();
    const QUrl target(url);
    if (!target.isValid() || aborted(m_abortFlag)) {
        return m_result;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (m_disconnectSelfly)
        request.setRawHeader("Connection", "close");
    QNetworkReply* reply = manager.get(request);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool oversized = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // total is -1 while the length is unknown, so received does the limiting then; a declared
        // length over the cap ends the fetch early.
        if (received > kMaxBodyBytes || total > kMaxBodyBytes) {
            oversized = true;
            loop.quit();
        }
    });
    QTimer poll;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The limit covers the whole fetch, not idle time: a body still arriving after 30000 ms is
        // dropped.
        if (aborted(m_abortFlag) || elapsed.elapsed() > kTimeoutMs)
            loop.quit();
    });
    poll.start(kAbortPollMs);
    if (!reply->isFinished())
        loop.exec();
    poll.stop();

    // Tested first because an oversized reply may already have finished without error, and the
    // last branch would then keep its body.
    if (oversized) {
        qDebug() << "KQ_Http::getHttpResult: body larger than" << kMaxBodyBytes << "bytes:" << target.toDisplayString();
        reply->abort();
    } else if (!reply->isFinished()) {
        qDebug() << "KQ_Http::getHttpResult: aborted or timed out:" << target.toDisplayString();
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "KQ_Http::getHttpResult: failed:" << reply->errorString();
    } else {
        m_result = reply->readAll();
    }
    delete reply;
    return m_result;
}
