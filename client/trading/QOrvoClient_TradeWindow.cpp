/*
 * Takes a buy or sell order from the user and carries it to the main window. Each quote refills
 * the price boxes and the maximum-lots labels; a click then runs placeOrder, a delay,
 * checkAndConfirm, a confirmation box, a second delay and send, which emits the order. The attempt
 * ends in slot_addOrderResult or, without an answer, in slot_timeout. The flags m_hasQuote,
 * m_placing and m_sending record how far things have got, and updateButtons turns them into
 * enabled buttons, so it has to run after a change to one of them.
 */
#include "QOrvoClient_TradeWindow.h"

#include "AccountMath.h"
#include "AccountTie.h"
#include "AccountState.h"
#include "ClientGlobals.h"
#include "OncePerPass.h"
#include "OrderLimits.h"
#include "PriceDecimals.h"
#include "QOrvoClient_MainWindow.h"
#include "TradeCounter.h"
#include "WindowBoxes.h"
#include "ui_QOrvoClient_TradeWindow.h"

#include <QIntValidator>
#include <QTimer>

#include <cmath>

namespace {

const char kOrderErrorTitle[] = "下单错误";
const char kResultErrorTitle[] = "订单错误";
constexpr int kWindowHeight = 245;

// The text for a server result code. A code without its own text is shown by number, so 24 reads
// "未解析编码：24". slot_addOrderResult treats 1 alone as success.
QString resultText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("下单成功");
    case 2: return QStringLiteral("未找到对应用户");
    case 3: return QStringLiteral("用户余额不足");
    case 4: return QStringLiteral("您持有的商品数量不足");
    case 5: return QStringLiteral("数据写入失败");
    case 20: return QStringLiteral("超出商品价格限制范围");
    case 21: return QStringLiteral("未找到对应商品");
    case 22: return QStringLiteral("不在系统交易时间");
    case 23: return QStringLiteral("摘牌不成功，指定挂牌已经成交!");
    case 25: return QStringLiteral("下单建仓平仓格式错误");
    case 26: return QStringLiteral("下单买卖格式错误");
    case 27: return QStringLiteral("下单手数为小于1");
    case 30: return QStringLiteral("该商品暂停交易");
    case 31: return QStringLiteral("商品禁止建仓");
    case 32: return QStringLiteral("商品禁止平仓");
    case 51: return QStringLiteral("当前价格变化超出提交委托允许价格变化");
    case 56: return QStringLiteral("当前摘牌信息已经成交或者撤销!");
    default: return QStringLiteral("未解析编码：%1").arg(code);
    }
}

}

