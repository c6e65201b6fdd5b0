#pragma once

#include "MerpRecords.h"
#include "PriceRecords.h"

#include <QDockWidget>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class CellRepaints;
class OncePerPass;
class PageCover;
class WindowShown;
class QMdiSubWindow;
class QTableWidget;
namespace Ui {
class QOrvoClient_MerpLastPriceDockWidget;
}

// The dock of live quotes. One class, four roles by type:
// 0 the quote board (one row per commodity of the login, in the order of the
//   commodity list ":/MERPCODE.ini", the others after them);
// 1 the order book (three ask and three bid levels of the board's current
//   commodity);
// 2 and 3 the sales and purchase quotes (three ask or three bid levels, each
//   with a button that opens the price-detail page).
// Every instance learns the current commodity by asking the board through
// signal_GetCurMpCode, which the layout connects to the board's slot.
class QOrvoClient_MerpLastPriceDockWidget : public QDockWidget
{
    Q_OBJECT
public:
    enum Type { QuoteBoard = 0, OrderBook = 1, SalesQuotes = 2, PurchaseQuotes = 3 };

    // Board columns.
    enum Column {
        ColCode = 0,
        ColName = 1,
        ColLast = 2,
        ColPerKilo = 3,
        ColAsk = 4,
        ColBid = 5,
        ColHigh = 6,
        ColLow = 7,
        ColChange = 8,
        ColTime = 9,
        ColVolume = 10,
        ColTurnover = 11,
        ColBidVolume = 12,
        ColAskVolume = 13,
        ColBidTotal = 14,
        ColAskTotal = 15,
        ColAverage = 16,
        ColPreClose = 17,
        ColOpen = 18,
        ColListing = 19,
        ColChart = 20,
        ColumnCount = 21
    };

    // The item data role of the board's last-price cell that holds the price
    // the row shows, as a number (double).
    static constexpr int kPriceRole = Qt::UserRole;

    QOrvoClient_MerpLastPriceDockWidget(int type, QWidget* parent);
    ~QOrvoClient_MerpLastPriceDockWidget() override;

    int type() const { return m_type; }
    QTableWidget* boardTable() const;
    QTableWidget* orderBookTable() const;
    // Whether each board column is shown (1) or hidden (0); empty for types other than 0.
    const QVector<int>& columnVisible() const { return m_columnVisible; }

    // The position of each code in the commodity list.
    static const QMap<QString, int>& merpRowMap() { return s_merpRowMap; }

signals:
    void signal_showGraphWindow(QString code);
    void signal_GetCurMpCode(QString* code);

public slots:
    void slot_UpdataMerpPrice();
    void slot_rightMenuTableWidget();
    void slot_showTradeWindow();
    void slot_sendShowGraphSignal();
    void slot_showHide();
    void slot_listing();
    void slot_showGraphWindow();
    void slot_showdetail_btnClicked();
    void slot_clearTableWidget();
    void slot_GetCurMpCode(QString* code);

protected:
    // Writes the waiting rows that come into view: when the board shows and
    // when its viewport grows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What each written cell of a table row shows, as the number its text
    // was made from (the bits of a double, or an integer): a cell is written
    // only when its number changes.
    struct ShownCells
    {
        quint64 keys[ColumnCount] = {};
        quint32 written = 0;  // bit per column: its key holds what it shows

        // Whether the column's cell shows another number than `key` (or
        // nothing yet); if so, `key` is taken as what it shows from now on.
        bool takes(int column, quint64 key);
    };

    // What the board keeps per row besides its cells.
    struct BoardRow
    {
        QString code;
        QSharedPointer<tPriceData> shown;  // the quote the row shows
        int decimals = 0;                  // of the commodity's prices
        double lastPrice = 0;              // of the newest quote: the next one is compared with it
        // The last move of the price: 0 none yet (white, rise icon), 1 rise, -1 fall.
        int move = 0;
        int shownMove = 0;                 // the move the cells' colour shows (or kMoveUnknown)
        bool showsDrop = false;            // the name cell shows the drop icon (else the rise icon)
        bool stale = false;                // the cells wait to be written from `shown`
        ShownCells cells;                  // what the row's cells show
    };

