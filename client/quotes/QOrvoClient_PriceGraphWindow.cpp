/*
 * Draws the price chart of one commodity and period and keeps it up to date with live quotes.
 * setMerpCode and setTimeType lead to restart, which empties the bars and requests new ones;
 * slot_newGraphData fills the list, and slot_newQuotePrice then changes the newest bar or opens
 * another. Bars run from the newest at index 0 to the oldest, and m_startIndex counts back from
 * the newest. paintEvent works out m_view and m_graphRect before it calls the drawing methods,
 * which depend on m_view for their index and price range.
 */
#include "QOrvoClient_PriceGraphWindow.h"

#include "ClientGlobals.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_QOrvoClient_PriceGraphWindow.h"

#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {
const QColor kFrameColour(255, 255, 255);
const QColor kGridColour(128, 128, 128);
const QColor kTextColour(255, 255, 255);
const QColor kRiseColour(0, 255, 0);
const QColor kFallColour(0, 0, 255);
const QColor kPriceLineColour(0, 0, 255);
const QColor kPriceBoxColour(125, 125, 125);

constexpr int kFrameMargin = 10;
constexpr int kScaleWidth = 60;
constexpr int kLabelHeight = 30;
constexpr int kGridStep = 30;
constexpr int kGridFirst = 20;  // the first grid line's x and y
constexpr int kPlotInset = 10;
constexpr int kLabelEvery = 4;
// Pixels far beyond any screen: a price far outside the visible range is
// drawn there instead of overflowing the integer.
constexpr double kFarPixels = 1e6;

// A new bar opens when a quote lies this many seconds (or calendar days)
// or more after the current bar's time.
struct PeriodRule
{
    const char* name;
    qint64 seconds;  // 0: counted in days
    qint64 days;
};
// MN is 30 calendar days whatever the month: a bar dated 1 January gives way to a new one from 31
// January.
const PeriodRule kPeriods[] = {
    {"M1", 60, 0},     {"M5", 300, 0},    {"M15", 900, 0}, {"M30", 1800, 0}, {"H1", 3600, 0},
    {"H4", 14400, 0},  {"D1", 0, 1},      {"W1", 0, 7},    {"MN", 0, 30},
};

// False for periods counted in days and for names not in the table; their bars are labelled with
// dayLabel.
bool isClockPeriod(const QString& period)
{
    for (const PeriodRule& rule : kPeriods) {
        if (rule.seconds > 0 && period == QLatin1String(rule.name))
            return true;
    }
    return false;
}

// Six significant digits, not a fixed number of decimals: 4125.50 becomes "4125.5" and 1234567
// becomes "1.23457e+06".
QString priceText(double price)
{
    return QString::number(price, 'g', 6);
}
}

QOrvoClient_PriceGraphWindow::QOrvoClient_PriceGraphWindow(QWidget* parent)
    : QWidget(parent), ui(new Ui::QOrvoClient_PriceGraphWindow)
{
    ui->setupUi(this);
    // paintEvent does not fill the background itself; Qt fills it from the palette's Window brush
    // before the paint.
    setAutoFillBackground(true);
    // The window paints on black; the palette is set once here rather than
    // on every paint, where setting it would ask for the next paint.
    QPalette black;
    black.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(black);
    // Closing has to destroy the window, because the destructor is what tells the chart area to
    // drop the page.
    setAttribute(Qt::WA_DeleteOnClose);
    showMaximized();
    if (g_mainWindow)
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_newQuotePrice, this,
                &QOrvoClient_PriceGraphWindow::slot_newQuotePrice);
    // Closing the window removes its tab from the chart area.
    if (g_graphMdiArea)
        connect(this, &QOrvoClient_PriceGraphWindow::signal_graphWindowClose, g_graphMdiArea,
                &QOrvoClient_GraphMdiArea::slot_graphWindowClose);
}

QOrvoClient_PriceGraphWindow::~QOrvoClient_PriceGraphWindow()
{
    delete ui;
    // Emitted in the destructor's body, while m_merpCode still exists for pageKey and QObject has
    // not yet cut the connections.
    emit signal_graphWindowClose(pageKey());
}

QSize QOrvoClient_PriceGraphWindow::sizeHint() const
{
    return QSize(900, 400);
}

