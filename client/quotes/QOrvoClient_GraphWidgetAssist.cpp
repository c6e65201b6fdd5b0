/*
 * Keeps a shared pointer to one commodity's latest quote and draws everything from it in
 * paintEvent. The pointer comes from the price map when the code is set, and afterwards from the
 * main window's signal. Painting runs from top to bottom with a running y, each block moving it
 * past its own rows, so the order of the blocks is also their place. The ticks are not kept here
 * but fetched from the cache at each paint.
 */
#include "QOrvoClient_GraphWidgetAssist.h"

#include "AccountMath.h"
#include "ClientGlobals.h"
#include "PriceDecimals.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_NumDataCache.h"
#include "QuoteTexts.h"
#include "TEVCLIENT_DataManager.h"

#include <QPainter>

namespace {
// Title, book and prices take 1 + 6 + 4 rows of 23 pixels, so the ticks start at y = 253.
constexpr int kRow = 23;
constexpr int kBookRows = 6;
constexpr int kPriceRows = 4;
constexpr int kValueShift = 46;

// Indices of the chart library's colour table.
enum ColourIndex { Background = 0, Foreground = 1, Text = 2, Rising = 4, Falling = 5 };

QColor colour(int index)
{
    // Without a data manager the background is black and every other index white, so rising and
    // falling look alike.
    return g_dataManager ? g_dataManager->getColor(index) : QColor(index == Background ? Qt::black : Qt::white);
}

// Rising above 0, text colour at exactly 0, falling below 0 or not a number.
QColor valueColour(double value)
{
    if (value > 0)
        return colour(Rising);
    if (value == 0)
        return colour(Text);
    return colour(Falling);
}

QString moneyText(double value)
{
    return QString::number(value, 'f', 2);
}
}

QOrvoClient_GraphWidgetAssist::QOrvoClient_GraphWidgetAssist(QWidget* parent)
    : QWidget(parent)
{
    // Each quote stored reaches the panel with its record: only a quote of
    // the panel's own commodity changes what it shows (its quote and its
    // ticks), so the others cost a comparison of codes.
    if (g_mainWindow) {
        // Connected only here: the main window must exist before the panel is built for it to
        // follow quotes.
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_Relogin, this,
                &QOrvoClient_GraphWidgetAssist::slot_ClearData);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_QuoteStored, this,
                &QOrvoClient_GraphWidgetAssist::takeQuote);
    }
    connect(&m_repaintGate, &OncePerPass::due, this, QOverload<>::of(&QWidget::update));
}

void QOrvoClient_GraphWidgetAssist::setMpCode(const QString& code)
{
    // Set before the update, which looks the quote up by this code.
    m_mpCode = code;
    slot_UpdateData();
}

void QOrvoClient_GraphWidgetAssist::slot_UpdateData()
{
    // A code without a stored quote gives null, and the panel then shows its frame alone until a
    // quote comes.
    m_priceData = g_priceMap.value(m_mpCode);
    m_repaintGate.request();
}

void QOrvoClient_GraphWidgetAssist::takeQuote(const QSharedPointer<tPriceData>& quote)
{
    if (!quote || quote->code != m_mpCode)
        return;
    // The record comes with the signal, which saves the map search made in slot_UpdateData.
    m_priceData = quote;
    m_repaintGate.request();
}

void QOrvoClient_GraphWidgetAssist::slot_ClearData()
{
    // The code is kept, so the next quote of the same commodity fills the panel again.
    m_priceData.reset();
    update();
}

