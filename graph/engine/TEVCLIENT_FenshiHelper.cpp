/*
 * Draws the intraday chart and converts between screen columns and minutes of the trading day. A
 * clock minute is first turned into a day minute, counted from the opening slot, and that is
 * scaled to a column across the price pane; reading under the pointer goes the opposite way. The
 * static functions hold this arithmetic and take all their inputs as arguments, while the members
 * supply the pane and the manager's opening times. updateLayout() must run before the grid and
 * time labels are drawn, since they use the slot count, width and step it stores. A point outside
 * the trading hours gets -1 and is skipped.
 */
#include "TEVCLIENT_FenshiHelper.h"

#include "ChartPixel.h"
#include "ChartTextCache.h"
#include "ChartTextLine.h"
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
const int kMinutesPerSlot = TEVCLIENT_FenshiHelper::kMinutesPerSlot;
const int kMinutesPerDay = 1440;
const int kColorText = 2;
const int kColorGrid = 3;
const double kLabelSpacing = 64.0;  // pixels from one time label to the next, at the least

int clampLength(int length)
{
    // At least one slot, because the length is used as a divisor throughout.
    return qBound(1, length, TEVCLIENT_FenshiHelper::kSlotsPerDay);
}

int slotOf(int slot)
{
    const int n = TEVCLIENT_FenshiHelper::kSlotsPerDay;
    // The remainder of a negative number is negative in C++, hence the second step: with 48 slots,
    // -1 becomes 47.
    return ((slot % n) + n) % n;
}

// Minute of the local day of a point, without building a date-time.
int minuteOfDay(const tAtom& atom)
{
    const qint64 secs = atom.time.localSecs();
    // The double remainder keeps times before 1970, whose seconds are negative, within 0 to 1439.
    return int(((secs % 86400) + 86400) % 86400 / 60);
}

QColor schemeColor(int index)
{
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    return manager ? manager->getColor(index) : QColor(Qt::gray);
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
    // Without a manager the day opens at slot 18, which is 09:00 in half hours; the default length
    // of 26 slots then ends it at 22:00.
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
    return float(qMax(0, width)) / float(clampLength(length));
}

int TEVCLIENT_FenshiHelper::gridStepFor(float slotWidth)
{
    // Written as a negation so that NaN ends up here too, and not in the division.
    if (!(slotWidth > 0.0f))
        return 1;
    // Rounded up, so that neighbouring grid lines are at least kMinSlotWidth apart, as far as one
    // day's slots allow.
    const int step = int(std::ceil(kMinSlotWidth / double(slotWidth)));
    return qBound(1, step, kSlotsPerDay);
}

int TEVCLIENT_FenshiHelper::labelStepFor(float slotWidth, int gridStep)
{
    if (!(slotWidth > 0.0f))
        return kSlotsPerDay;
    const int grid = qMax(1, gridStep);
    // Slots needed for the label spacing, then rounded up to a multiple of the grid step so that
    // labels fall on drawn lines. With a slot of 20 pixels, 83 / 20 gives 4; with a grid step of 3
    // that becomes 6.
    const int step = qMax(1, int((slotWidth + kLabelSpacing - 1.0) / slotWidth));
    return (step + grid - 1) / grid * grid;
}

