#include "TEVCLIENT_FenshiHelper.h"

#include "ChartPixel.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_SpliterHelper.h"
#include "TEVCLIENT_UiTexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTime>
#include <cmath>

namespace {
const int kMinutesPerSlot = 30;
const int kMinutesPerDay = 1440;
const int kColorText = 2;
const int kColorGrid = 3;

int clampLength(int length)
{
    return qBound(1, length, TEVCLIENT_FenshiHelper::kSlotsPerDay);
}

int slotOf(int slot)
{
    const int n = TEVCLIENT_FenshiHelper::kSlotsPerDay;
    return ((slot % n) + n) % n;
}

// Minute of the local day of a point, without building a date-time.
int minuteOfDay(const tAtom& atom)
{
    const qint64 secs = atom.time.localSecs();
    return int(((secs % 86400) + 86400) % 86400 / 60);
}

QColor schemeColor(int index)
{
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    return manager ? manager->getColor(index) : QColor(Qt::gray);
}

QString clockText(int slot, int minutes)
{
    return QString::asprintf("%02d:%02d", slot / 2, minutes);
}
}

TEVCLIENT_FenshiHelper::TEVCLIENT_FenshiHelper(TEVCLIENT_GraphWidget* chart)
    : QObject(chart)
    , m_chart(chart)
{
}

TEVCLIENT_FenshiHelper::~TEVCLIENT_FenshiHelper() = default;

int TEVCLIENT_FenshiHelper::start() const
{
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    return manager ? manager->openTime() : 18;
}

int TEVCLIENT_FenshiHelper::length() const
{
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    return manager ? manager->openSpan() : 26;
}

// --- Pure rules ------------------------------------------------------------------------

float TEVCLIENT_FenshiHelper::slotWidthFor(int width, int length)
{
    return float(qMax(double(width) / clampLength(length), kMinSlotWidth));
}

int TEVCLIENT_FenshiHelper::slotCountFor(int width, float slotWidth)
{
    if (slotWidth <= 0.0f)
        return 0;
    return int((width + slotWidth - 1.0) / slotWidth);
}

int TEVCLIENT_FenshiHelper::xOfMinute(int minute, int left, int width, int start, int length)
{
    const int span = kMinutesPerSlot * clampLength(length);
    int m = minute - kMinutesPerSlot * slotOf(start);
    while (m < 0)
        m += kMinutesPerDay;
    if (m > span)
        return -1;
    return left + int(qint64(width) * m / span);
}

int TEVCLIENT_FenshiHelper::slotX(int slot, int left, int width, int length)
{
    const int span = clampLength(length);
    if (width >= kMinSlotWidth * span)
        return left + int(qint64(width) * slot / span);
    return left + int(kMinSlotWidth * slot);
}

QString TEVCLIENT_FenshiHelper::timeTextAt(int x, int left, float slotWidth, int start)
{
    // Before the first layout there are no slots to read a time from.
    if (!(slotWidth > 0.0f))
        return QString();
    const double a = x - left + 1;
    const double k = std::floor(a / slotWidth);
    const int slot = slotOf(int(k) + start);
    const double r = a - k * slotWidth;
    int minutes = int(kMinutesPerSlot * r / slotWidth);
    if (slot & 1)
        minutes += kMinutesPerSlot;
    return clockText(slot, minutes);
}

// --- Members ----------------------------------------------------------------------------

int TEVCLIENT_FenshiHelper::axisLeft() const
{
    return m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false).left() + 1;
}

// Pixels from the first minute's column to the last one's: the pane's
// columns inside its frame, less one.
int TEVCLIENT_FenshiHelper::axisWidth() const
{
    const QRect& pane = m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
    return qMax(0, pane.right() - pane.left() - 2);
}

void TEVCLIENT_FenshiHelper::updateLayout()
{
    const int width = axisWidth();
    m_slotWidth = slotWidthFor(width, length());
    m_slotCount = qint8(qMin(slotCountFor(width, m_slotWidth), 127));
}

int TEVCLIENT_FenshiHelper::xOfTime(const QTime& time) const
{
    return xOfMinute(time.hour() * 60 + time.minute());
}

