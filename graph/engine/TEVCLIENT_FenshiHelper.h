#pragma once

#include "TevClientGraph_global.h"

#include <QObject>
#include <QPoint>
#include <QString>

class QPainter;
class QRect;
class QTime;
class TEVCLIENT_GraphWidget;
struct tAtom;

// The intraday chart's time axis (period 9): one point per minute of the
// trading day laid out on half-hour slots from the trading-hours start, the
// first minute on the first column inside the price pane's frame and the
// last minute on the last one, so every point of the day is drawn. One
// mapping between the minutes of the day and the columns (columnOf and its
// inverse minuteAt) places the line, the volume bars, the grid, the time
// labels and the cross-hair's time and point alike. It draws the grid, the
// time labels, the price and average lines, the volume bars and the
// information line.
class TEVCLIENT_EXPORT TEVCLIENT_FenshiHelper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSlotsPerDay = 48;      // half hours in a day
    static constexpr int kMinutesPerSlot = 30;
    // Grid lines stand this many pixels apart at the least: below it only
    // every second (third ...) half hour gets one.
    static constexpr double kMinSlotWidth = 7.0;

    explicit TEVCLIENT_FenshiHelper(TEVCLIENT_GraphWidget* chart);
    ~TEVCLIENT_FenshiHelper() override;

    // Slot width and grid step for the price pane's current width.
    void updateLayout();
    // x of a clock time, -1 outside the trading hours.
    int xOfTime(const QTime& time) const;
    int xOfMinute(int minuteOfDay) const;
    // x of a point by its minute, -1 outside the trading hours.
    int xOfPoint(const tAtom& point) const;
    // The minute of the trading day (0 = its start) drawn at a column,
    // clamped to the day.
    int minuteAt(int x) const;
    // What a column reads, one point for the cross-hair's time and the
    // values shown: on a column where points are drawn, the earliest of
    // them and its minute; elsewhere the column's minute (minuteAt) and the
    // newest point at or before it (-1 for none: a column before the first
    // point, no points).
    struct Reading
    {
        int minute = -1;  // of the trading day
        int point = -1;   // visible index
    };
    Reading readingAt(int x) const;
    // Clock text "hh:mm" of the minute a column reads; empty before the
    // first layout.
    void timeTextAt(int x, QString& out) const;
    // The visible point whose values a column shows (readingAt).
    int pointIndexAt(int x) const;
    // The newest visible point inside the trading hours (each of them is
    // drawn); -1 for none.
    int newestPointIndex() const;

    void drawGrid(QPainter& painter, const QRect& rect, double topValue, double valuePerPixel);
    void drawBottomTime(QPainter& painter);
    void drawLines(QPainter& painter);
    void drawVolumes(QPainter& painter);
    // The information line and the volume title for a point (none: nothing).
    void drawForeground(QPainter& painter, tAtom* point);

    // Half hours of the trading day, and the pixels one of them takes.
    int slotCount() const { return m_slotCount; }
    float slotWidth() const { return m_slotWidth; }
    // Half hours from one drawn grid line to the next.
    int gridStep() const { return m_gridStep; }

    // The rules behind the members, over plain numbers. start and length are
    // the trading hours in half hours (a length outside 1..48 is clamped);
    // left and width are the first minute's column and the pixels from it
    // to the last minute's.
    static float slotWidthFor(int width, int length);
    static int gridStepFor(float slotWidth);
    // Half hours from one time label to the next: some 64 pixels, a whole
    // number of grid steps, so each label stands on a drawn grid line.
    static int labelStepFor(float slotWidth, int gridStep);
    // Minutes after the start of the trading day of a minute of the clock
    // day; -1 outside the trading hours.
    static int dayMinute(int minuteOfDay, int start, int length);
    // The column of a minute of the trading day (0..30 x length).
    static int columnOf(int dayMinute, int left, int width, int length);
    // Its inverse: the minute whose column is nearest to x (the earliest of
    // those on one column), clamped to the day; -1 when width < 0.
    static int minuteAt(int x, int left, int width, int length);
    // The minutes drawn on the column x (clamped to the axis), the first
    // and the last; false when none is (a column between two minutes).
    static bool minutesOnColumn(int x, int left, int width, int length, int* first, int* last);
    static int xOfMinute(int minuteOfDay, int left, int width, int start, int length);
    // The column of the half-hour boundary `slot` slots after the start.
    static int slotX(int slot, int left, int width, int length);
    // "hh:mm" of a minute of the trading day.
    static QString clockText(int dayMinute, int start);
    static QString timeTextAt(int x, int left, int width, int start, int length);

private:
    int start() const;
    int length() const;
    // The minutes of the trading day run from the first to the last column
    // inside the price pane's frame, where the lines are drawn.
    int axisLeft() const;
    int axisWidth() const;
    // Minute of the trading day of a point, -1 outside the trading hours.
    int dayMinuteOf(const tAtom& point) const;

    int m_slotCount = 0;
    float m_slotWidth = 0.0f;
    int m_gridStep = 1;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
};