// The key holds the commodity but not the period, so changing the period leaves it the same.
QString QOrvoClient_PriceGraphWindow::pageKey() const
{
    return QStringLiteral("QOrvoClient_PriceGraphWindow/") + m_merpCode;
}

void QOrvoClient_PriceGraphWindow::setMerpCode(QString code)
{
    m_merpCode = code;
    restart();
}

void QOrvoClient_PriceGraphWindow::setTimeType(QString period)
{
    m_startIndex = 0;
    m_timeType = period;
    restart();
}

void QOrvoClient_PriceGraphWindow::restart()
{
    setWindowTitle(QStringLiteral("%1 %2").arg(m_merpCode, m_timeType));
    // Emptied before the request, so that bars delivered during the emit are not wiped afterwards.
    m_barList.clear();
    emit signal_requestGraphData(m_merpCode, m_timeType);
    update();
}

void QOrvoClient_PriceGraphWindow::slot_newGraphData(QByteArray& text)
{
    PriceBarFeed::BarList list = PriceBarFeed::parseBarList(text);
    // A reply for another commodity, such as one requested before the code changed, leaves the
    // present bars alone.
    if (list.code == m_merpCode)
        m_barList = std::move(list.bars);
    update();
}

void QOrvoClient_PriceGraphWindow::slot_newQuotePrice(QByteArray& text)
{
    const PriceBarFeed::LiveQuote quote = PriceBarFeed::parseLiveQuote(text);
    if (quote.code != m_merpCode || m_barList.isEmpty())
        return;
    // Index 0 is the newest bar. Quotes extend a list that has arrived; they do not start one.
    tPriceBar& current = m_barList.first();
    const QDateTime at = QDateTime::fromString(quote.time, QLatin1String(PriceBarFeed::kTimeFormat));
    // Without both times there is nothing to compare: the quote is left out.
    if (!at.isValid() || !current.at.isValid())
        return;
    for (const PeriodRule& rule : kPeriods) {
        if (m_timeType != QLatin1String(rule.name))
            continue;
        // With M5 and a bar at 10:00:00, a quote at 10:04:59 (299 s) changes that bar and one at
        // 10:05:00 (300 s) opens the next. D1 counts dates, so 23:59 to 00:01 is already one day.
        // A quote older than the bar gives a negative distance and changes the current bar.
        const bool opens = rule.seconds > 0 ? current.at.secsTo(at) >= rule.seconds
                                            : current.at.date().daysTo(at.date()) >= rule.days;
        if (opens) {
            // The new bar takes the quote's own time, not a rounded one: opened at 10:07, an M5
            // bar lasts until 10:12. openBar alters the list, so `current` must not be used after
            // this call.
            openBar(quote.price, quote.time);
        } else {
            current.lastPrice = quote.price;
            if (current.maxPrice < quote.price)
                current.maxPrice = quote.price;
            if (quote.price < current.minPrice)
                current.minPrice = quote.price;
        }
        break;
    }
    update();
}

void QOrvoClient_PriceGraphWindow::openBar(double price, const QString& time)
{
    if (m_barList.size() >= 2) {
        // A flat current bar at the price of a flat bar before it is
        // replaced by the new one.
        const tPriceBar& b0 = m_barList.at(0);
        const tPriceBar& b1 = m_barList.at(1);
        const double p = b1.firstPrice;
        // In a still market the list stops growing: with two flat bars at 50, the next bar at 50
        // replaces the newer one and two remain. The new price itself is not looked at.
        if (b0.firstPrice == p && b0.lastPrice == p && b0.minPrice == p && b0.maxPrice == p && b1.lastPrice == p
            && b1.minPrice == p && b1.maxPrice == p)
            m_barList.removeFirst();
    }
    // Open, close, high and low start out equal; later quotes in the period move the close and
    // widen the range.
    m_barList.prepend(PriceBarFeed::makeBar(time, m_merpCode, QString(), price, price, price, price));
    if (m_barList.size() > kMaxBars)
        m_barList.removeLast();
}