QOrvoClient_TradeWindow::QOrvoClient_TradeWindow(QWidget* parent)
    : QOrvoClient_BaseWidget(parent), form(new Ui::QOrvoClient_TradeWindow), m_boxes(new WindowBoxes(this))
{
    form->setupUi(this);
    m_account = new AccountTie(this);

    // Keeps typed numbers at 1 or more. The two number combo boxes are hidden further down; the
    // lots of an order are read from the spin boxes.
    auto* validator = new QIntValidator(this);
    validator->setBottom(1);
    form->m_buyNumberComboBox->setValidator(validator);
    form->m_sellNumberComboBox->setValidator(validator);
    form->m_orderDayLabel->setValidator(validator);
    form->m_buyNumberSpinBox->setValue(1);
    form->m_sellNumberSpinBox->setValue(1);

    // Every commodity in code order; the code rides with its entry, so two
    // commodities of one name stay apart.
    for (auto it = g_merpMap.constBegin(); it != g_merpMap.constEnd(); ++it)
        form->m_mpNameComoBox->addItem(it.value().mpname, it.value().mpcode);

    m_answerTimer = new QTimer(this);
    if (g_mainWindow)
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_UpdatePriceData, this,
                &QOrvoClient_TradeWindow::slot_syncPrice);
    // Both price boxes report every change of value, typed or set by code, so m_sellPrice and
    // m_buyPrice follow what the boxes hold.
    connect(form->m_sellPriceDoubleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QOrvoClient_TradeWindow::slot_sellPriceChange);
    connect(form->m_buyPriceDoubleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QOrvoClient_TradeWindow::slot_buyPriceChange);
    connect(form->m_buyPushButton, &QPushButton::clicked, this, &QOrvoClient_TradeWindow::slot_addOrderBuy);
    connect(form->m_sellPushButton, &QPushButton::clicked, this, &QOrvoClient_TradeWindow::slot_addOrderSell);
    if (g_mainWindow) {
        connect(this, &QOrvoClient_TradeWindow::signal_addOrder, g_mainWindow, &QOrvoClient_MainWindow::slot_addOrder);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_addOrderResult, this,
                &QOrvoClient_TradeWindow::slot_addOrderResult);
        connect(this, &QOrvoClient_TradeWindow::signal_reloadUserInfo, g_mainWindow,
                &QOrvoClient_MainWindow::slot_loadUserInfo);
    }
    connect(form->m_cancelPushButton, &QPushButton::clicked, this, &QWidget::close);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // updateMerpInfo can move the selection without being called back through slot_merpChoose.
    connect(form->m_mpNameComoBox, QOverload<int>::of(&QComboBox::activated), this,
            &QOrvoClient_TradeWindow::slot_merpChoose);
    connect(m_answerTimer, &QTimer::timeout, this, &QOrvoClient_TradeWindow::slot_timeout);
    m_maxLabelsAfterFunds = new OncePerPass(this);
    connect(m_maxLabelsAfterFunds, &OncePerPass::due, this, &QOrvoClient_TradeWindow::updateMaxLabels);

    form->m_sellNumberComboBox->hide();
    form->m_buyNumberComboBox->hide();
    // Fixes the width at the form's own; the next line then replaces the fixed height.
    setFixedSize(size());
    setFixedHeight(kWindowHeight);
    form->Btn_Expand->hide();
    form->label_5->hide();
    form->widget->hide();
    form->label_14->hide();
    form->m_orderDayLabel->hide();
    form->label_16->hide();
    // Without a quote there is no price to send, nor a maximum to offer.
    updateButtons();
    updateMaxLabels();
}

QOrvoClient_TradeWindow::~QOrvoClient_TradeWindow()
{
    if (g_mainWindow) {
        disconnect(g_mainWindow, &QOrvoClient_MainWindow::signal_addOrderResult, this,
                   &QOrvoClient_TradeWindow::slot_addOrderResult);
        disconnect(this, &QOrvoClient_TradeWindow::signal_reloadUserInfo, g_mainWindow,
                   &QOrvoClient_MainWindow::slot_loadUserInfo);
    }
    // Frees just the struct of pointers that setupUi filled. The widgets are children of this
    // window and are destroyed by the base class afterwards.
    delete form;
}

void QOrvoClient_TradeWindow::setMerpCode(QString code)
{
    // Stored first, because updateMerpInfo looks up the quote, the commodity and the list entry by
    // this member.
    m_merpCode = code;
    updateMerpInfo();
}

// Sets whether the window opens (0) or closes (1) a position. For a closing order
// m_closeBuyPosition must already be set, since it decides here which row disappears and in
// updateButtons which side may be clicked.
void QOrvoClient_TradeWindow::setOrderType(int kind)
{
    m_orderType = kind;
    if (kind == 0) {
        form->m_pjLabel->setText(QStringLiteral("建仓单"));
    } else if (kind == 1) {
        form->m_pjLabel->setText(QStringLiteral("转让单"));
        // Closing a buy position leaves only selling, and the reverse.
        setRowVisible(m_closeBuyPosition != 0, false);
    } else {
        form->m_pjLabel->setText(tr("参数错误"));
    }
    updateButtons();
    updateMaxLabels();
}