int TEVCLIENT_FenshiHelper::xOfMinute(int minute) const
{
    return xOfMinute(minute, axisLeft(), axisWidth(), start(), length());
}

int TEVCLIENT_FenshiHelper::xOfPoint(const tAtom& point) const
{
    return xOfMinute(minuteOfDay(point));
}

void TEVCLIENT_FenshiHelper::timeTextAt(int x, QString& out) const
{
    out = timeTextAt(x, axisLeft(), m_slotWidth, start());
}

tAtom* TEVCLIENT_FenshiHelper::pointAt(const QPoint& p) const
{
    const QVector<QSharedPointer<tAtom>>& points = m_chart->visibleAtoms();
    if (points.isEmpty())
        return nullptr;
    const bool inPrice = m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false).contains(p);
    const bool inVolume = m_chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::VolumePane)
                          && m_chart->getRect(TEVCLIENT_GraphWidget::VolumePane, false).contains(p);
    if (!inPrice && !inVolume)
        return points.last().data();
    int lo = 0;
    int hi = points.size() - 1;
    int mid = hi / 2;
    for (;;) {
        if (lo >= hi)
            return points.at(mid).data();
        const int xMid = xOfPoint(*points.at(mid));
        if (hi - lo < 2)
            return xMid < p.x() ? points.at(hi).data() : points.at(lo).data();
        if (xMid == p.x())
            return points.at(mid).data();
        if (xMid < p.x())
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
    }
}

// --- Drawing ----------------------------------------------------------------------------

void TEVCLIENT_FenshiHelper::drawGrid(QPainter& painter, const QRect& rect, double topValue, double valuePerPixel)
{
    const QColor grid = schemeColor(kColorGrid);
    painter.save();
    painter.setPen(grid);
    painter.drawRect(rect);
    if (m_slotCount >= 2) {
        painter.save();
        painter.setClipRect(rect);
        QPen pen(grid, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        // Both panes share the price pane's columns.
        const int left = axisLeft();
        const int width = axisWidth();
        for (int i = 1; i < m_slotCount; ++i) {
            pen.setStyle(i % 2 == 0 ? Qt::SolidLine : Qt::DashLine);
            painter.setPen(pen);
            const int x = slotX(i, left, width, length());
            painter.drawLine(x, rect.top(), x, rect.bottom());
        }
        painter.restore();
    }
    const QColor text = schemeColor(kColorText);
    QPen dashed(grid, 1, Qt::DashLine);
    const QRect box =
        rect == m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false) ? m_chart->priceBoxArea() : QRect();
    for (int y = rect.top() + 32; y < rect.bottom(); y += 32) {
        painter.setPen(dashed);
        painter.drawLine(rect.left(), y, rect.right(), y);
        painter.setPen(text);
        m_chart->drawAxisLabel(painter, y, QString::asprintf("%.2f", topValue - y * valuePerPixel), box);
    }
    painter.restore();
}

void TEVCLIENT_FenshiHelper::drawBottomTime(QPainter& painter)
{
    const int span = clampLength(length());
    if (span <= 1 || !(m_slotWidth > 0.0f))
        return;
    const int step = qMax(1, int((m_slotWidth + 64.0 - 1.0) / m_slotWidth));
    const QRect bottom = m_chart->getBottomRect();
    const int left = axisLeft();
    const int width = axisWidth();
    painter.save();
    painter.setPen(schemeColor(kColorText));
    for (int b = 1; b < span; b += step) {
        const int slot = slotOf(b + start());
        const int x = slotX(b, left, width, span) - 10;
        painter.drawText(QPoint(x, bottom.bottom() + 13), clockText(slot, (slot & 1) ? 30 : 0));
    }
    painter.restore();
}