// Linear map from topPrice at rect.top() to bottomPrice at rect.bottom(). With rows 20 to 220 and
// prices 110 to 100, the price 105 gives -5 * 200 / -10 + 20 = 120.
int QOrvoClient_PriceGraphWindow::priceToY(double price, const QRect& rect, double topPrice, double bottomPrice)
{
    // One price over the whole range would divide by zero, so it is drawn at mid-height.
    if (topPrice == bottomPrice)
        return (rect.top() + rect.bottom()) / 2;
    const double y = (price - topPrice) * (rect.bottom() - rect.top()) / (bottomPrice - topPrice) + rect.top();
    // qBound cannot bring a NaN into range, and converting one to int is undefined.
    if (std::isnan(y))
        return (rect.top() + rect.bottom()) / 2;
    return int(qBound(-kFarPixels, y, kFarPixels));
}

// The inverse of priceToY apart from pixel rounding: in its example, row 120 gives 110 - 10 * 100
// / 200 = 105. The rectangle's top and bottom must differ, as their distance is the divisor.
double QOrvoClient_PriceGraphWindow::yToPrice(int y, const QRect& rect, double topPrice, double bottomPrice)
{
    return topPrice + (bottomPrice - topPrice) * (y - rect.top()) / (rect.bottom() - rect.top());
}

// Covers indexes start to end - 1. The first bar visited sets both results, so what the caller
// passed in does not matter; an empty range leaves them unchanged.
void QOrvoClient_PriceGraphWindow::getPriceRange(double& low, double& high, int end, int start) const
{
    end = qMin(end, m_barList.size());
    start = qMax(start, 0);
    for (int i = end - 1; i >= start; --i) {
        const tPriceBar& bar = m_barList.at(i);
        if (i == end - 1 || bar.minPrice < low)
            low = bar.minPrice;
        if (i == end - 1 || bar.maxPrice > high)
            high = bar.maxPrice;
    }
}

// Insets top and bottom only. Left and right stay, so visibleCount gives the same number for the
// frame and for its plot.
QRect QOrvoClient_PriceGraphWindow::plotOf(const QRect& frame)
{
    return frame.adjusted(0, kPlotInset, 0, -kPlotInset);
}

void QOrvoClient_PriceGraphWindow::setGraphRect(QRect rect)
{
    m_graphRect = plotOf(rect);
}

int QOrvoClient_PriceGraphWindow::visibleCount(const QRect& rect) const
{
    // Whole slots of bar plus gap: 405 pixels with bars of 8 and gaps of 2 give 40. Bar width and
    // gap must not add up to 0.
    return (rect.right() - rect.left()) / (m_barWidth + m_barSpace);
}

int QOrvoClient_PriceGraphWindow::lastVisibleIndex(const QRect& rect) const
{
    return visibleCount(rect) - 1;
}

bool QOrvoClient_PriceGraphWindow::isAtStart() const
{
    return !m_barList.isEmpty() && m_startIndex == 0;
}

bool QOrvoClient_PriceGraphWindow::isAtEnd() const
{
    if (m_barList.isEmpty())
        return false;
    // More slots than bars: there is nothing older to scroll to.
    if (visibleCount(m_graphRect) > m_barList.size())
        return true;
    return m_startIndex == m_barList.size();
}

void QOrvoClient_PriceGraphWindow::moveToNewer()
{
    m_startIndex = qMax(0, m_startIndex - m_moveStep);
    update();
}

void QOrvoClient_PriceGraphWindow::moveToOlder()
{
    if (!isAtEnd()) {
        // The furthest start that still fills the view, which shows visibleCount - 1 bars. With
        // 100 bars, 40 slots and a start of 55, room is 6: the start stops at 61, where the view
        // ends at index 99.
        const int room = m_barList.size() - m_startIndex + 1 - visibleCount(m_graphRect);
        m_startIndex += m_moveStep < room ? m_moveStep : room;
    }
    update();
}