int TEVCLIENT_FenshiHelper::dayMinute(int minute, int start, int length)
{
    // Minutes since the opening, wrapped over midnight. With start 18 and length 26, 10:00 (600)
    // gives 60, while 01:00 (60) gives -480, wrapped to 960, which is past 780 and so returns -1.
    // The closing minute itself, 780, still belongs to the day.
    const int m = ((minute - kMinutesPerSlot * slotOf(start)) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    return m > kMinutesPerSlot * clampLength(length) ? -1 : m;
}

int TEVCLIENT_FenshiHelper::columnOf(int dayMinute, int left, int width, int length)
{
    // Multiplied before dividing, in 64 bits, so nothing is lost or overflows; the result is
    // rounded down. Minute 390 of 780 on a width of 600 is 300 pixels from the left.
    return left + int(qint64(width) * dayMinute / (kMinutesPerSlot * clampLength(length)));
}

// Inverse of columnOf(): the minute whose column is nearest to x, with x outside the axis taken as
// its nearer end. Returns -1 only for a negative width.
int TEVCLIENT_FenshiHelper::minuteAt(int x, int left, int width, int length)
{
    if (width < 0)
        return -1;
    if (width == 0)
        return 0;  // the whole day on one column: its first minute
    const qint64 span = kMinutesPerSlot * clampLength(length);
    const qint64 d = qBound(0, x - left, width);
    // The first minute on or right of the column, and the one before it.
    const qint64 after = (d * span + width - 1) / width;
    if (after == 0)
        return 0;
    // Width 300 and span 780, one pixel in: the candidates are 3, on column 1, and 2, on column 0,
    // so 3 wins. On a width of 1560 the same pixel lies midway between minutes 0 and 1, and a tie
    // goes to the earlier one.
    const qint64 before = after - 1;
    const qint64 afterColumn = qint64(width) * after / span;
    const qint64 beforeColumn = qint64(width) * before / span;
    return int(d - beforeColumn <= afterColumn - d ? before : after);
}

// Gives the range of minutes that columnOf() puts on this column. On false the outputs are left
// untouched.
bool TEVCLIENT_FenshiHelper::minutesOnColumn(int x, int left, int width, int length, int* first, int* last)
{
    if (width < 0)
        return false;
    const qint64 span = kMinutesPerSlot * clampLength(length);
    // Every minute shares the single column; handled apart because the formulas below divide by
    // width.
    if (width == 0) {
        *first = 0;
        *last = int(span);
        return true;
    }
    const qint64 d = qBound(0, x - left, width);
    // columnOf(m) is this column for d * span <= width * m < (d + 1) * span.
    const qint64 from = (d * span + width - 1) / width;
    // The first minute of the next column, less one. With width 300 and span 780, column 1 holds
    // minutes 3 to 5. The last column would run past the close, hence the limit to span.
    const qint64 to = qMin(span, ((d + 1) * span + width - 1) / width - 1);
    // On an axis wider than its minutes some columns hold none: with width 1560 and span 780,
    // column 1 gives from 1 and to 0.
    if (from > to)
        return false;
    *first = int(from);
    *last = int(to);
    return true;
}

int TEVCLIENT_FenshiHelper::xOfMinute(int minute, int left, int width, int start, int length)
{
    const int m = dayMinute(minute, start, length);
    return m < 0 ? -1 : columnOf(m, left, width, length);
}

int TEVCLIENT_FenshiHelper::slotX(int slot, int left, int width, int length)
{
    return columnOf(kMinutesPerSlot * slot, left, width, length);
}

QString TEVCLIENT_FenshiHelper::clockText(int dayMinute, int start)
{
    // The clock goes round at midnight: start 40 (20:00) plus 300 minutes is 1500, shown as 01:00.
    const int clock = (kMinutesPerSlot * slotOf(start) + dayMinute) % kMinutesPerDay;
    return QString::asprintf("%02d:%02d", clock / 60, clock % 60);
}

QString TEVCLIENT_FenshiHelper::timeTextAt(int x, int left, int width, int start, int length)
{
    const int m = minuteAt(x, left, width, length);
    return m < 0 ? QString() : clockText(m, start);
}

// --- Members ----------------------------------------------------------------------------

int TEVCLIENT_FenshiHelper::axisLeft() const
{
    // One column in from the pane's left edge, so that the first minute is not drawn on the frame.
    return m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false).left() + 1;
}

// Pixels from the first minute's column to the last one's: the pane's
// columns inside its frame, less one.
int TEVCLIENT_FenshiHelper::axisWidth() const
{
    const QRect& pane = m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
    // For a pane from 0 to 601 the axis starts at 1 and is 599 wide, so the closing minute falls
    // on column 600, just inside the right frame.
    return qMax(0, pane.right() - pane.left() - 2);
}

// Has to run again when the pane or the trading hours change: the grid and labels use these stored
// values, while points are placed from the current ones.
void TEVCLIENT_FenshiHelper::updateLayout()
{
    m_slotCount = clampLength(length());
    m_slotWidth = slotWidthFor(axisWidth(), m_slotCount);
    m_gridStep = gridStepFor(m_slotWidth);
}

int TEVCLIENT_FenshiHelper::xOfTime(const QTime& time) const
{
    return xOfMinute(time.hour() * 60 + time.minute());
}

int TEVCLIENT_FenshiHelper::xOfMinute(int minute) const
{
    return xOfMinute(minute, axisLeft(), axisWidth(), start(), length());
}

