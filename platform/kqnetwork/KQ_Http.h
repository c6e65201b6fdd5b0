#pragma once

#include "KQNetworkHelper_global.h"

#include <QByteArray>
#include <QString>

// A blocking HTTP GET for worker threads.
class KQNETWORK_EXPORT KQ_HttpInterface
{
public:
    virtual ~KQ_HttpInterface();

    // True: the connection is closed after each fetch instead of being kept
    // for another request ("Connection: close").
    void setDisconectSelfly(bool selfly) { m_disconnectSelfly = selfly; }
    bool disconectSelfly() const { return m_disconnectSelfly; }

    // Fetches url with GET and blocks until the whole body is there. Returns
    // a reference to the body, owned by this object and valid until it is
    // destroyed or fetches again; empty when the fetch fails or is aborted.
    virtual QByteArray& getHttpResult(const QString& url) = 0;

protected:
    bool m_disconnectSelfly = false;
};

// The GET runs a private event loop in the calling thread; it returns early
// (with an empty body) once the caller's abort flag turns true, and gives up
// after kTimeoutMs. A body larger than kMaxBodyBytes is refused (empty body),
// so a server cannot make the client hold an unbounded reply.
class KQNETWORK_EXPORT KQ_Http : public KQ_HttpInterface
{
public:
    static constexpr int kTimeoutMs = 30000;
    static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

    // abortFlag: owned by the caller, may be null; read while fetching.
    explicit KQ_Http(bool* abortFlag);
    ~KQ_Http() override;

    QByteArray& getHttpResult(const QString& url) override;

private:
    bool* m_abortFlag;
    QByteArray m_result;
};