void QOrvoClient_TradeWindow::setRowVisible(bool buyRow, bool visible)
{
    const QList<QWidget*> row = buyRow
        ? QList<QWidget*>{form->label_3, form->label_6, form->m_buyPriceDoubleSpinBox, form->m_buyNumberComboBox,
                          form->m_buyNumberSpinBox, form->m_buyPushButton, form->m_buyMAXLabel}
        : QList<QWidget*>{form->label_4, form->label_7, form->m_sellPriceDoubleSpinBox, form->m_sellNumberComboBox,
                          form->m_sellNumberSpinBox, form->m_sellPushButton, form->m_sellMAXLabel};
    for (QWidget* widget : row)
        widget->setVisible(visible);
}

// Takes the lots of the position to be closed: both lots boxes start at n, and from now on
// updateMaxLabels offers n for a closing order instead of counting held lots. The boxes limit n to
// their own range, while m_maxNumber keeps it as given.
void QOrvoClient_TradeWindow::showMaxNumber(int n)
{
    m_maxNumber = n;
    m_positionLotsGiven = true;
    form->m_buyNumberSpinBox->setValue(n);
    form->m_sellNumberSpinBox->setValue(n);
    updateMaxLabels();
}

void QOrvoClient_TradeWindow::updateMaxLabels()
{
    // A closing order given the position's lots offers those, with or
    // without a quote. Otherwise, with a quote, an opening order offers what
    // the funds cover and a closing order the lots of the side being closed;
    // without a quote there is no maximum to offer.
    QString buy, sell;
    qint64 buyLots = 0, sellLots = 0;
    bool offered = true;
    if (m_orderType != 0 && m_positionLotsGiven) {
        buyLots = sellLots = m_maxNumber;
    } else if (m_hasQuote && m_orderType == 0) {
        buyLots = getMaxBuyOrderLots(m_merpCode);
        sellLots = getMaxOrderLots(m_merpCode);
    } else if (m_hasQuote && m_orderType == 1) {
        buyLots = sellLots = heldLots(m_merpCode, m_closeBuyPosition != 0);
    } else {
        offered = false;
    }
    // With nothing to offer both strings stay empty, which wipes a maximum left from an earlier
    // quote or commodity.
    if (offered) {
        buy = QStringLiteral("最大买单量%1手").arg(buyLots);
        sell = QStringLiteral("最大卖单量%1手").arg(sellLots);
    }
    form->m_buyMAXLabel->setText(buy);
    form->m_sellMAXLabel->setText(sell);
}

void QOrvoClient_TradeWindow::clearPrices()
{
    m_hasQuote = false;
    form->m_buyPriceDoubleSpinBox->setValue(0.0);
    form->m_sellPriceDoubleSpinBox->setValue(0.0);
    // Setting a box to 0 reaches these members through valueChanged only if its value really
    // changes, and a box with a higher minimum would not go to 0, so they are cleared directly as
    // well.
    m_buyPrice = 0.0;
    m_sellPrice = 0.0;
}

// Brings the selection, price boxes, buttons and maximums in line with m_merpCode and its newest
// quote. It overwrites a price the user typed, which is why slot_syncPrice calls it on a
// condition.
void QOrvoClient_TradeWindow::updateMerpInfo()
{
    const QSharedPointer<tPriceData> quote = g_priceMap.value(m_merpCode);
    const auto merp = g_merpMap.constFind(m_merpCode);
    const int index = form->m_mpNameComoBox->findData(m_merpCode);
    if (index >= 0)
        form->m_mpNameComoBox->setCurrentIndex(index);
    if (merp != g_merpMap.constEnd())
        m_merpName = merp.value().mpname;

    // No price to show or send: clear the old commodity's prices and hold
    // the buttons until a quote arrives.
    if (!quote || merp == g_merpMap.constEnd()) {
        clearPrices();
        updateButtons();
        updateMaxLabels();
        return;
    }

    const tMerpInfo& info = merp.value();
    const int decimals = PriceDecimals::forCommodity(info);
    // A step that is not a positive finite number becomes 0, so the arrows leave the price alone.
    // Passed on as it is, a negative or NaN step would be ignored by the box and the previous
    // commodity's step would remain.
    const double step = std::isfinite(info.mppicstep) && info.mppicstep > 0.0 ? info.mppicstep : 0.0;
    for (QDoubleSpinBox* box : {form->m_sellPriceDoubleSpinBox, form->m_buyPriceDoubleSpinBox}) {
        // Decimals go in before the prices, because setValue rounds to the decimals in force: a
        // price of 10.126 would be cut to 10.1 by a box still set to one decimal.
        box->setDecimals(decimals);
        box->setSingleStep(step);
    }
    // A buyer pays the ask and a seller receives the bid, so with ask 10.02 and bid 10.00 the buy
    // box shows 10.02 and the sell box 10.00.
    form->m_buyPriceDoubleSpinBox->setValue(double(quote->askPrice1));
    form->m_sellPriceDoubleSpinBox->setValue(double(quote->bidPrice1));
    // The boxes round to their decimals: keep what they show.
    m_buyPrice = form->m_buyPriceDoubleSpinBox->value();
    m_sellPrice = form->m_sellPriceDoubleSpinBox->value();
    m_hasQuote = true;
    updateButtons();
    updateMaxLabels();
}

