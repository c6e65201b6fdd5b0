#pragma once

#include "AccountRecords.h"
#include "FirstPrice.h"
#include "MerpRecords.h"
#include "OrderSelectInfo.h"
#include "PriceRecords.h"
#include "QOrvoClient_LayoutHelperWithWebKit.h"
#include "WarnClock.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class AccountSession;
class QLabel;
class QTimer;
class WindowBoxes;
class QWebView;
class QOrvoClient_MenuBar;
class QOrvoClient_TimeGraphToolbar;
class QOrvoClient_TradeInterface;
class QOrvoClient_PriceInterface;
namespace Ui {
class QOrvoClient_MainWindow;
}

// Details of the logged-in user, taken from the accepted login reply.
struct tLoginUserInfo
{
    int uid = 0;
    QString realName;
    QString bankCard;
    int state = 0;       // 2: the tool bars ignore commands
    int orderDelay = 0;  // in units of 100 ms, waited by order entry before sending
};

// The single main window and the hub of the client: it keeps the login
// fields, owns the trade and price links, sends every trade request, receives
// every reply and quote and tells the other windows through its signals.
class QOrvoClient_MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit QOrvoClient_MainWindow(QWidget* parent = nullptr);
    ~QOrvoClient_MainWindow() override;

    // Sends already framed request text (GBK) on the trade link; silent without a link.
    void sendTradeRequest(const QString& text);

    // Opens the trade link with the login request as its first message.
    void StartLogin(const QString& user, const QString& password, const QString& tradeHost, int tradePort,
                    const QString& graphHost, int graphPort, const QString& priceHost, int pricePort);
    // Opens the price link and the centre's page after an accepted login.
    void startPriceNetwork();
    // After a refused login: leaves the account (as the menu's login does) and
    // shows a fresh login window with the message.
    void backToLogin(const QString& message);
    // After the centre confirmed a password change for loginName: the
    // automatic re-logins (a trade-link reconnect, "user_state") and the
    // centre's pages use the new password, and the saved-user file follows
    // where it remembers the password. When another user is logged in by
    // now, only the saved-user file follows, under loginName.
    void adoptChangedPassword(const QString& loginName, const QString& newPassword);

    // Runs the handling of one trade reply text (an envelope, no terminator).
    void dispatchTradeReply(const QString& text);
    // Takes one quote into the latest-price map and tells the views.
    void applyQuote(const QSharedPointer<tPriceData>& quote);
    // A second way in, not used by the link: dispatches every complete
    // message of buffer (cut at "\r\n\r\n") and keeps the unfinished rest.
    void dispatchReplyBuffer(QString& buffer);
    // Dispatches each balanced {...} object of text in turn.
    void dispatchReplyObjects(const QString& text);

    // The system's bare name: the title while nobody is logged in.
    static QString systemName();
    // The title of a login: the system's name, the kind of account, the
    // login name and the user's full name.
    static QString accountTitle(bool simulated, const QString& loginName, const QString& realName);

    // The session of the account logged in: what is opened for it ends with it.
    AccountSession* session() const { return m_session; }
    // The main window's own boxes (its result notices), one at a time and
    // without loops of their own.
    WindowBoxes* boxes() const { return m_boxes; }

    // Whether the price alarm watches (set by slot_startwarn).
    bool priceAlarmOn() const { return m_warnOn; }

    // Login fields read by other windows.
    int m_userId = 0;
    QWebView* m_webView = nullptr;
    QOrvoClient_TimeGraphToolbar* m_timeGraphToolbar = nullptr;  // set by the layout

private:
    Ui::QOrvoClient_MainWindow* m_ui = nullptr;
    AccountSession* m_session = nullptr;
    WindowBoxes* m_boxes = nullptr;
    void onLoginReply(const QString& para);

public:
    bool m_isSimulate = false;
    QLabel* m_tradeNetLabel = nullptr;
    QLabel* m_priceNetLabel = nullptr;
    QLabel* m_graphNetLabel = nullptr;
    QOrvoClient_MenuBar* m_menuBar = nullptr;
    QString m_password;
    QString m_graphServer;
    int m_graphPort = 0;
    QString m_priceServer;
    int m_pricePort = 0;
    bool m_online = false;
    bool m_noticesShown = false;
    QString m_loginName;
    QMap<int, tMartInfo> m_martMap;
    tLoginUserInfo m_userInfo;
    // The account state of the login (what each state refuses: AccountState).
    int accountState() const { return m_userInfo.state; }
    // The user information widgets the trade tool bar shows and hides together.
    QList<QPointer<QWidget>> m_userInfoWidgets;
    QMap<QString, WarnClock> m_warnClockMap;
    QMap<QString, FirstPrice> m_firstPriceMap;
    int m_warnSeconds = 0;
    bool m_warnOn = false;
    QPointer<QTimer> m_warnTimer;  // cleared when the fired timer deletes itself
    int m_netState = 2;
    QOrvoClient_TradeInterface* m_tradeInterface = nullptr;
    QOrvoClient_PriceInterface* m_priceInterface = nullptr;
    QOrvoClient_LayoutHelperWithWebKit m_layout;