void QOrvoClient_PriceGraphWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    m_widgetRect = QRect(0, 0, w, h);
    // The corners are inclusive. A widget of 900 by 400 gives a frame from (10, 10) to (839, 369),
    // leaving columns 840 to 899 for the price scale and 30 rows below for the time labels.
    const QRect frame(QPoint(kFrameMargin, kFrameMargin), QPoint(w - 1 - kScaleWidth, h - 1 - kLabelHeight));

    painter.setPen(kFrameColour);
    painter.drawRect(frame);
    painter.setPen(QPen(kGridColour, 0, Qt::DashLine));
    for (int y = kGridFirst; y < frame.bottom(); y += kGridStep)
        painter.drawLine(frame.left(), y, frame.right(), y);
    for (int x = kGridFirst; x < frame.right(); x += kGridStep)
        painter.drawLine(x, frame.top(), x, frame.bottom());

    // The text stays until bars arrive; a reply with an empty list keeps it too.
    if (m_barList.isEmpty()) {
        painter.setPen(kTextColour);
        QFont font = painter.font();
        font.setPointSize(30);
        painter.setFont(font);
        painter.drawText(30, 100, QStringLiteral("正在刷新"));
        return;
    }
    if (m_graphType != kBars && m_graphType != kCloseLine && m_graphType != kCandles)
        return;

    // The bars in view: end - 1 down to start. A start beyond the list (a
    // shorter list arrived while scrolled back) is taken as the list's end.
    const int n = m_barList.size();
    m_view.start = qMin(m_startIndex, n);
    // With 100 bars, 40 slots and a start of 5, end is 44, so indexes 43 down to 5 are drawn.
    m_view.end = qMin(m_view.start + visibleCount(frame) - 1, n);
    // Kept between paints for isAtEnd and moveToOlder, which count the slots of the size last
    // painted.
    m_graphRect = plotOf(frame);
    // With no bar in view there is no price range: frame and grid only.
    if (m_view.end - 1 < m_view.start)
        return;
    getPriceRange(m_view.low, m_view.high, m_view.end, m_view.start);
    m_view.clock = isClockPeriod(m_timeType);
    // Comes before the bars because it also sets the painter's 8-point font, which the time labels
    // and the current price are then drawn in.
    drawPriceScale(&painter, m_graphRect, m_view.high, m_view.low);
    switch (m_graphType) {
    case kBars:
        drawBars(&painter, frame);
        break;
    case kCloseLine:
        drawCloseLine(&painter, frame);
        break;
    // Only kCandles gets here; other values returned above.
    default:
        drawCandles(&painter, frame);
        break;
    }

    // Taken from the newest bar even when the view is scrolled back, so the price may lie outside
    // the visible range and y outside the plot.
    const double current = m_barList.first().lastPrice;
    const QRect& plot = m_graphRect;
    const int y = priceToY(current, plot, m_view.high, m_view.low);
    painter.setPen(kPriceLineColour);
    painter.drawLine(plot.left(), y, plot.right(), y);
    // The text's y is its baseline, so the box reaches from 11 rows above it down to it.
    painter.fillRect(QRect(QPoint(plot.right() + 1, y - 11), QPoint(plot.right() + kScaleWidth, y)), kPriceBoxColour);
    painter.setPen(kTextColour);
    painter.drawText(plot.right() + 1, y, priceText(current));
}

void QOrvoClient_PriceGraphWindow::drawPriceScale(QPainter* painter, const QRect& plot, double& high, double& low)
{
    QFont font = painter->font();
    font.setPointSize(8);
    painter->setFont(font);
    painter->setPen(kTextColour);
    // Labels climb from the plot's bottom, so the lowest one shows `low`. For rows 20 to 359 and
    // prices 110 to 100, row 359 reads 100 and row 329 reads 100.885. A plot without height skips
    // the loop and with it the division by zero.
    for (int y = plot.bottom(); y > plot.top(); y -= kGridStep) {
        const double price = high + (low - high) * (y - plot.top()) / (plot.bottom() - plot.top());
        painter->drawText(plot.right() + 1, y, priceText(price));
    }
}

void QOrvoClient_PriceGraphWindow::drawTimeLabel(QPainter* painter, int index, int x) const
{
    // Tested on the list index, not the place on screen, so a label stays with its bar while the
    // view scrolls.
    if (index % kLabelEvery != 0)
        return;
    const tPriceBar& bar = m_barList.at(index);
    painter->setPen(kTextColour);
    painter->drawText(x, height() - 21, m_view.clock ? bar.clockLabel : bar.dayLabel);
}

