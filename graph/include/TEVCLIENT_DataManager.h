#pragma once

#include "Singleton.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataTypes.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_KeyboardGetter.h"
#include "TevClientGraph_global.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class ChartKeyboardRouter;
class QColor;
class QWidget;
class TEVCLIENT_ColorCompleter;
class TEVCLIENT_ColorTable;
class TEVCLIENT_DataInterface;
class TEVCLIENT_DebugLog;
class TEVCLIENT_UiTexts;

// The data manager's record of one commodity: its ten period caches, its
// code, the name text of its last live price and its one chart (not owned).
struct TEVCLIENT_EXPORT tProductEntry
{
    explicit tProductEntry(const QString& code);
    tProductEntry(const tProductEntry&) = delete;
    tProductEntry& operator=(const tProductEntry&) = delete;

    QVector<TEVCLIENT_DataAtom> caches;  // index = chart period 0..9
    QString code;
    QString text;
    TEVCLIENT_GraphWidget* chart = nullptr;
};

// The one instance is kept inside the library, so every module sees the same.
class TEVCLIENT_DataManager;
extern template class TEVCLIENT_EXPORT Singleton<TEVCLIENT_DataManager>;

// The one entry object of the charting library: it receives the graph
// server's address, the live prices and the trading hours from the client,
// owns the graph link and the candle caches and hands out chart windows.
class TEVCLIENT_EXPORT TEVCLIENT_DataManager : public QObject, public Singleton<TEVCLIENT_DataManager>
{
    Q_OBJECT
public:
    // Bits of the flag word.
    enum Flag : unsigned int {
        FlagShowMa = 0x1,              // a new chart shows the moving average at once
        FlagHideGrid = 0x2,            // a new chart hides its grid
        FlagColorSet2 = 0x4,           // second default colour set
        FlagNoIndicatorPane = 0x10,    // no indicator pane on a double click, no indicator menu
        FlagVolumePaneOnDoubleClick = 0x20,  // a double click in the price pane may show the volume pane
        FlagColorSet3 = 0x40,          // third default colour set, no vertical grid lines
        FlagJsonReplies = 0x100,       // the graph link reads JSON text replies
        FlagTenPeriods = 0x200         // the period menu offers ten periods
    };

    static TEVCLIENT_DataManager* mGlobalDM;

    // Prepares the candle caches (emptying the swap folder), creates the one
    // manager with the flag word and stores it in mGlobalDM.
    static TEVCLIENT_DataManager* initGlobalDM(unsigned int flags);
    // Deletes the manager held in mGlobalDM, when there is one, and clears the pointer.
    static void deleteGlobalDM();
    // The server's clock: UTC+8 wall-clock time counted as UTC.
    static constexpr qint64 kServerClockOffsetSecs = 28800;
    // Server time: seconds * 1000 - 28800000 milliseconds since the epoch.
    static void getDatetime(unsigned long long seconds, QDateTime& out);
    // The same instant without a date-time, its local offset found through
    // `maker`; null beyond the year 9999.
    static LocalInstant serverTime(unsigned long long seconds, LocalInstantMaker& maker);
    // The server's wall-clock seconds of an instant (inverse of serverTime).
    static qint64 serverSeconds(const LocalInstant& time) { return time.utcSecs() + kServerClockOffsetSecs; }
    // The graph link the charts send their requests through; null without one.
    static TEVCLIENT_DataInterface* currentLink();

    explicit TEVCLIENT_DataManager(unsigned int flags);
    ~TEVCLIENT_DataManager() override;

    unsigned int flags() const { return m_flags; }
    void setFlag(unsigned int bits, bool on);

