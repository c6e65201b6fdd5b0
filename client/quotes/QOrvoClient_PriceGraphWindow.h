#pragma once

#include "PriceBarFeed.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;
namespace Ui {
class QOrvoClient_PriceGraphWindow;
}

// A small self-drawn price chart of one commodity in one chart period. It
// keeps its own bars: a bar-list reply (JSON) replaces them, live quotes
// (JSON) advance the newest bar or open a new one. It paints candles, bars
// or a close line with a grid, a price scale, time labels and a marker of
// the current price.
class QOrvoClient_PriceGraphWindow : public QWidget
{
    Q_OBJECT
public:
    enum GraphType { kBars = 0, kCloseLine = 1, kCandles = 2 };
    static constexpr int kMaxBars = 500;

    explicit QOrvoClient_PriceGraphWindow(QWidget* parent = nullptr);
    ~QOrvoClient_PriceGraphWindow() override;

    QSize sizeHint() const override;

    void setMerpCode(QString code);
    void setTimeType(QString period);

    // The key of the window's page in the chart area, announced when the
    // window closes. It is longer than any commodity code, so removing the
    // window's tab never removes a chart's tab of the same code.
    QString pageKey() const;

    // Price and pixel: the highest visible price lies at rect's top.
    static int priceToY(double price, const QRect& rect, double topPrice, double bottomPrice);
    static double yToPrice(int y, const QRect& rect, double topPrice, double bottomPrice);
    // The lowest minPrice and highest maxPrice of the bars end - 1 down to
    // start; nothing is written when that range is empty.
    void getPriceRange(double& low, double& high, int end, int start) const;
    void setGraphRect(QRect rect);
    int lastVisibleIndex(const QRect& rect) const;
    bool isAtStart() const;
    bool isAtEnd() const;
    void moveToNewer();
    void moveToOlder();

    const QList<tPriceBar>& bars() const { return m_barList; }
    int startIndex() const { return m_startIndex; }
    void setGraphType(int type) { m_graphType = type; update(); }

    QString m_merpCode;
    QString m_timeType = QStringLiteral("M1");

signals:
    void signal_requestGraphData(QString& code, QString& period);
    void signal_graphWindowClose(QString key);

public slots:
    void slot_newQuotePrice(QByteArray& text);
    void slot_newGraphData(QByteArray& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Empties the list, titles the window, asks for the bars and repaints.
    void restart();
    void openBar(double price, const QString& time);
    // The number of bars the width of rect holds.
    int visibleCount(const QRect& rect) const;
    void drawPriceScale(QPainter* painter, const QRect& plot, double& high, double& low);
    // The time label of bar `index` at x, under every fourth bar.
    void drawTimeLabel(QPainter* painter, int index, int x) const;
    void drawBars(QPainter* painter, const QRect& frame);
    void drawCloseLine(QPainter* painter, const QRect& frame);
    void drawCandles(QPainter* painter, const QRect& frame);
    // The plot area of a frame: its top 10 pixels lower, its bottom 10 higher.
    static QRect plotOf(const QRect& frame);

    Ui::QOrvoClient_PriceGraphWindow* ui;
    QList<tPriceBar> m_barList;  // newest first: index 0 is the current bar
    int m_barWidth = 7;
    int m_barSpace = 4;
    int m_graphType = kCandles;
    int m_startIndex = 0;  // list index of the newest bar in view
    int m_moveStep = 5;
    QRect m_widgetRect;
    QRect m_graphRect;

    // What one paint works with, set by paintEvent for the painters.
    struct View
    {
        int start = 0;
        int end = 0;  // bars end - 1 down to start are drawn
        double low = 0.0;
        double high = 0.0;
        bool clock = true;  // time labels as "hh:mm", else "MM-dd"
    } m_view;
};