void QOrvoClient_TradeWindow::slot_merpChoose(int index)
{
    if (index < 0 || index >= form->m_mpNameComoBox->count())
        return;
    m_merpName = form->m_mpNameComoBox->itemText(index);
    const QString code = form->m_mpNameComoBox->itemData(index).toString();
    if (code.isEmpty())
        return;
    // Another commodity is not the position the opener gave the lots of.
    if (code != m_merpCode)
        m_positionLotsGiven = false;
    // Comes after the flag is cleared, since this call ends in updateMaxLabels, which would
    // otherwise still offer the old position's lots for a closing order.
    setMerpCode(code);
}

// Returns 0 when the order fits, 1 when it exceeds the per-order limit and 2 when it would exceed
// the holding limit. With a holding limit of 100, 60 lots held and 30 pending, an order of 10
// reaches exactly 100 and passes, while 11 gives 2. The per-order limit is tested first, so an
// order breaking both gives 1.
int QOrvoClient_TradeWindow::checkOrderLimits(QString code, double lots, bool isBuy)
{
    const OrderLimits limits = OrderLimits::read(code);
    if (lots > limits.perOrder)
        return 1;
    // Held lots of the side, and the unfilled lots of pending opening orders
    // of either side (their filled lots are positions already).
    double held = double(heldLots(code, isBuy));
    for (const COrderDTO& order : qAsConst(g_orderList)) {
        if (order.mmcode == code && order.adverse == 0)
            held += order.oddnumber;
    }
    return held + lots > limits.holding ? 2 : 0;
}

void QOrvoClient_TradeWindow::setLastOrderCode(QString code)
{
    _TradeCounter::lastOrderCode() = code;
}

void QOrvoClient_TradeWindow::moveToScreenCenter()
{
    centerOnScreen(this);
}

void QOrvoClient_TradeWindow::slot_sellPriceChange(double price)
{
    m_sellPrice = price;
}

void QOrvoClient_TradeWindow::slot_buyPriceChange(double price)
{
    m_buyPrice = price;
}

void QOrvoClient_TradeWindow::slot_addOrderBuy()
{
    placeOrder(true);
}

void QOrvoClient_TradeWindow::slot_addOrderSell()
{
    placeOrder(false);
}

// First step of an order. It returns silently when an attempt is already under way, the window is
// closing or the account may not act.
void QOrvoClient_TradeWindow::placeOrder(bool isBuy)
{
    if (m_placing || m_boxes->closingWindow() || !m_account->mayAct())
        return;
    // The account state of the login: as the windows that open this one.
    const int state = AccountState::current();
    // An account barred from opening can still close positions, so that state stops order type 0
    // alone.
    if (state == AccountState::kNoTrading || (state == AccountState::kNoOpening && m_orderType == 0))
        return;
    // Set before the delay starts, so a second click during the delay or while the confirmation is
    // open cannot begin another order.
    m_placing = true;
    updateButtons();
    // The commodity as it was at the click. The user may choose another during the delay, and
    // checkAndConfirm refuses the order if the two differ.
    const QString code = m_merpCode;
    afterOrderDelay([this, isBuy, code] { checkAndConfirm(isBuy, code); });
}