    void registerMainW(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    QWidget* mainWindow() const { return m_mainWindow; }

    // Replaces the graph link by a new one and starts it.
    void setServerAddr(const QString& host, unsigned short port);
    // Tells the graph link to stop and forgets the latest prices.
    void stopGraphServer();
    TEVCLIENT_DataInterface* link() const { return m_link; }

    // The commodity's chart, created when needed, switched to the period.
    TEVCLIENT_GraphWidget* showWidget(const QString& code, int timeType);
    // Called by a chart when it closes: deletes it later and swaps its cache out.
    void closeWidget(TEVCLIENT_GraphWidget* chart);
    // The chart area tells which chart is active; it takes the keys.
    void setFocusWidget(TEVCLIENT_GraphWidget* chart);
    TEVCLIENT_GraphWidget* focusWidget() const { return m_focusWidget; }
    // True while the focused chart receives the application's keys.
    bool chartHasKeyboard() const;
    int keyboardGetterCount() const { return m_keyboardGetters; }
    // needUpdate(rebuild) on every open chart.
    void updateAllWidgets(bool rebuild);
    // Gives every open chart the text colour of the colour table.
    void updateAllWidgetsStyleSheet();
    // The colour table's scheme colour 0..7; a shared invalid colour otherwise.
    const QColor& getColor(int index) const;
    TEVCLIENT_ColorTable* colorTable() const { return m_colorTable; }
    // The style sheet that gives a chart the text colour.
    QString chartStyleSheet() const;

    // The interval, in milliseconds, at which the live prices' link hands
    // them over (0, the default: each as it comes). While prices flow, a
    // chart draws a frame that falls due within that interval in the turn
    // of the event loop that brings them (TEVCLIENT_GraphWidget::quoteTurn),
    // so the prices, the views and the charts share one wake-up a hand-off.
    void setQuoteFrameMs(int ms) { m_quoteFrameMs = qMax(0, ms); }
    // The link has handed over this turn's prices: each chart whose frame
    // falls due about now draws it at once, so it joins the one paint that
    // shows the turn's prices in the other views. Nothing without prices
    // this turn or with an interval of 0.
    void endOfQuoteTurn();
    int quoteFrameMs() const { return m_quoteFrameMs; }
    // Whether live prices came within the last two hand-off intervals (never
    // while the interval is 0).
    bool quotesFlowing() const;

    int openTime() const { return m_openTime; }
    int openSpan() const { return m_openSpan; }
    const QHash<QString, QSharedPointer<tNewData>>& latestPrices() const { return m_latestPrices; }
    const QHash<QString, QSharedPointer<tProductEntry>>& products() const { return m_products; }
    tProductEntry* product(const QString& code) const;
    TEVCLIENT_DebugLog* debugLog() const { return m_debugLog; }

signals:
    void signal_graphWindowClose(const QString& code);
    void signal_PriceData(QSharedPointer<QString> data);
    void signal_NetStateChanged(int state);
    void signal_ReconnectError();
    void signal_Reconnect();
    void signal_ReconnectTimer(int seconds);
    void signal_GraphTypeChanged(TEVCLIENT_GraphWidget* chart, int graphType, int timeType);

public slots:
    void slot_NewData(QSharedPointer<tNewData> data);
    void slot_SetOpenTime(int open, int span);

protected slots:
    void slot_ResponseData(QSharedPointer<tResponseData> reply);
    void slot_NetState(int state);

private:
    friend class TEVCLIENT_KeyboardGetter;
    void keyboardGetterAdded();
    void keyboardGetterRemoved();
    // A live price into its product's caches; the shown chart learns of a
    // changed newest candle.
    void takeNewData(const tNewData& price);
    // Every cache back to "nothing requested"; open charts wait for the link.
    void resetRequests();

    QHash<QString, QSharedPointer<tProductEntry>> m_products;
    TEVCLIENT_DataInterface* m_link = nullptr;
    TEVCLIENT_ColorTable* m_colorTable = nullptr;
    TEVCLIENT_UiTexts* m_uiTexts = nullptr;
    QWidget* m_mainWindow = nullptr;
    TEVCLIENT_ColorCompleter* m_colorCompleter = nullptr;
    unsigned int m_flags = 0;
    TEVCLIENT_DebugLog* m_debugLog = nullptr;
    QPointer<TEVCLIENT_GraphWidget> m_focusWidget;
    int m_keyboardGetters = 0;
    int m_quoteFrameMs = 0;
    QElapsedTimer m_sinceQuote;  // since the last live price came
    bool m_quotesThisTurn = false;  // prices came since the last endOfQuoteTurn
    int m_openTime = 18;  // half hours after midnight: 09:00
    int m_openSpan = 26;  // half hours: 13 hours
    QHash<QString, QSharedPointer<tNewData>> m_latestPrices;
    ChartKeyboardRouter* m_keyboardRouter = nullptr;
};