signals:
    void signal_positionListChange(QList<CPositionsDTO>& positions);
    void signal_orderListChange(QList<COrderDTO>& orders);
    void signal_bankRollChange(BankRoll& bankRoll);
    void signal_addOrderResult(int result);
    void signal_updatePositionList(QList<CPositionsDTO>& positions);
    void signal_newQuotePrice(QByteArray& bytes);
    void signal_changeResponse(int result);
    void signal_merpDeliverResponse(int result);
    void signal_OrderSelectInfoResponse(QSharedPointer<tOrderSelectInfoResponse> response, bool last);
    void signal_Relogin();
    // An account is logged in: its login was accepted (a ticket taken now holds).
    void signal_accountIn();
    void signal_UpdatePriceData();
    // The quote just stored in g_priceMap, before signal_UpdatePriceData:
    // for views that follow each quote of its own commodity only.
    void signal_QuoteStored(const QSharedPointer<tPriceData>& quote);
    void signal_initRiskValue();
    void signal_ComparePriceChange(QMap<QString, FirstPrice> references);

private slots:
    void slot_startTradeNetwork();

public slots:
    void slot_merpSelectChange();
    void slot_changeLowePrice(int isBuy, QString code, double price);
    void slot_startwarn(QMap<QString, WarnClock> settings, int seconds, bool on);
    void slot_CompareMerpPrice();
    void slot_restart();
    void slot_deliver(QString code, int isBuy, int lots);
    void slot_addOrder(QString code, int isBuy, int lots, double price, int mode, int flag);
    void slot_loadUserInfo();
    void slot_deleteOrder(uint orderId);
    void slot_changePositionPrice(int positionId, double loss, double profit);
    void slot_PriceDataFromTrade(QSharedPointer<QString> text);
    void slot_PriceDataFromPrice(QSharedPointer<tPriceData> quote);
    void slot_ReconnectError();
    void slot_Reconnect();
    void slot_ReconnectTimer(int seconds);

private slots:
    void slot_NetStateChanged(int state);

private:
    // Deletes both links and empties their labels.
    void dropLinks();
    // Leaves the account that was logged in, on every road back to the login
    // window (start, the menu's login, a refused login): offline, no user
    // id, no links, the graph link stopped, no prices, commodities, funds,
    // orders, positions or login details, the bare system name as the
    // title, no environment, a blank page in the web view; the account's
    // session ends (its windows, boxes and browser programs); then announces
    // the zero funds and signal_Relogin, on which the views clear what they
    // show. Nothing of the account is left for the quotes of the next one
    // to show before its own information arrives.
    void leaveAccount();
    // Writes the title and hands it to the chart area, which adds the active
    // page's part to it; the status bar's environment label goes with it.
    void showTitle(const QString& title, const QString& environment);
    // Deletes a link and marks what it may still have queued to the window
    // as stale until the event loop has passed it (see the fences below).
    void retireLink(QObject* link, int& fences);
    // Whether the object is the current trade (price) link, and nothing a
    // deleted one queued before it is still waiting in the event queue.
    bool isTradeLink(QObject* link) const;
    bool isPriceLink(QObject* link) const;
    // Whether the object is the data manager relaying a graph link that runs.
    bool isGraphLink(QObject* link) const;
    bool isCurrentLink(QObject* link) const;
    // Sets the label of the link that sent a signal to its name + suffix.
    void setLinkText(QObject* link, const QString& suffix);

    // Markers queued behind the signals of deleted trade (price) links that
    // the event loop has not reached yet. A new link may take a deleted one's
    // address, so while one is pending the sender alone cannot tell them apart.
    int m_tradeFences = 0;
    int m_priceFences = 0;
    // The graph link reported repeated failed reconnects and is not up since.
    bool m_graphLinkFailed = false;
};

// Moves `widget` so that its centre lies on the centre of `reference`'s geometry.
void centerOverWidget(QWidget* reference, QWidget* widget);
// Moves `widget` to ((screen width - width) / 2, (screen height - height) / 2)
// of the screen that holds it, the screen's own origin not added.
void centerOnScreen(QWidget* widget);