// Second step, run after the delay: reads the boxes as they stand now, checks them and asks for
// confirmation. Every way out before the confirmation box passes through endPlacing, directly or
// by refuse; without it m_placing would stay set and the buttons dead.
void QOrvoClient_TradeWindow::checkAndConfirm(bool isBuy, const QString& code)
{
    const QDoubleSpinBox* lotsBox = isBuy ? form->m_buyNumberSpinBox : form->m_sellNumberSpinBox;
    const QDoubleSpinBox* priceBox = isBuy ? form->m_buyPriceDoubleSpinBox : form->m_sellPriceDoubleSpinBox;
    // Drops a fraction instead of rounding, so 2.9 becomes 2 lots.
    const int lots = int(std::trunc(lotsBox->value()));
    // What the box shows is what is sent.
    const double price = priceBox->value();
    const QString title = QString::fromUtf8(kOrderErrorTitle);

    if (m_boxes->closingWindow())
        return endPlacing();
    if (!m_hasQuote || code != m_merpCode)
        return refuse(title, QStringLiteral("该商品暂无行情，不能下单！"));
    // Written as a negation so that a NaN price is refused too.
    if (!(price > 0.0))
        return refuse(title, QStringLiteral("下单价格必须大于0！"));
    const int limit = checkOrderLimits(code, lots, isBuy);
    if (limit == 1)
        return refuse(title, QStringLiteral("超过该商品最大下单手数！"));
    // The holding limit binds opening orders only; a closing order reduces what is held, so result
    // 2 is ignored for it.
    if (limit == 2 && m_orderType == 0)
        return refuse(title, QStringLiteral("超出该商品持有数量！"));
    if (m_orderType == 1 && lots > kMaxCloseLots)
        return refuse(windowTitle(), QStringLiteral("平仓数量已超过最大值(%1)").arg(kMaxCloseLots));
    // The day counts as the counter published them, kept current by
    // successful orders and cancellations.
    if (m_orderType == 0 && m_tradeCounter && _TradeCounter::dayOrderCounts().value(code) > kMaxDayOrders)
        return refuse(windowTitle(), QStringLiteral("你今天该品种的下单次数已满"));

    // The answer arrives later in the callback, which holds its own copies of side, code, lots and
    // price. Quotes that refresh the boxes while the question is open therefore do not alter the
    // order being confirmed.
    showBox(windowTitle(), isBuy ? QStringLiteral("是否确定买入") : QStringLiteral("是否确定卖出"),
            QMessageBox::Yes | QMessageBox::No, [this, isBuy, code, lots, price](int answer) {
                if (answer != QMessageBox::Yes || m_boxes->closingWindow()) {
                    endPlacing();
                    return;
                }
                setLastOrderCode(code);
                m_waitingAnswer = true;
                // Set ahead of the second delay, so the cancel button is already disabled while
                // the order waits to go out.
                m_sending = true;
                updateButtons();
                afterOrderDelay([this, isBuy, code, lots, price] { send(isBuy, code, lots, price); });
            });
}

// Last step. m_placing ends here, but m_sending stays set and keeps the buttons disabled until
// slot_addOrderResult or slot_timeout clears it.
void QOrvoClient_TradeWindow::send(bool isBuy, const QString& code, int lots, double price)
{
    m_placing = false;
    // The account may have changed during the confirmation or the delay, so permission is asked
    // again; if it is gone, the order is dropped and the flags are reset without a message.
    if (!m_account->mayAct()) {
        m_waitingAnswer = false;
        m_sending = false;
        updateButtons();
        return;
    }
    emit signal_addOrder(code, isBuy ? 1 : 0, lots, price, m_orderType, -1);
    m_answerTimer->start(m_answerTimeoutMs);
    updateButtons();
}