void TEVCLIENT_FenshiHelper::drawLines(QPainter& painter)
{
    const QVector<QSharedPointer<tAtom>>& points = m_chart->visibleAtoms();
    painter.save();
    painter.setClipRect(m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false).adjusted(1, 1, -1, -1));
    const QPen current{QColor(Qt::lightGray)};
    const QPen average{QColor(Qt::yellow)};
    int prevX = -1;
    int prevY = 0;
    int prevAvgY = 0;
    for (int i = 0; i < points.size(); ++i) {
        const tAtom& point = *points.at(i);
        const int x = xOfPoint(point);
        int y = 0;
        int avgY = 0;
        const bool scaled = m_chart->getYPosFromValue(point.curPrice, y)
                            && m_chart->getYPosFromValue(point.avgPrice, avgY);
        // A point outside the trading hours has no x: the line breaks there.
        if (x >= 0 && scaled) {
            if (i >= 1 && prevX >= 0) {
                painter.setPen(current);
                painter.drawLine(prevX, prevY, x, y);
                if (i >= 2) {
                    painter.setPen(average);
                    painter.drawLine(prevX, prevAvgY, x, avgY);
                }
            }
            QPoint at(x, 0);
            if (i == m_chart->m_highestIndex && m_chart->getYPosFromValue(point.maxPrice, at.ry()))
                m_chart->drawMaxOrMinValue(painter, at, point.maxPrice);
            else if (i == m_chart->m_lowestIndex && m_chart->getYPosFromValue(point.minPrice, at.ry()))
                m_chart->drawMaxOrMinValue(painter, at, point.minPrice);
        }
        prevX = scaled ? x : -1;
        prevY = y;
        prevAvgY = avgY;
    }
    painter.restore();
}

void TEVCLIENT_FenshiHelper::drawVolumes(QPainter& painter)
{
    if (!m_chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::VolumePane))
        return;
    TEVCLIENT_DataAtom* cache = m_chart->currentCache();
    if (!cache)
        return;
    const QRect& pane = m_chart->getRect(TEVCLIENT_GraphWidget::VolumePane, false);
    painter.save();
    painter.setClipRect(pane.adjusted(1, 1, -1, -1));
    painter.setPen(QColor(Qt::yellow));
    const double top = m_chart->m_volumeTop;
    const double unit = m_chart->m_volumeUnit;
    for (const QSharedPointer<tAtom>& point : m_chart->visibleAtoms()) {
        const int x = xOfPoint(*point);
        if (x < 0)
            continue;
        const int v = cache->getTransNum(point.data(), m_chart);
        int y;
        if (v < 1)
            y = pane.bottom() - 10;
        else if (std::fabs(unit) <= 1e-12)
            y = pane.top() + 10;
        else
            y = ChartPixel::row(top, unit, v);
        painter.drawLine(x, y, x, pane.bottom() - 10);
    }
    painter.restore();
}

void TEVCLIENT_FenshiHelper::drawForeground(QPainter& painter, QPoint mouse)
{
    tAtom* q = pointAt(mouse);
    if (!q)
        return;
    TEVCLIENT_DataAtom* cache = m_chart->currentCache();
    const QString product = cache && cache->owner() ? cache->owner()->text : QString();
    const int minute = minuteOfDay(*q);
    const QString text = product + QLatin1Char(' ') + UiText::text(UiText::PeriodIntraday) + QLatin1Char(' ')
                         + QString::asprintf("%02d:%02d", minute / 60, minute % 60) + QLatin1Char(' ')
                         + UiText::text(UiText::IntradayPrice) + QString::asprintf("%.2lf", q->curPrice)
                         + QLatin1Char(' ') + UiText::text(UiText::IntradayAverage)
                         + QString::asprintf("%.2lf", q->avgPrice);
    painter.save();
    painter.setPen(schemeColor(kColorText));
    m_chart->drawInfoLine(painter, text);
    if (m_chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::VolumePane)) {
        const QRect& volume = m_chart->getRect(TEVCLIENT_GraphWidget::VolumePane, false);
        const QString label = UiText::text(UiText::InfoVolume);
        const QPoint at(volume.left(), volume.top() - 5);
        painter.drawText(at, label);
        const int v = cache ? cache->getTransNum(q, m_chart) : 0;
        painter.drawText(at + QPoint(painter.fontMetrics().horizontalAdvance(label), 0), QStringLiteral(" %1").arg(v));
    }
    painter.restore();
}
