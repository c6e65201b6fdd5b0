/*
 * Gathers one text line per quote in memory and writes the buffer to the file once it is large or
 * old enough. Lines added between hold and release wait in a list of their own, get one common
 * time at release and then pass through the same append as the others. Without an open file, add
 * and flush do nothing, so callers need not check.
 */
#include "QuoteSendLog.h"

#include <ctime>

namespace {
constexpr qint64 kFlushEveryNs = 200 * 1000 * 1000;
constexpr int kFlushBytes = 256 * 1024;
}

QuoteSendLog::~QuoteSendLog()
{
    flush();
}

bool QuoteSendLog::open(const QString& path)
{
    m_file.setFileName(path);
    m_lastFlushNs = nowNs();
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

qint64 QuoteSendLog::nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void QuoteSendLog::add(qint64 ns, const QString& code, const QString& last, const QString& bid, const QString& ask)
{
    if (!isOpen())
        return;
    const Line line{ns, code, last, bid, ask};
    if (m_held)
        m_heldLines << line;
    else
        append(line);
}

void QuoteSendLog::hold()
{
    m_held = true;
}

void QuoteSendLog::release(qint64 ns)
{
    m_held = false;
    for (Line& line : m_heldLines) {
        line.ns = ns;
        append(line);
    }
    m_heldLines.clear();
}

void QuoteSendLog::append(const Line& line)
{
    m_buffer += format(line);
    // The age is measured by the line's own time, so this test runs only when a line arrives;
    // after the last quote of a spell somebody else has to call flush.
    if (m_buffer.size() >= kFlushBytes || line.ns - m_lastFlushNs >= kFlushEveryNs)
        flush();
}

void QuoteSendLog::flush()
{
    if (!isOpen())
        return;
    m_lastFlushNs = nowNs();
    if (m_buffer.isEmpty())
        return;
    m_file.write(m_buffer);
    m_file.flush();
    m_buffer.clear();
}

QByteArray QuoteSendLog::format(const Line& line)
{
    return QByteArray::number(line.ns) + ' ' + line.code.toUtf8() + ' ' + line.last.toUtf8() + ' '
        + line.bid.toUtf8() + ' ' + line.ask.toUtf8() + '\n';
}

QList<QuoteSendLog::Line> QuoteSendLog::parse(const QByteArray& text)
{
    QList<Line> lines;
    for (const QByteArray& row : text.split('\n')) {
        const QList<QByteArray> fields = row.split(' ');
        // The empty piece after the final newline has one field and falls out here.
        if (fields.size() != 5)
            continue;
        bool ok = false;
        Line line;
        line.ns = fields.at(0).toLongLong(&ok);
        if (!ok || fields.at(1).isEmpty())
            continue;
        line.code = QString::fromUtf8(fields.at(1));
        line.last = QString::fromUtf8(fields.at(2));
        line.bid = QString::fromUtf8(fields.at(3));
        line.ask = QString::fromUtf8(fields.at(4));
        lines << line;
    }
    return lines;
}
