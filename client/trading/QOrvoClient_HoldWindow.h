#pragma once

#include "AccountRecords.h"
#include "MerpRecords.h"
#include "PriceRecords.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QVector>
#include <QWidget>

class WhileShown;
class WindowBoxes;
class QAction;
namespace Ui {
class QOrvoClient_HoldWindow;
}

// The account's open positions, one table row per position entry, with the
// latest price, market value and floating profit following every quote, as
// a plain widget (a page of the user information dock). Rows are keyed by
// the position's ID and kept in place, so their buttons and the selection
// survive the updates. While the list and the commodities stay as last
// shown, the list sent with every quote changes nothing; each quote stored
// recomputes only the rows of its own commodity, and each cell is written
// only when its text changes; behind another page the quoted cells wait and
// are written whole as it shows. The rows of a commodity and side add up to
// what the account holds of it. From a row the user opens a closing order, a
// stop-loss change or a delivery application; the window itself never
// talks to the server.
class QOrvoClient_HoldWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_HoldWindow(QWidget* parent = nullptr);
    ~QOrvoClient_HoldWindow() override;

    enum Column {
        ColId = 0,
        ColName = 1,
        ColCode = 2,
        ColTime = 3,
        ColMarketValue = 4,
        ColSide = 5,
        ColAveragePrice = 6,
        ColPrice = 7,
        ColLast = 8,
        ColLots = 9,
        ColProfit = 10,
        ColStopLoss = 11,
        ColClose = 12,
        ColCloseT5 = 13,
        ColDeliver = 14,
        ColChangeStopLoss = 15,
        ColContract = 16,
        ColumnCount = 17,
    };
    // What the actions read back lives as numbers in the item data of the
    // row: the id (column 0), the code (2), the side as a bool (5), the lots
    // (9) and the stop-loss price (11), never parsed from the shown text.
    static constexpr int kValueRole = Qt::UserRole;

    // The rows of the positions of a commodity, in table order.
    QList<int> rowsOfCommodity(const QString& code) const;

public slots:
    void slot_showPositionsList(QList<CPositionsDTO>& list);
    // Empties the table and drops the questions asked (on a new login).
    void slot_clearTableWidget();

private slots:
    void slot_showTradeWindow();
    void slot_pingchang();
    void slot_deliver();
    void slot_shwoDeliverWindow();
    void slot_rightMenuTableWidget();
    void slot_showChangePositionPrice();

private:
    // False when the commodity is unknown or has no quote yet (no row).
    bool fillPositionRow(CPositionsDTO position, int row);
    void updatePositionRows(CPositionsDTO position, int row);
    // The cells that follow the last price: market value, last, profit.
    void updateQuotedCells(const CPositionsDTO& position, int row, double last, int amount);
    // Matches the rows to the list, adding and removing rows.
    void showList(const QList<CPositionsDTO>& list);
    // True when the list and the commodities are the ones last shown.
    bool showsSameList(const QList<CPositionsDTO>& list) const;
    // A quote just stored: recomputes the rows of its commodity alone, or
    // matches the list again when the quote may add a row.
    void takeQuote(const QSharedPointer<tPriceData>& quote);
    // The page shows again: the quoted cells held back meanwhile are written.
    void writeQuotedCells();
    void rememberShown(const QList<CPositionsDTO>& list, const QHash<int, int>& rowOfId);
    // The row whose cell widget in column is the button, or -1.
    int rowOfButton(int column, const QObject* button) const;
    QVariant value(int row, int column) const;
    // Asks the delivery questions from index on; all answered Yes opens the
    // delivery window for the row that still holds the button.
    void askDeliveryQuestion(int index, QObject* button);
    void openDeliverWindow(int row);
    void setCell(int row, int column, const QString& text);

    Ui::QOrvoClient_HoldWindow* ui = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_deliverAction = nullptr;
    WindowBoxes* m_boxes = nullptr;
    WhileShown* m_whileShown = nullptr;

    // What the rows were last matched to, shared with the caller's copies
    // so an unchanged list is told apart at once.
    QList<CPositionsDTO> m_shownList;
    QMap<QString, tMerpInfo> m_shownMerp;
    bool m_hasShown = false;
    // Per commodity ever listed (kept, with their buffers, across matches):
    // whether a position of it is listed now, the quote its rows were
    // computed with (kept alive, so a new quote never shares its address)
    // and the last price they were refreshed with (NaN after a match, when
    // a filled row may still show its fill's figures), whether the
    // commodity is known and its
    // contract amount, and its rows, each with the index of its position in
    // m_shownList. A quote finds its commodity's entry by hash and touches
    // nothing else.
    struct QuotedRows
    {
        bool listed = false;
        bool known = false;
        int amount = 0;
        float last = 0.0f;
        QSharedPointer<tPriceData> quote;
        QVector<QPair<int, int>> rows;
    };
    QHash<QString, QuotedRows> m_quotedRows;
};