void QOrvoClient_GraphWidgetAssist::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.fillRect(rect(), colour(Background));
    const QColor foreground = colour(Foreground);
    const QColor text = colour(Text);
    painter.setPen(foreground);
    // The outline of a one-pixel pen lies one pixel beyond the given width and height, hence the -
    // 1 to keep it inside the widget.
    painter.drawRect(0, 0, w - 1, h - 1);
    // Without a quote the ticks are left out too, even if the cache has some.
    if (!m_priceData)
        return;
    const tPriceData& q = *m_priceData;
    const auto price = [this](double value) { return PriceDecimals::text(m_mpCode, value); };
    int y = 0;

    // Title: code and name.
    painter.setPen(text);
    painter.drawText(QRect(0, y, w, kRow), Qt::AlignCenter, m_mpCode + QLatin1Char(' ') + getMerpName(m_mpCode));
    painter.setPen(foreground);
    painter.drawLine(0, y + kRow, w, y + kRow);
    y += kRow;

    // Order book: asks 3..1 in the rising colour, bids 1..3 in the falling one.
    {
        const int c = (w - 10) / 3;
        // Columns are c - 1 wide and c - 1 apart, so they touch without overlapping: at w = 200, c
        // is 63 and they start at 5, 67 and 129. y is captured by reference and must not move
        // before the rows are drawn.
        const auto column = [c, &y](int k, int row) { return QRect(5 + k * (c - 1), y + row * kRow, c - 1, kRow); };
        static const char* const kLabels[kBookRows] = {"卖3", "卖2", "卖1", "买1", "买2", "买3"};
        // Labels, prices and volumes share the row index, so a change of order must be made in all
        // three arrays.
        const float prices[kBookRows] = {q.askPrice3, q.askPrice2, q.askPrice1, q.bidPrice1, q.bidPrice2, q.bidPrice3};
        const qint32 volumes[kBookRows] = {q.askVolume3, q.askVolume2, q.askVolume1,
                                          q.bidVolume1, q.bidVolume2, q.bidVolume3};
        const QColor rising = colour(Rising);
        const QColor falling = colour(Falling);
        for (int row = 0; row < kBookRows; ++row) {
            painter.setPen(row < 3 ? rising : falling);
            painter.drawText(column(0, row), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(kLabels[row]));
            painter.drawText(column(1, row), Qt::AlignRight | Qt::AlignVCenter, price(prices[row]));
            painter.drawText(column(2, row), Qt::AlignRight | Qt::AlignVCenter, QString::number(volumes[row]));
        }
        y += kBookRows * kRow;
        painter.setPen(foreground);
        painter.drawLine(0, y, w, y);
    }

    // Prices: last; open and previous close; change and percent; high and low.
    {
        const int m = (w - 1) / 2;
        const double last = q.lastPrice;
        const double preClose = q.preClosePrice;
        const double change = last - preClose;
        // A previous close of 0 gives infinity or NaN here, so the percent is shown only once
        // usable() accepts it. A last price of 105 against 100 gives 5, shown as "5.00%".
        const double percent = change * 100.0 / preClose;
        const auto label = [&](int row, int left, int right, const char* textUtf8) {
            painter.setPen(text);
            painter.drawText(QRect(left, y + row * kRow, right - left, kRow), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromUtf8(textUtf8));
        };
        const auto value = [&](int row, int left, int right, const QColor& pen, const QString& shown) {
            painter.setPen(pen);
            // The value starts 46 pixels right of its label's left edge, leaving room for the
            // label.
            painter.drawText(QRect(left + kValueShift, y + row * kRow, right - left, kRow),
                             Qt::AlignLeft | Qt::AlignVCenter, shown);
        };
        const int right = w - 6;
        label(0, 5, right, "成交");
        // Coloured by the quote's flags rather than by the change since the previous close, so it
        // may differ from the colour of the change below.
        value(0, 5, right, valueColour(PriceDirection::of(q.flags)), price(last));
        label(1, 5, m, "今开");
        value(1, 5, m, valueColour(double(q.openPrice) - preClose), price(q.openPrice));
        label(1, m, right, "昨收");
        value(1, m, right, text, price(preClose));
        label(2, 5, m, "涨跌");
        value(2, 5, m, valueColour(change), price(change));
        label(2, m, right, "涨幅");
        if (QuoteTexts::usable(preClose, percent))
            value(2, m, right, valueColour(percent), QStringLiteral("%1%").arg(moneyText(percent)));
        else
            value(2, m, right, text, QStringLiteral("--"));
        label(3, 5, m, "最高");
        value(3, 5, m, text, price(q.highPrice));
        label(3, m, right, "最低");
        value(3, m, right, text, price(q.lowPrice));
        painter.setPen(foreground);
        // Separates the last price from the rows under it; drawn before y moves past the block.
        painter.drawLine(0, y + kRow, w, y + kRow);
        y += kPriceRows * kRow;
        painter.drawLine(0, y, w, y);
    }

    // Ticks: a header and the newest ticks that fit, in the rest of the panel.
    const QSharedPointer<const tNumData> data = g_numDataCache ? g_numDataCache->numData(m_mpCode) : nullptr;
    const int rest = h - y;
    if (!data || rest <= 0)
        return;
    const int n = rest / kRow;
    // Spreads the leftover pixels over the header and n ticks: a rest of 100 gives n = 4 and rows
    // of 20. The divisor is at least 1.
    const int rowHeight = rest / (n + 1);  // below one row: the header alone, as high as the rest
    const int d = w - 10;
    const int a = int(d * 0.35);
    const int b = int(d * 0.30);
    // Each column starts where the one before ends: at w = 200, a is 66 and b is 57, giving starts
    // of 5, 70 and 126.
    const QRect timeColumn(5, 0, a - 1, rowHeight);
    const QRect lotsColumn(4 + a, 0, b - 1, rowHeight);
    const QRect priceColumn(3 + a + b, 0, a - 1, rowHeight);
    painter.setPen(text);
    painter.drawText(timeColumn.translated(0, y), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("时间"));
    painter.drawText(lotsColumn.translated(0, y), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("现手"));
    painter.drawText(priceColumn.translated(0, y), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("成交"));
    const int count = qMin(n, data->ticks.size());
    // Takes the tail of the list in its own order, newest at the bottom: with 30 ticks and room
    // for 4, indexes 26 to 29.
    for (int i = data->ticks.size() - count; i < data->ticks.size(); ++i) {
        const tNumTick& tick = data->ticks.at(i);
        y += rowHeight;
        painter.setPen(text);
        painter.drawText(timeColumn.translated(0, y), Qt::AlignLeft | Qt::AlignVCenter,
                         QuoteTexts::timeText(tick.time));
        // Lots and price share the colour of the tick's own direction, independent of the quote's.
        painter.setPen(valueColour(tick.direction));
        painter.drawText(lotsColumn.translated(0, y), Qt::AlignRight | Qt::AlignVCenter, QString::number(tick.volume));
        painter.drawText(priceColumn.translated(0, y), Qt::AlignRight | Qt::AlignVCenter, price(tick.price));
    }
}