    void loadMerpCodes();
    void initTableHeaders();
    void setupTitleBar();
    // Walks the whole latest-price map (slot_UpdataMerpPrice on the board).
    void updateQuoteTable();
    // A quote just stored in the latest-price map goes into its own row.
    void quoteStored(const QSharedPointer<tPriceData>& quote);
    // Takes a commodity's quote into its row, adding the row when the
    // commodity has none yet; returns whether it added one.
    bool takeQuote(const QString& code, const QSharedPointer<tPriceData>& quote);
    // After quotes were taken: asks for the pass's write of the waiting
    // rows, and fits the name column to rows just added.
    void quotesTaken(bool rowsAdded);
    void updateOrderBookTable();
    // The width of a price text in the order book's font.
    int bookPriceAdvance(const QString& text);
    bool findMerpRow(const QString& code, int* row) const;
    void insertBoardRow(int row, const QString& code);
    // Takes a quote into a row's state: its price and, for a row that
    // existed, its move since the previous quote.
    void followQuote(int row, const tPriceData& quote, bool existed);
    // Writes a row's cells from its state (its newest quote), of the
    // columns whose bits `columns` holds (columnsToWrite).
    void writeBoardRow(int row, quint32 columns);
    // The columns a pass writes, a bit per column: the shown ones; every
    // one while the window is not on screen. Hidden columns wait like rows
    // out of view: their cells are written when the column shows
    // (columnCameIntoView).
    quint32 columnsToWrite() const;
    // Whether the board's window is shown (kept by m_windowShown between the
    // events that can change it). While it is not, nothing tells what a user
    // would see: every row and column is written, and at once.
    bool windowOnScreen() const;
    // Whether the board's cells are written at the end of the pass in which
    // quotes came: not while its page is hidden in a shown window, nor while
    // another page of the chart area covers it. Rows that waited are written
    // when the board shows again.
    bool boardWritesNow();
    // Whether the board's page in the chart area lies under another page
    // that fills the area (kept by m_pageCover between the changes that can
    // alter it); watches the page's activation.
    bool coveredInChartArea();
    // The rows the board's viewport shows, first and last (last < first:
    // none); every row while the window is not on screen.
    struct RowSpan
    {
        int first = 0;
        int last = -1;
    };
    RowSpan rowsInView() const;
    // Writes the rows in view whose cells wait. Rows out of view keep
    // waiting until they come into view (a scroll, a taller viewport, rows
    // added above them), so a quote costs no cell writes for a row nobody sees.
    void writeStaleRows();
    // Writes them when the board writes now: at the end of a pass with
    // quotes, and when its page comes in front.
    void writeStaleRowsIfShown();
    // Rows came into view: writes those that wait, if the board writes now.
    void writeRowsComingIntoView();
    // A hidden column was shown: its cells are written in every row, rows in
    // view now, the others as they come into view.
    void columnCameIntoView();
    // No move: the cells' colour is to be written whatever the move.
    static constexpr int kMoveUnknown = 2;
    // The board's page was activated or deactivated in the chart area.
    void boardPageStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    // The board's current commodity, asked through signal_GetCurMpCode
    // only when something may have changed the board's answer.
    QString currentCode();
    // A board's current cell, rows or their order changed: every kept answer is asked again.
    void boardCodeMayChange();
    // Repaints the row's text cells, which take the row's colour (with the
    // open batch of the board's repaints).
    void repaintRowTexts(int row);
    static quint64 s_boardCodeGeneration;
    QString m_keptCode;
    quint64 m_keptCodeGeneration = 0;
    // Opens order entry for the code as an opening order; an empty title
    // leaves the window's own.
    void openOrderEntry(const QString& code, const QString& title);

    Ui::QOrvoClient_MerpLastPriceDockWidget* m_ui = nullptr;
    // The chart-area page whose activation brings the board's waiting rows.
    QPointer<QMdiSubWindow> m_watchedPage;
    PageCover* m_pageCover = nullptr;  // made when first asked
    WindowShown* m_windowShown = nullptr;  // the board's window (board only)
    // A written board row, or an order-book pass, repaints the union of its
    // changed cells once.
    CellRepaints* m_boardRepaints = nullptr;
    CellRepaints* m_bookRepaints = nullptr;
    // The commodity map as it was when the last row came (shared, not copied).
    QMap<QString, tMerpInfo> m_rowsMerp;
    bool m_anyStale = false;  // a quote came since the rows in view were last written
    // Writes the waiting rows at the end of the event-loop pass (board only).
    OncePerPass* m_boardWrite = nullptr;
    QVector<int> m_columnVisible;
    int m_type = 0;
    QVector<BoardRow> m_rows;          // one per board row, in row order
    QHash<QString, int> m_rowOf;       // code -> its board row
    QSharedPointer<tPriceData> m_bookShown;  // the quote the order-book table shows
    QString m_bookCode;                      // the commodity whose levels the order book shows
    int m_bookDecimals = -1;                 // of m_bookCode's prices
    QMap<QString, tMerpInfo> m_bookMerp;     // the commodity map m_bookDecimals came from (shared)
    QVector<ShownCells> m_bookRows;          // one per order-book row, in row order
    QVector<int> m_bookPriceAdvances;        // per order-book row, the width of its price text
    int m_bookPriceWidth = -1;               // the widest price text the price column was fitted to
    // The widths of price texts in the book's font, kept: shaping a text to
    // measure it costs more than the rest of a quote's cells.
    QHash<QString, int> m_bookAdvances;
    QFont m_bookAdvanceFont;
    QIcon m_raiseIcon;
    QIcon m_dropIcon;

    static QMap<QString, int> s_merpRowMap;
};
