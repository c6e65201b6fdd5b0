// The blocking GET against a small loopback HTTP peer: body, failure, abort.
#include "KQ_Http.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {

// Answers every request with a fixed status and body, or not at all.
class HttpPeer : public QObject
{
public:
    explicit HttpPeer(QByteArray status, QByteArray body, bool silent = false)
        : m_status(std::move(status)), m_body(std::move(body)), m_silent(silent)
    {
        // The peer lives in the test's thread, so it can accept and answer only while the blocking
        // getHttpResult() lets that thread's events run.
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // Shared by all connections and never cleared, so the first request stays at
                    // the front, where the tests look for it.
                    request += s->readAll();
                    // Tested after the read, so that even a silent peer records what reached it.
                    if (m_silent || !request.contains("\r\n\r\n"))
                        return;
                    s->write("HTTP/1.1 " + m_status + "\r\nContent-Length: " + QByteArray::number(m_body.size())
                             + "\r\nConnection: close\r\n\r\n" + m_body);
                    s->disconnectFromHost();
                });
            }
        });
        server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& path = "/list") const
    {
        return QString("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
    QTcpServer server;
    QByteArray request;

private:
    QByteArray m_status;
    QByteArray m_body;
    bool m_silent;
};

} // namespace

class TestHttp : public QObject
{
    Q_OBJECT
private slots:
    void fetchesTheBody()
    {
        HttpPeer peer("200 OK", "{\"mer\":[1,2]}");
        // Declared before the KQ_Http that gets its address, so the flag outlives it. The other
        // tests keep the same order.
        bool abort = false;
        KQ_Http http(&abort);
        http.setDisconectSelfly(true);
        QByteArray& body = http.getHttpResult(peer.url("/opts?x=1"));
        QCOMPARE(body, QByteArray("{\"mer\":[1,2]}"));
        // Path and query must arrive unchanged in the request line.
        QVERIFY(peer.request.startsWith("GET /opts?x=1 HTTP/1.1\r\n"));
        QVERIFY(peer.request.toLower().contains("connection: close"));
        // The reference stays the object's until the next fetch.
        QCOMPARE(&http.getHttpResult(peer.url()), &body);
    }

    void failuresGiveAnEmptyBody_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not found") << "404";
        QTest::newRow("nobody listening") << "refused";
        QTest::newRow("not a url") << "garbage";
        QTest::newRow("body over the limit") << "oversized";
    }
    void failuresGiveAnEmptyBody()
    {
        QFETCH(QString, kind);
        const bool oversized = kind == "oversized";
        // One byte over the limit is the smallest body that is too large, and its 200 status
        // leaves the size as the only reason to refuse it. The 404 carries the body "missing", so
        // an empty result shows that an error page is not passed on as data.
        HttpPeer peer(oversized ? "200 OK" : "404 Not Found",
                      oversized ? QByteArray(int(KQ_Http::kMaxBodyBytes) + 1, 'x') : QByteArray("missing"));
        // Taken while the peer still listens; after close() the port would read as 0 and the
        // refused case would not aim at a real port.
        QString url = peer.url();
        if (kind == "refused") {
            peer.server.close();
        } else if (kind == "garbage") {
            // The bracket of the IPv6 address is never closed, so this does not parse as a valid
            // URL.
            url = "http://[::1";
        }
        bool abort = false;
        KQ_Http http(&abort);
        QVERIFY(http.getHttpResult(url).isEmpty());
    }

    void abortFlagEndsTheWait()
    {
        HttpPeer peer("200 OK", "", true);
        bool abort = false;
        KQ_Http http(&abort);
        // Fires from the same thread's event loop, about 100 ms into the wait inside
        // getHttpResult().
        QTimer::singleShot(100, [&abort] { abort = true; });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(http.getHttpResult(peer.url()).isEmpty());
        // Leaves a slow machine 1900 ms beyond the timer, yet fails if the flag goes unnoticed for
        // long.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // Proves that the request had reached the peer, so the wait that ended was for an answer
        // and not for a connection.
        QVERIFY(!peer.request.isEmpty());
    }
};

QTEST_MAIN(TestHttp)
#include "tst_http.moc"
