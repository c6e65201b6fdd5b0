#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The centre's send-time log: one line per quote written to the price
// link's subscribers, timed just before its write (a quote cannot reach a
// screen before that, however long the writer is held up after it), so an
// outside watcher can match what appears on screen to the quote that caused
// it. A line reads
//   <ns> <code> <last> <bid 1> <ask 1>\n
// with <ns> the CLOCK_MONOTONIC time of the write in nanoseconds and the
// prices in the commodity's decimals, as the board and the order book show
// them. The lines are buffered and written out at least every 200 ms and
// when the log closes.
class QuoteSendLog
{
public:
    struct Line
    {
        qint64 ns = 0;
        QString code;
        QString last;
        QString bid;
        QString ask;
    };

    QuoteSendLog() = default;
    ~QuoteSendLog();
    QuoteSendLog(const QuoteSendLog&) = delete;
    QuoteSendLog& operator=(const QuoteSendLog&) = delete;

    // Creates or empties the file.
    bool open(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }

    // A quote whose write began at `ns` (nowNs()); between hold and release
    // one that goes out with the others of one write.
    void add(qint64 ns, const QString& code, const QString& last, const QString& bid, const QString& ask);
    // The quotes added from hold to release go out in one write, begun at
    // the time release is given.
    void hold();
    void release(qint64 ns);
    void flush();

    // The clock the log's times come from.
    static qint64 nowNs();
    // The lines of a log's text; a line that does not read as one is left out.
    static QList<Line> parse(const QByteArray& text);
    static QByteArray format(const Line& line);

private:
    void append(const Line& line);

    QFile m_file;
    QByteArray m_buffer;
    qint64 m_lastFlushNs = 0;
    bool m_held = false;
    QList<Line> m_heldLines;
};
