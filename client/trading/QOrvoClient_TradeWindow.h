#pragma once

#include "QOrvoClient_BaseWidget.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

class AccountTie;
class OncePerPass;

class QDoubleSpinBox;
class QTimer;
class WindowBoxes;
class _TradeCounter;
namespace Ui {
class QOrvoClient_TradeWindow;
}

// The window in which the user places one order for one commodity: buy or
// sell, lots and price, as an opening order ("建仓单") or as a closing order
// of a position ("转让单"). It checks the order against the commodity's
// limits and the holdings, asks for confirmation, hands the order to the main
// window by signal, waits for the trade server's answer and shows the
// answer's message. It never touches a link itself.
//
// Its message boxes are shown one at a time and without nested event loops;
// a window that ends itself (after a successful order) closes only once no
// box of it is open. The order delay of the login is waited without blocking.
// It closes when the account it was opened for is left, and sends nothing
// for another one.
class QOrvoClient_TradeWindow : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_TradeWindow(QWidget* parent = nullptr);
    ~QOrvoClient_TradeWindow() override;

    void setMerpCode(QString code);
    // 0 opening order, 1 closing order; anything else shows "参数错误".
    void setOrderType(int kind);
    // Presets both lots boxes; a closing order shows n as its maximum
    // (called before or after the commodity and the order kind are set).
    void showMaxNumber(int n);
    // Prices, selection, decimals and maximum labels from the client's maps.
    void updateMerpInfo();
    // 0 passes, 1 more lots than one order may carry, 2 holding limit exceeded.
    int checkOrderLimits(QString code, double lots, bool isBuy);
    static void setLastOrderCode(QString code);
    void moveToScreenCenter();

    // How long the window waits for the server's answer before its notice.
    static constexpr int kAnswerTimeoutMs = 20000;
    // The largest order delay waited, in units of 100 ms.
    static constexpr int kMaxOrderDelay = 50;
    // The most lots a closing order may carry.
    static constexpr int kMaxCloseLots = 100000;
    // More opening orders of a commodity than this in a day are refused.
    static constexpr int kMaxDayOrders = 4;

    Ui::QOrvoClient_TradeWindow* form = nullptr;
    QString m_merpCode;
    QString m_merpName;
    int m_orderType = 0;
    double m_buyPrice = 0.0;
    double m_sellPrice = 0.0;
    int m_closeBuyPosition = 0;
    QTimer* m_answerTimer = nullptr;
    // The funds page sets the available funds once at the end of the pass a
    // quote arrives in; the maximum labels are written again after it.
    OncePerPass* m_maxLabelsAfterFunds = nullptr;
    bool m_waitingAnswer = false;
    int m_maxNumber = 0;
    _TradeCounter* m_tradeCounter = nullptr;
    int m_positionId = 0;
    bool m_counterCheck = false;
    // The answer time-out in ms (tests shorten it).
    int m_answerTimeoutMs = kAnswerTimeoutMs;

public slots:
    void slot_sellPriceChange(double price);
    void slot_buyPriceChange(double price);
    void slot_addOrderBuy();
    void slot_addOrderSell();
    // The commodity of the combo box's entry at index (its code is the item's data).
    void slot_merpChoose(int index);
    void slot_timeout();
    void slot_syncPrice();
    void slot_addOrderResult(int code);
    void slot_getMerpType(QString* type);
    void slot_showIndentureWindow();

signals:
    void signal_addOrder(QString code, int isBuy, int lots, double price, int kind, int matchId);
    void signal_reloadUserInfo();
    void refresh();

private:
    void placeOrder(bool isBuy);
    void checkAndConfirm(bool isBuy, const QString& code);
    void send(bool isBuy, const QString& code, int lots, double price);
    void endPlacing();
    // Runs then after the login's order delay, without blocking.
    void afterOrderDelay(std::function<void()> then);
    void showBox(const QString& title, const QString& text,
                 QMessageBox::StandardButtons buttons = QMessageBox::Ok, std::function<void(int)> onClosed = nullptr,
                 bool notice = false);
    void refuse(const QString& title, const QString& text);
    void clearPrices();
    void updateButtons();
    void setRowVisible(bool buyRow, bool visible);
    // The maximum lots shown for the order kind, commodity and holdings.
    void updateMaxLabels();

    bool m_hasQuote = false;  // prices come from a quote of the current commodity
    bool m_positionLotsGiven = false;  // showMaxNumber gave the lots of the position closed
    bool m_placing = false;   // between a press and the order sent (or refused)
    bool m_sending = false;   // buttons held while the answer is awaited
    WindowBoxes* m_boxes = nullptr;
    AccountTie* m_account = nullptr;
};