void QOrvoClient_PriceGraphWindow::drawCandles(QPainter* painter, const QRect& frame)
{
    const QRect plot = plotOf(frame);
    const int half = m_barWidth / 2;
    int x = frame.left() + 1;
    // From the highest index down, so time runs from left to right.
    for (int i = m_view.end - 1; i >= m_view.start; --i) {
        drawTimeLabel(painter, i, x);
        const tPriceBar& bar = m_barList.at(i);
        const int yOpen = priceToY(bar.firstPrice, plot, m_view.high, m_view.low);
        const int yClose = priceToY(bar.lastPrice, plot, m_view.high, m_view.low);
        // An unchanged price counts as a rise.
        const QColor& colour = bar.lastPrice >= bar.firstPrice ? kRiseColour : kFallColour;
        QRect body;
        // The oldest bar in view is cut at the frame's left edge: the right half of its body is
        // drawn, without a wick, and x moves on by half a bar plus the gap.
        if (i == m_view.end - 1) {
            body = QRect(QPoint(frame.left(), qMin(yOpen, yClose)), QPoint(frame.left() + half, qMax(yOpen, yClose)));
            x += half + m_barSpace;
        } else {
            const int yHigh = priceToY(bar.maxPrice, plot, m_view.high, m_view.low);
            const int yLow = priceToY(bar.minPrice, plot, m_view.high, m_view.low);
            painter->setPen(kRiseColour);
            painter->drawLine(x + 1 + half, yHigh, x + 1 + half, yLow);
            // A higher price has the smaller y, so qMin and qMax put the body's top above its
            // bottom whichever way the price went. With open equal to close, the body is one row
            // high.
            body = QRect(QPoint(x, qMin(yOpen, yClose)), QPoint(x + m_barWidth, qMax(yOpen, yClose)));
            x += m_barWidth + m_barSpace;
        }
        painter->setPen(colour);
        painter->drawRect(body);
        painter->fillRect(body, colour);
    }
}

void QOrvoClient_PriceGraphWindow::drawBars(QPainter* painter, const QRect& frame)
{
    const QRect plot = plotOf(frame);
    const int half = m_barWidth / 2;
    const QPen pen(kRiseColour, m_barWidth > 5 ? 2 : 1);
    int x = frame.left() + 1;
    for (int i = m_view.end - 1; i >= m_view.start; --i) {
        drawTimeLabel(painter, i, x);
        const tPriceBar& bar = m_barList.at(i);
        const int yOpen = priceToY(bar.firstPrice, plot, m_view.high, m_view.low);
        const int yClose = priceToY(bar.lastPrice, plot, m_view.high, m_view.low);
        const int yHigh = priceToY(bar.maxPrice, plot, m_view.high, m_view.low);
        const int yLow = priceToY(bar.minPrice, plot, m_view.high, m_view.low);
        painter->setPen(pen);
        // The oldest bar has its stem at the left edge, so the open mark, which belongs left of
        // the stem, is left out.
        if (i == m_view.end - 1) {
            painter->drawLine(x, yHigh, x, yLow);
            painter->drawLine(x, yClose, x + half, yClose);
            x += half + m_barSpace;
        } else {
            painter->drawLine(x + 1 + half, yHigh, x + 1 + half, yLow);
            // Open is marked to the left of the stem, close to the right.
            painter->drawLine(x, yOpen, x + half, yOpen);
            painter->drawLine(x + 1 + half, yClose, x + m_barWidth, yClose);
            x += m_barWidth + m_barSpace;
        }
    }
}

void QOrvoClient_PriceGraphWindow::drawCloseLine(QPainter* painter, const QRect& frame)
{
    const QRect plot = plotOf(frame);
    QPoint previous;
    int x = frame.left() + 1;
    for (int i = m_view.end - 1; i >= m_view.start; --i) {
        drawTimeLabel(painter, i, x);
        const int yClose = priceToY(m_barList.at(i).lastPrice, plot, m_view.high, m_view.low);
        const QPoint point(i == m_view.end - 1 ? frame.left() : x, yClose);
        painter->setPen(kRiseColour);
        // The first point has no predecessor and is joined to itself; otherwise the line would
        // start at the default QPoint (0, 0).
        painter->drawLine(i == m_view.end - 1 ? point : previous, point);
        previous = point;
        x += m_barWidth + m_barSpace;
    }
}