void QOrvoClient_TradeWindow::refuse(const QString& title, const QString& text)
{
    showBox(title, text);
    endPlacing();
}

// Ends an attempt that has not reached sending, and so leaves m_sending and m_waitingAnswer alone.
void QOrvoClient_TradeWindow::endPlacing()
{
    m_placing = false;
    updateButtons();
}

void QOrvoClient_TradeWindow::afterOrderDelay(std::function<void()> then)
{
    // orderDelay counts tenths of a second: 3 waits 300 ms. A negative value or a missing main
    // window gives 0, and values above kMaxOrderDelay are cut to it. Even at 0 the step runs from
    // the event loop, after the caller has returned.
    const int delay = qBound(0, g_mainWindow ? g_mainWindow->m_userInfo.orderDelay : 0, kMaxOrderDelay);
    // The timer belongs to the window: closing the window drops the order.
    QTimer::singleShot(delay * 100, this, std::move(then));
}

void QOrvoClient_TradeWindow::slot_timeout()
{
    if (m_waitingAnswer)
        showBox(QStringLiteral("网络错误"), QStringLiteral("没有收到服务器回应,请手动刷新交易是否完成."), QMessageBox::Ok,
                nullptr, true);
    // Gives the buttons back although the order's outcome is unknown. An answer that still comes
    // later is handled by slot_addOrderResult as usual.
    m_sending = false;
    updateButtons();
}

// Runs on every price update. With the box unticked and a quote already shown, the prices stay as
// they are, so one the user typed is kept.
void QOrvoClient_TradeWindow::slot_syncPrice()
{
    // A window without a price takes the first quote of its commodity.
    if (form->m_synCheckBox->isChecked() || !m_hasQuote) {
        updateMerpInfo();
        // updateMerpInfo has just set the maximums, but funds and positions may still change
        // within this event-loop pass, so they are worked out once more at its end.
        m_maxLabelsAfterFunds->request();
    }
}

void QOrvoClient_TradeWindow::slot_addOrderResult(int code)
{
    m_waitingAnswer = false;
    m_sending = false;
    m_answerTimer->stop();
    updateButtons();
    showBox(code == 1 ? QStringLiteral("订单") : QString::fromUtf8(kResultErrorTitle), resultText(code));
    if (code == 1) {
        // A successful closing order is not counted here; whenEstablish is for opening orders.
        if (m_orderType == 0)
            _TradeCounter::whenEstablish();
        // Success closes the window, while a failure leaves it open with its entries for another
        // try.
        m_boxes->closeWindowWhenIdle();
    }
    // Requested after failures as well, so the account data shown is renewed whatever the result.
    emit signal_reloadUserInfo();
    emit refresh();
}

void QOrvoClient_TradeWindow::slot_getMerpType(QString* type)
{
    if (type)
        *type = form->m_merpComboBox->currentText();
}

void QOrvoClient_TradeWindow::slot_showIndentureWindow() {}

void QOrvoClient_TradeWindow::showBox(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                                      std::function<void(int)> onClosed, bool notice)
{
    m_boxes->show(title, text, buttons, std::move(onClosed), notice);
}

// Works out all three buttons afresh from the current flags. When a buy position is being closed,
// buying stays disabled and selling follows ready; for a sell position it is the reverse. Cancel
// remains usable during the checks and the confirmation and is blocked only while m_sending is
// set.
void QOrvoClient_TradeWindow::updateButtons()
{
    // A window of an account left, or opened while nobody was logged in,
    // offers nothing.
    const bool ready = m_hasQuote && !m_placing && !m_sending && m_account->mayAct();
    const bool closing = m_orderType == 1;
    form->m_buyPushButton->setEnabled(ready && !(closing && m_closeBuyPosition != 0));
    form->m_sellPushButton->setEnabled(ready && !(closing && m_closeBuyPosition == 0));
    form->m_cancelPushButton->setEnabled(!m_sending);
}