int TEVCLIENT_FenshiHelper::dayMinuteOf(const tAtom& point) const
{
    return dayMinute(minuteOfDay(point), start(), length());
}

int TEVCLIENT_FenshiHelper::xOfPoint(const tAtom& point) const
{
    const int m = dayMinuteOf(point);
    return m < 0 ? -1 : columnOf(m, axisLeft(), axisWidth(), length());
}

int TEVCLIENT_FenshiHelper::minuteAt(int x) const
{
    return minuteAt(x, axisLeft(), axisWidth(), length());
}

void TEVCLIENT_FenshiHelper::timeTextAt(int x, QString& out) const
{
    // Before the first layout there is no axis to read a time from.
    const Reading reading = readingAt(x);
    out = m_slotWidth > 0.0f && reading.minute >= 0 ? clockText(reading.minute, start()) : QString();
}

// Finds what the pointer at x refers to, in two steps. A point drawn exactly on the column wins,
// and its own minute is reported. Otherwise the minute is the one nearest to x, and the point is
// the last one listed at or before it; with none, point stays negative.
TEVCLIENT_FenshiHelper::Reading TEVCLIENT_FenshiHelper::readingAt(int x) const
{
    Reading reading;
    const QVector<QSharedPointer<tAtom>>& points = m_chart->visibleAtoms();
    const int open = start();
    const int span = length();
    int first = 0;
    int last = -1;
    if (minutesOnColumn(x, axisLeft(), axisWidth(), span, &first, &last)) {
        // The points drawn on this column: the earliest of them.
        for (int i = 0; i < points.size(); ++i) {
            const int m = dayMinute(minuteOfDay(*points.at(i)), open, span);
            // Several points can share a narrow column. The smallest minute is chosen, whatever
            // the order of the list.
            if (m >= first && m <= last && (reading.point < 0 || m < reading.minute)) {
                reading.minute = m;
                reading.point = i;
            }
        }
        if (reading.point >= 0)
            return reading;
    }
    reading.minute = minuteAt(x);
    if (reading.minute < 0)
        return reading;
    for (int i = points.size() - 1; i >= 0; --i) {
        const int m = dayMinute(minuteOfDay(*points.at(i)), open, span);
        // Points outside the trading hours have minute -1 and must not pass as early ones.
        if (m >= 0 && m <= reading.minute) {
            reading.point = i;
            break;
        }
    }
    return reading;
}

int TEVCLIENT_FenshiHelper::pointIndexAt(int x) const
{
    return readingAt(x).point;
}

int TEVCLIENT_FenshiHelper::newestPointIndex() const
{
    const QVector<QSharedPointer<tAtom>>& points = m_chart->visibleAtoms();
    for (int i = points.size() - 1; i >= 0; --i) {
        // The last point in the list may lie outside the trading hours and so have no column; the
        // search goes back to one that is drawn.
        if (dayMinuteOf(*points.at(i)) >= 0)
            return i;
    }
    return -1;
}

// --- Drawing ----------------------------------------------------------------------------

void TEVCLIENT_FenshiHelper::drawGrid(QPainter& painter, const QRect& rect, double topValue, double valuePerPixel)
{
    const QColor grid = schemeColor(kColorGrid);
    painter.save();
    painter.setPen(grid);
    painter.drawRect(rect);
    // With a single slot there is no boundary inside the pane to draw.
    if (m_slotCount >= 2) {
        painter.save();
        painter.setClipRect(rect);
        QPen pen(grid, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        // Both panes share the price pane's columns: each line on the column
        // of its half hour's minute.
        const int left = axisLeft();
        const int width = axisWidth();
        for (int i = m_gridStep; i < m_slotCount; i += m_gridStep) {
            // Slots are half hours from the opening, so whole hours after it are solid and the
            // halves between them dashed.
            pen.setStyle(i % 2 == 0 ? Qt::SolidLine : Qt::DashLine);
            painter.setPen(pen);
            const int x = slotX(i, left, width, m_slotCount);
            painter.drawLine(x, rect.top(), x, rect.bottom());
        }
        painter.restore();
    }
    const QColor text = schemeColor(kColorText);
    QPen dashed(grid, 1, Qt::DashLine);
    // Only the price pane has a price box to pass to drawAxisLabel(); another pane passes an empty
    // rect.
    const QRect box =
        rect == m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false) ? m_chart->priceBoxArea() : QRect();
    for (int y = rect.top() + 32; y < rect.bottom(); y += 32) {
        painter.setPen(dashed);
        painter.drawLine(rect.left(), y, rect.right(), y);
        painter.setPen(text);
        // y is the painter's row, not the distance from rect.top(), so topValue must be the value
        // at row 0. With topValue 100 and 0.5 per pixel, row 32 reads 84.00.
        m_chart->drawAxisLabel(painter, y, QString::asprintf("%.2f", topValue - y * valuePerPixel), box);
    }
    painter.restore();
}

