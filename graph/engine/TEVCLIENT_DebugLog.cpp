/*
 * Keeps the last kMaxLines numbered messages and paints them over a chart, newest at the bottom.
 * Appending has the manager update all charts without a rebuild; draw() then takes its positions
 * from layout().
 */
#include "TEVCLIENT_DebugLog.h"

#include "TEVCLIENT_DataManager.h"

#include <QPainter>

TEVCLIENT_DebugLog* TEVCLIENT_DebugLog::s_current = nullptr;
int TEVCLIENT_DebugLog::s_lineCounter = 0;

TEVCLIENT_DebugLog::TEVCLIENT_DebugLog()
{
    s_current = this;
}

TEVCLIENT_DebugLog::~TEVCLIENT_DebugLog()
{
    if (s_current == this)
        s_current = nullptr;
}

void TEVCLIENT_DebugLog::append(const QString& text)
{
    if (!m_enabled)
        return;
    while (m_lines.size() >= kMaxLines)
        m_lines.removeFirst();
    // The counter is static and is not reset when old lines drop out, so numbers keep rising.
    m_lines.append(QString::number(s_lineCounter++) + QLatin1Char(' ') + text);
    if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance())
        manager->updateAllWidgets(false);
}

QVector<QPair<int, QString>> TEVCLIENT_DebugLog::layout(const QRect& rect) const
{
    QVector<QPair<int, QString>> placed;
    int y = rect.bottom() - kLineHeight;
    // Walks from the newest line upwards. The room is checked after placing, so even a tiny rect
    // shows one line.
    for (int i = m_lines.size() - 1; i >= 0; --i) {
        placed.append(qMakePair(y, m_lines.at(i)));
        y -= kLineHeight;
        if (y <= rect.top() + 11)
            break;
    }
    return placed;
}

void TEVCLIENT_DebugLog::draw(QPainter& painter, const QRect& rect) const
{
    painter.save();
    painter.setPen(Qt::blue);
    for (const auto& line : layout(rect))
        painter.drawText(QPointF(12.0, line.first), line.second);
    painter.restore();
}
