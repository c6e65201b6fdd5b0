#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The centre's send-time log: one line per quote written to the price
// link's subscribers, taken right after the write, so an outside watcher can
// match what appears on screen to the quote that caused it. A line reads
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

    // A quote just written (or, between hold and release, about to be
    // written with the others of one write).
    void add(const QString& code, const QString& last, const QString& bid, const QString& ask);
    // The quotes added from hold to release go out in one write: release
    // stamps them all with the time after it.
    void hold();
    void release();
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
