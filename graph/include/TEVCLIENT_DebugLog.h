#pragma once

#include "TevClientGraph_global.h"

#include <QPair>
#include <QRect>
#include <QStringList>
#include <QVector>

class QPainter;

// A small in-memory log that a chart shows over its drawing while its
// debug mode is on: at most 20 numbered lines, newest drawn lowest.
class TEVCLIENT_EXPORT TEVCLIENT_DebugLog
{
public:
    static const int kMaxLines = 20;
    static const int kLineHeight = 20;

    TEVCLIENT_DebugLog();
    ~TEVCLIENT_DebugLog();

    // The one log of the library; null while there is none.
    static TEVCLIENT_DebugLog* current() { return s_current; }
    static void clearCurrent() { s_current = nullptr; }

    void setEnabled(int enabled) { m_enabled = enabled; }
    int enabled() const { return m_enabled; }
    void append(const QString& text);
    const QStringList& lines() const { return m_lines; }

    // Where draw() puts each line inside the rectangle's vertical extent:
    // y and text, newest first.
    QVector<QPair<int, QString>> layout(const QRect& rect) const;
    void draw(QPainter& painter, const QRect& rect) const;

private:
    static TEVCLIENT_DebugLog* s_current;
    static int s_lineCounter;

    int m_enabled = 0;
    QStringList m_lines;
};
