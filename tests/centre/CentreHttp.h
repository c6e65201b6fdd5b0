#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.0 server on 127.0.0.1 for the centre's web pages: GET only,
// one request per connection, answered whole and closed. Requests whose head
// outgrows kMaxHead, or that do not finish within kIdleMs, are dropped.
class CentreHttp : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QByteArray headers;  // extra header lines, each ending in "\r\n"
    };
    // A request as it came: what it asked for and the cookies it carried.
    struct Logged
    {
        QUrl url;
        QByteArray cookie;  // the Cookie header's value, empty when none
    };
    using Handler = std::function<Reply(const QUrl& url)>;

    static constexpr int kMaxHead = 16 * 1024;
    static constexpr int kIdleMs = 10000;

    explicit CentreHttp(Handler handler, QObject* parent = nullptr);

    bool start(quint16 port);
    quint16 port() const;
    int requestCount() const { return m_log.size(); }
    // Every request answered, in arrival order.
    const QList<Logged>& log() const { return m_log; }

    // The head of a GET request to the URL it names (path and query as
    // sent); an invalid URL for anything else. Pure, for the tests.
    static QUrl requestUrl(const QByteArray& head);
    // The value of the head's first header line of that name (any case),
    // blanks around it dropped; empty when there is none. Pure, for the tests.
    static QByteArray headerValue(const QByteArray& head, const QByteArray& name);
    static QByteArray response(const Reply& reply);
    // An HTML table with a head row and a row per entry, every cell's text
    // escaped.
    static QString htmlTable(const QStringList& heads, const QList<QStringList>& rows);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);

    Handler m_handler;
    QTcpServer* m_server = nullptr;
    QList<Logged> m_log;
};
