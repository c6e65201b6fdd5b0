#pragma once

#include "ChartStrokes.h"
#include "TEVCLIENT_ChartSettings.h"
#include "TEVCLIENT_DataTypes.h"
#include "TEVCLIENT_IndicantInterface.h"

#include <QBitArray>
#include <QMap>
#include <QSharedPointer>
#include <QLine>
#include <QVector>

class TEVCLIENT_DataAtom;

// Running-sum window of a calculation: the sum of the last `length` values
// pushed, kept with one addition and at most one subtraction per push.
struct tSumRing
{
    int count = 0;           // values pushed so far
    QVector<double> buffer;  // its size is the window length
    double sum = 0.0;

    tSumRing() = default;
    explicit tSumRing(int length) { reset(length); }
    // Empties the window and gives it a new length (below 1: no window).
    void reset(int length);
    int length() const { return buffer.size(); }
    void push(double value);
    bool isFull() const { return length() > 0 && count >= length(); }
    double mean() const { return sum / length(); }
    // Takes another window's values, in this window's own buffer.
    void copyFrom(const tSumRing& other);
};

// The candles a calculation reads: W warm-up candles followed by V visible
// candles, both oldest first, as one sequence of bars 0 .. W + V - 1; the
// chart's settings block for the parameters; and, for the indicator that
// sums over all history, the whole candle cache.
struct TEVCLIENT_EXPORT tIndicantInput
{
    typedef QVector<QSharedPointer<tAtom>> Atoms;
    // A candle's time, whatever type the candles carry it in.
    typedef decltype(tAtom::time) Time;
    typedef QMap<Time, QSharedPointer<tAtom>> History;

    tIndicantInput(const Atoms& warmUp, const Atoms& visible, const TEVCLIENT_ChartSettings& settings,
                   const History* history = nullptr);
    // What the chart holds now.
    static tIndicantInput fromChart(const TEVCLIENT_GraphWidget* chart);

    int warmUpCount() const { return m_w; }
    int visibleCount() const { return m_v; }
    int barCount() const { return m_w + m_v; }
    const tAtom& bar(int k) const { return k < m_w ? *m_warmUp[k] : *m_visible[k - m_w]; }
    double open(int k) const { return bar(k).firstPrice; }
    double close(int k) const { return bar(k).lastPrice; }
    double low(int k) const { return bar(k).minPrice; }
    double high(int k) const { return bar(k).maxPrice; }
    int param(TEVCLIENT_ChartSettings::Param p) const { return m_settings.param(p); }
    const Atoms& visible() const { return m_visible; }
    const History* history() const { return m_history; }

private:
    const Atoms& m_warmUp;
    const Atoms& m_visible;
    const TEVCLIENT_ChartSettings& m_settings;
    const History* m_history;
    int m_w;
    int m_v;
};

// One line series: a value and a pixel row per visible candle.
class TEVCLIENT_EXPORT TEVCLIENT_IDCDemo : public TEVCLIENT_IndicantInterface
{
public:
    TEVCLIENT_IDCDemo();

    // A single-series indicator computes and places itself; a series of a
    // container only prepares its buffers (its container fills it).
    void calculate(TEVCLIENT_GraphWidget* chart) override;
    void draw(QPainter* painter, TEVCLIENT_GraphWidget* chart) override;
    int getYPosFromXPos(int x, TEVCLIENT_GraphWidget* chart, double* factor) override;

    // Sizes the buffers for `visibleCount` candles (none while the series
    // or its container is hidden) and clears every value.
    void prepare(int visibleCount);
    // Computes over given candles without a chart: buffers prepared, values
    // stored; returns the range of the stored values.
    tValueRange calculateOver(const tIndicantInput& input);
    // Stores a value; a non-finite value or an index outside the buffer is
    // not stored. True when stored (the value then widens `range`, if given).
    bool setValue(int index, double value, tValueRange* range = nullptr);
    // Forgets the value at a candle index.
    void clearValue(int index);
    // Pixel rows of the values in the series' pane; -1 where there is none.
    void calcYPositions(TEVCLIENT_GraphWidget* chart);
    // The same after a quote changed the newest value alone: only the
    // newest row, where the pane's scale is the one the rows were placed on.
    void calcNewestYPosition(TEVCLIENT_GraphWidget* chart);

    int count() const { return m_values.size(); }
    bool hasValue(int index) const { return index >= 0 && index < m_valid.size() && m_valid.testBit(index); }
    double value(int index) const { return m_values.at(index); }
    qint16 yPos(int index) const { return m_y.at(index); }
    // "%.2lf" of the value at a candle index, or "none".
    QString valueText(int index) const;