void TEVCLIENT_FenshiHelper::drawBottomTime(QPainter& painter)
{
    if (m_slotCount <= 1 || !(m_slotWidth > 0.0f))
        return;
    // Labels on drawn grid lines, the first on the first one.
    const int step = labelStepFor(m_slotWidth, m_gridStep);
    const QRect bottom = m_chart->getBottomRect();
    const int left = axisLeft();
    const int width = axisWidth();
    painter.save();
    painter.setPen(schemeColor(kColorText));
    // Starts at the first grid line and moves in multiples of the grid step, so each label has a
    // line above it.
    for (int b = m_gridStep; b < m_slotCount; b += step) {
        const int x = slotX(b, left, width, m_slotCount) - 10;
        m_chart->m_texts->draw(painter, QPoint(x, bottom.bottom() + 13), clockText(kMinutesPerSlot * b, start()));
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
        // Both values must have a row; if either fails, the point is left out and the lines break
        // there as well.
        const bool scaled = m_chart->getYPosFromValue(point.curPrice, y)
                            && m_chart->getYPosFromValue(point.avgPrice, avgY);
        // A point outside the trading hours has no x: the line breaks there.
        if (x >= 0 && scaled) {
            if (i >= 1 && prevX >= 0) {
                painter.setPen(current);
                painter.drawLine(prevX, prevY, x, y);
                // The average line has no segment between the first two points; it begins at the
                // second.
                if (i >= 2) {
                    painter.setPen(average);
                    painter.drawLine(prevX, prevAvgY, x, avgY);
                }
            }
            QPoint at(x, 0);
            // When one point is both highest and lowest, the maximum is marked and the minimum is
            // skipped.
            if (i == m_chart->m_highestIndex && m_chart->getYPosFromValue(point.maxPrice, at.ry()))
                m_chart->drawMaxOrMinValue(painter, at, point.maxPrice);
            else if (i == m_chart->m_lowestIndex && m_chart->getYPosFromValue(point.minPrice, at.ry()))
                m_chart->drawMaxOrMinValue(painter, at, point.minPrice);
        }
        // -1 tells the next point not to connect to this one, whether it had no column or no row.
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
        // Without volume both ends of the line meet on the baseline, 10 pixels above the pane's
        // bottom. With volume but a unit of practically zero there is no scale to divide by, so
        // the bar takes the full height.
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

void TEVCLIENT_FenshiHelper::drawForeground(QPainter& painter, tAtom* point)
{
    if (!point)
        return;
    TEVCLIENT_DataAtom* cache = m_chart->currentCache();
    // The clock time of the point, not its minute since the opening, so it is printed without
    // clockText().
    const int minute = minuteOfDay(*point);
    const qreal blank = painter.fontMetrics().horizontalAdvance(QLatin1Char(' '));
    using ChartTextLine::Caption;
    using ChartTextLine::Figure;
    const QVector<ChartTextLine::Piece> line = {
        {m_chart->productText(), Caption, QColor(), 0},
        {UiText::text(UiText::PeriodIntraday), Caption, QColor(), blank},
        {QString::asprintf("%02d:%02d", minute / 60, minute % 60), Figure, QColor(), blank},
        {UiText::text(UiText::IntradayPrice) + QString::asprintf("%.2lf", point->curPrice), Figure, QColor(), blank},
        {UiText::text(UiText::IntradayAverage) + QString::asprintf("%.2lf", point->avgPrice), Figure, QColor(), blank}};
    painter.save();
    painter.setPen(schemeColor(kColorText));
    m_chart->drawInfoLine(painter, line);
    // Without a cache the title shows a volume of 0 instead of being left out.
    if (m_chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::VolumePane))
        m_chart->drawVolumeTitle(painter, QString::number(cache ? cache->getTransNum(point, m_chart) : 0));
    painter.restore();
}
