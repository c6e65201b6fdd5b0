#pragma once

// Shared by the quote view tests: the board and the order book of a main
// window, commodities and quotes, and the texts of a table column.
#include "ClientGlobals.h"
#include "ClientLook.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MerpLastPriceDockWidget.h"
#include "QuoteCellDelegate.h"

#include <QColor>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QSharedPointer>
#include <QStringList>
#include <QTableWidget>

using QuoteDock = QOrvoClient_MerpLastPriceDockWidget;

// A main window as the client opens one, in the client's look (its login
// window opens with it); closing it keeps it.
inline QOrvoClient_MainWindow* openMainWindow()
{
    ClientLook::apply(*qApp);
    auto* window = new QOrvoClient_MainWindow(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

inline QuoteDock* quoteBoard(QOrvoClient_MainWindow* window)
{
    return static_cast<QuoteDock*>(window->m_layout.widget(QOrvoClient_LayoutHelper::kQuoteBoard));
}

inline QuoteDock* orderBook(QOrvoClient_MainWindow* window)
{
    return static_cast<QuoteDock*>(window->m_layout.widget(QOrvoClient_LayoutHelper::kOrderBook));
}

// The colour a cell's text paints in (not selected): its own or its row's.
inline QColor textColour(const QTableWidget* table, int row, int column)
{
    return qvariant_cast<QBrush>(QuoteCellDelegate::textBrush(table->model()->index(row, column))).color();
}

inline tMerpInfo commodity(const QString& code, const QString& name, double step = 0.01)
{
    tMerpInfo m;
    m.mpcode = code;
    m.mpname = name;
    m.mppicstep = step;
    return m;
}

// A quote whose book lies around the last price: ask level n at last + n,
// bid level n at last - n, quantities 10 n (ask) and 20 n (bid).
inline QSharedPointer<tPriceData> quoteOf(const QString& code, float last, float preClose = 100.0f,
                                          qint32 volume = 10, float turnover = 1005.0f)
{
    auto q = QSharedPointer<tPriceData>::create();
    q->code = code;
    q->lastPrice = last;
    q->highPrice = last + 5;
    q->lowPrice = last - 5;
    q->openPrice = preClose + 1;
    q->preClosePrice = preClose;
    q->volume = volume;
    q->turnover = turnover;
    q->askPrice1 = last + 1;
    q->askPrice2 = last + 2;
    q->askPrice3 = last + 3;
    q->askVolume1 = 10;
    q->askVolume2 = 20;
    q->askVolume3 = 30;
    q->bidPrice1 = last - 1;
    q->bidPrice2 = last - 2;
    q->bidPrice3 = last - 3;
    q->bidVolume1 = 20;
    q->bidVolume2 = 40;
    q->bidVolume3 = 60;
    q->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 6, 3), QTime(9, 5, 7)));
    return q;
}

// `count` commodity codes: first, then "C001", "C002" and on.
inline QStringList codesAfter(const QString& first, int count)
{
    QStringList codes{first};
    for (int i = 1; i < count; ++i)
        codes << QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'));
    return codes;
}

// Ends the event-loop pass in which the test gave its quotes: the board
// writes its rows from their newest quotes then.
inline void endPass()
{
    QCoreApplication::sendPostedEvents();
}

inline QStringList columnTexts(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        texts << (item ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// Whether the item shows the icon of that resource.
inline bool showsIcon(const QTableWidgetItem* item, const QString& resource)
{
    return item && item->icon().pixmap(16).toImage() == QIcon(resource).pixmap(16).toImage();
}

// Counts the paints of the widgets it filters and unites their regions.
class PaintRecorder : public QObject
{
public:
    int paints = 0;
    QRegion region;
    void reset()
    {
        paints = 0;
        region = QRegion();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};