    // A row for a pixel coordinate computed in double: -1 when it is not a
    // finite number, else clamped to 16 bits.
    static qint16 toRow(double row);
    // The first candle index whose line or bar can reach the part of the
    // chart's image being drawn (0 for the whole image).
    static int firstReaching(const TEVCLIENT_GraphWidget* chart);

protected:
    // The indicator's own computation over the bars (single-series ones).
    virtual void compute(const tIndicantInput& input, tValueRange& range);

    QVector<qint16> m_y;
    QVector<double> m_values;
    QBitArray m_valid;
    QVector<QLine> m_segments;  // the drawn lines, kept from one rebuild to the next

private:
    // The row of the value at a candle index on the pane's scale.
    qint16 rowAt(int index, const TEVCLIENT_GraphWidget* chart, bool subChart, double top, double unit) const;
    // The pane's scale the rows go by: the indicator pane's or the price pane's.
    void paneScale(const TEVCLIENT_GraphWidget* chart, double* top, double* unit) const;
    // The scale the rows were last placed on, when they all were.
    bool m_rowsPlaced = false;
    double m_rowsTop = 0;
    double m_rowsUnit = 0;
};

// A bar series drawn from a zero line (the MACD bars): never in the colour
// table and never picked by the mouse.
class TEVCLIENT_EXPORT TEVCLIENT_IDCDemo2 : public TEVCLIENT_IDCDemo
{
public:
    TEVCLIENT_IDCDemo2();
    void draw(QPainter* painter, TEVCLIENT_GraphWidget* chart) override;
    qint16 zeroLine() const { return m_zeroY; }
    void setZeroLine(qint16 row) { m_zeroY = row; }

protected:
    qint16 m_zeroY = 0;

private:
    // The bars' pens, and their one-pixel columns collected by colour and
    // drawn together, kept from one drawing to the next.
    QPen m_fallingPen;
    QPen m_risingPen;
    ChartStrokes::ColumnBatch m_fallingBars;
    ChartStrokes::ColumnBatch m_risingBars;
};

// An indicator made of series, which it builds in its constructor.
class TEVCLIENT_EXPORT TEVCLIENT_IDCDemoContainer : public TEVCLIENT_IndicantInterface
{
public:
    TEVCLIENT_IDCDemoContainer();

    QString name() const override;
    // Prepares every series, computes, fixes the indicator pane's scale for
    // a sub-chart indicator and places every series.
    void calculate(TEVCLIENT_GraphWidget* chart) override;
    void calculateNewest(TEVCLIENT_GraphWidget* chart) override;
    void draw(QPainter* painter, TEVCLIENT_GraphWidget* chart) override;
    int getYPosFromXPos(int x, TEVCLIENT_GraphWidget* chart, double* factor) override;
    QColor defaultColor() const override;

    // Computes over given candles without a chart; returns the value range.
    tValueRange calculateOver(const tIndicantInput& input);
    // Series i (its children are all series).
    TEVCLIENT_IDCDemo* series(int index) const { return static_cast<TEVCLIENT_IDCDemo*>(m_children.at(index)); }
    int seriesCount() const { return m_children.size(); }

protected:
    virtual void compute(const tIndicantInput& input, tValueRange& range);
    // The newest bar's values alone, from what the last compute kept just
    // before that bar, widening `range`; false where nothing was kept for
    // these bars (the whole is computed then). Bars and parameters are those
    // of the last compute but for the newest bar's prices.
    virtual bool computeNewest(const tIndicantInput& input, tValueRange& range);
    // Runs after the indicator pane's scale is fixed, before the rows.
    virtual void scaleFixed(TEVCLIENT_GraphWidget* chart);
    // Set by an indicator whose computeNewest can answer.
    bool m_computesNewest = false;

private:
    // The bars the last whole computation read, and the range of its values
    // before the newest bar.
    struct Computed
    {
        int warmUp = -1;
        int visible = -1;
        tIndicantInput::Time first;
        tIndicantInput::Time last;
        tValueRange beforeNewest;
    };
    bool sameBarsAsComputed(const tIndicantInput& input) const;
    void keepComputed(const tIndicantInput& input);
    // Fixes the scale (a sub-chart indicator) and places the series' rows:
    // all of them, or after a quote the newest where the scale stayed.
    void placeRows(tValueRange& range, TEVCLIENT_GraphWidget* chart, bool newestOnly);
    Computed m_computed;
};

// A series class that adds only its name and default colour.
#define TEVCLIENT_DECLARE_SERIES(Class, Base, Name, Color)                  \
    class TEVCLIENT_EXPORT Class : public Base                              \
    {                                                                       \
    public:                                                                 \
        QString name() const override { return QStringLiteral(Name); }      \
        QColor defaultColor() const override { return QColor(Color); }      \
    };
