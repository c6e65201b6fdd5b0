#pragma once

#include "JsonReply.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The web request of an account window and its answer: one request at a
// time (sending again abandons the one still awaited, whose answer then
// never comes), one time-out report per request, and answers held back
// while one of the window's message boxes is open, so that a window shows
// one box at a time and is never closed under a box still running.
class CentreWebQuery : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAnswerWaitMs = 30000;
    // A longer answer is no answer of the centre's.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    explicit CentreWebQuery(QObject* parent);

    void send(const QUrl& url);
    // True from sending until the answer (or failure) arrives; a time-out
    // leaves it set, as the answer may still come.
    bool waiting() const { return m_waiting; }

    // While a Hold lives, reports wait; after the last one ends they come
    // from the event loop, one at a time.
    class Hold
    {
    public:
        explicit Hold(CentreWebQuery* query);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QPointer<CentreWebQuery> m_query;
    };

signals:
    // The answer's body is a JSON object.
    void answered(const JsonReply& answer);
    // A network or HTTP error, or a body that is no JSON object.
    void failed();
    // No answer within kAnswerWaitMs of sending.
    void timedOut();

private:
    enum class Report { Answered, Failed, TimedOut };
    struct Pending
    {
        Report report;
        JsonReply answer;
    };

    void onFinished(QNetworkReply* reply);
    void onTimeout();
    void report(Report kind, const JsonReply& answer = JsonReply());
    void deliverPending();

    QNetworkAccessManager* m_manager;
    QTimer* m_timer;
    QPointer<QNetworkReply> m_reply;
    bool m_waiting = false;
    int m_holds = 0;
    QList<Pending> m_pending;
};

class QWidget;

// Shows a message box with one OK button (QMessageBox::about) over parent
// while the query's reports wait. False when window was deleted while the
// box ran, so the caller must not touch it any more.
bool showAnswerBox(QWidget* window, CentreWebQuery* query, QWidget* parent, const QString& title,
                   const QString& text);
