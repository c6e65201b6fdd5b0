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
// last minute on the last one, so every point of the day is drawn. It
// maps clock times to x and back, and draws the grid, the time labels, the
// price and average lines, the volume bars and the information line.
class TEVCLIENT_EXPORT TEVCLIENT_FenshiHelper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSlotsPerDay = 48;      // half hours in a day
    static constexpr double kMinSlotWidth = 7.0;

    explicit TEVCLIENT_FenshiHelper(TEVCLIENT_GraphWidget* chart);
    ~TEVCLIENT_FenshiHelper() override;

    // Slot width and count for the price pane's current width.
    void updateLayout();
    // x of a clock time, -1 past the end of the trading hours.
    int xOfTime(const QTime& time) const;
    int xOfMinute(int minuteOfDay) const;
    // x of a point by its minute, -1 outside the trading hours.
    int xOfPoint(const tAtom& point) const;
    // Clock text "hh:mm" of an x; empty before the first layout.
    void timeTextAt(int x, QString& out) const;
    // The point under a position, the newest one outside the panes; null without points.
    tAtom* pointAt(const QPoint& p) const;

    void drawGrid(QPainter& painter, const QRect& rect, double topValue, double valuePerPixel);
    void drawBottomTime(QPainter& painter);
    void drawLines(QPainter& painter);
    void drawVolumes(QPainter& painter);
    void drawForeground(QPainter& painter, QPoint mouse);

    qint8 slotCount() const { return m_slotCount; }
    float slotWidth() const { return m_slotWidth; }

    // The rules behind the members, over plain numbers. start and length are
    // the trading hours in half hours; a length outside 1..48 is clamped.
    static float slotWidthFor(int width, int length);
    static int slotCountFor(int width, float slotWidth);
    static int xOfMinute(int minuteOfDay, int left, int width, int start, int length);
    // The column of the half-hour boundary `slot` slots after the start: the
    // column of its minute (xOfMinute) while the slots fill the width; at
    // the minimum slot width the slots run on past it.
    static int slotX(int slot, int left, int width, int length);
    static QString timeTextAt(int x, int left, float slotWidth, int start);

private:
    int start() const;
    int length() const;
    // The minutes of the trading day run from the first to the last column
    // inside the price pane's frame, where the lines are drawn.
    int axisLeft() const;
    int axisWidth() const;

    qint8 m_slotCount = 0;
    float m_slotWidth = 0.0f;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
};
