/*
 * Lets the user change the stop-loss price of one position and follows the request to its answer.
 * The constructor looks up the commodity and, when it is unknown, leaves a window that can only be
 * closed. slot_changeLowePrice checks the entered price against the latest quote, emits it to the
 * main window and starts the answer timer. From then on m_waiting decides whether
 * slot_changeResponse accepts a result and whether slot_timeout shows its notice.
 */
#include "QOrvoClient_ChangePositionPrice.h"

#include "AccountTie.h"
#include "WindowBoxes.h"
#include "ClientGlobals.h"
#include "PriceDecimals.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_QOrvoClient_ChangePositionPrice.h"

#include <QIcon>
#include <QTimer>

#include <cmath>

namespace {

const char kCheckTitle[] = "修改止损价";
const char kResultTitle[] = "修改止损止盈";

// Codes without a case of their own share the default text, so a new server code still gives the
// user an answer.
QString resultText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("成功");
    case 2: return QStringLiteral("未找到对应用户");
    case 3: return QStringLiteral(" 未找到对应持仓");
    case 22: return QStringLiteral("不在系统交易时间");
    case 71: return QStringLiteral("不再交易价格范围内");
    default: return QStringLiteral("未知问题，请联系代理商");
    }
}

}

QOrvoClient_ChangePositionPrice::QOrvoClient_ChangePositionPrice(QString code, QString name, QString isBuyText,
                                                                 double lowePrice, QWidget* parent)
    : QOrvoClient_BaseWidget(parent), ui(new Ui::QOrvoClient_ChangePositionPrice)
{
    ui->setupUi(this);
    centerOnScreen(this);
    // The window deletes itself when closed, so an opener may create it without keeping or freeing
    // the pointer.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowIcon(QIcon(QStringLiteral(":/new/prefix1/ico_corvant.png")));
    setWindowTitle(QStringLiteral("修改止损价格"));
    m_boxes = new WindowBoxes(this);
    m_account = new AccountTie(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(kAnswerTimeoutMs);
    connect(m_timer, &QTimer::timeout, this, &QOrvoClient_ChangePositionPrice::slot_timeout);

    m_merpCode = code;
    m_merpName = name;
    m_isBuyText = isBuyText;
    // Only the exact text "买" means buy; any other text is treated as a sell and checked above the
    // market.
    m_isBuy = m_isBuyText == QStringLiteral("买") ? 1 : 0;
    m_lowePrice = lowePrice;
    ui->m_merpCodeLabel->setText(m_merpCode);
    ui->m_merpNameLabel->setText(m_merpName);
    ui->m_isBuyLabel->setText(m_isBuyText);
    // Connected before the early return below, so the window can be left even when the commodity
    // is unknown.
    connect(ui->m_cancelPushButton, &QPushButton::clicked, this, &QWidget::close);

    const auto merp = g_merpMap.constFind(m_merpCode);
    if (merp == g_merpMap.constEnd()) {
        // Nothing to check the price against: no change can be sent.
        const QString reason = QStringLiteral("未找到该商品，不能修改止损价");
        ui->m_changePushButton->setEnabled(false);
        ui->m_changePushButton->setToolTip(reason);
        ui->m_lowePriceSpinBox->setEnabled(false);
        // Deferred to the event loop, so the box appears after the constructor has returned and
        // the opener has had its chance to show the window.
        QTimer::singleShot(0, this, [this, reason] { m_boxes->show(QString::fromUtf8(kCheckTitle), reason); });
        return;
    }
    m_span = merp->span;
    // The decimals come before the value, because the spin box rounds a value to the decimals it
    // has when the value is set.
    ui->m_lowePriceSpinBox->setDecimals(PriceDecimals::forCommodity(*merp));
    ui->m_lowePriceSpinBox->setValue(m_lowePrice);

    if (g_mainWindow)
        connect(this, &QOrvoClient_ChangePositionPrice::signal_loadUserInfo, g_mainWindow,
                &QOrvoClient_MainWindow::slot_loadUserInfo);
    connect(ui->m_changePushButton, &QPushButton::clicked, this,
            &QOrvoClient_ChangePositionPrice::slot_changeLowePrice);
    if (g_mainWindow) {
        connect(this, &QOrvoClient_ChangePositionPrice::signal_changeLowePrice, g_mainWindow,
                &QOrvoClient_MainWindow::slot_changeLowePrice);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_changeResponse, this,
                &QOrvoClient_ChangePositionPrice::slot_changeResponse);
    }
}

QOrvoClient_ChangePositionPrice::~QOrvoClient_ChangePositionPrice()
{
    delete ui;
}

void QOrvoClient_ChangePositionPrice::slot_changeLowePrice()
{
    if (!m_account->mayAct())
        return;
    ui->m_changePushButton->setEnabled(false);
    ui->m_cancelPushButton->setEnabled(false);
    // The box's value: its text depends on the locale's decimal mark.
    const double price = ui->m_lowePriceSpinBox->value();
    // The distance can only be checked against a quote, so without one even a removal with price 0
    // is refused.
    const QSharedPointer<tPriceData> quote = g_priceMap.value(m_merpCode);
    if (!quote)
        return refuse(QStringLiteral("该商品暂无行情，不能修改止损价"));

    if (price != 0.0) {
        // Compared in whole units of the commodity's last decimal, so a last
        // price of 100.1 (single precision) and a stop of 95.1 are 5 apart.
        // The suggested price is written as a plain number ("95", "95.1").
        const int decimals = PriceDecimals::forCode(m_merpCode);
        const qint64 last = PriceDecimals::units(double(quote->lastPrice), decimals);
        const qint64 stop = PriceDecimals::units(price, decimals);
        const qint64 span = PriceDecimals::units(m_span, decimals);
        const double scale = std::pow(10.0, decimals);
        // Buy, one decimal, last 100.1, span 5: the units are 1001 and 50. A stop of 95.2 is 952
        // units, only 49 away, and is refused with the suggestion (1001 - 50) / 10 = 95.1. A stop
        // of exactly 95.1 passes.
        if (m_isBuy == 1 && span > last - stop)
            return refuse(QStringLiteral("止损价格必须与现价跨度%1\n当前建议价格小于%2")
                              .arg(m_span)
                              .arg(double(last - span) / scale));
        // The mirrored check for a sell: with the same figures a stop of 105.0 is 49 units above
        // the last price and is refused with the suggestion 105.1.
        if (m_isBuy != 1 && span > stop - last)
            return refuse(QStringLiteral("止损价格必须与现价跨度%1\n当前建议价格大于%2")
                              .arg(m_span)
                              .arg(double(last + span) / scale));
    }
    emit signal_changeLowePrice(m_isBuy, m_merpCode, price);
    m_waiting = true;
    m_timer->start();
}

void QOrvoClient_ChangePositionPrice::refuse(const QString& text)
{
    m_boxes->show(QString::fromUtf8(kCheckTitle), text);
    ui->m_cancelPushButton->setEnabled(true);
}

// m_waiting stays true and the timer keeps running, so a late result is still accepted and the
// notice returns after each further interval.
void QOrvoClient_ChangePositionPrice::slot_timeout()
{
    if (m_waiting)
        m_boxes->show(QStringLiteral("网络错误"), QStringLiteral("没有收到服务器回应,请手动刷新查看止损价是否修改成功."),
                      QMessageBox::Ok, nullptr, true);
    ui->m_changePushButton->setEnabled(true);
    ui->m_cancelPushButton->setEnabled(true);
}

void QOrvoClient_ChangePositionPrice::slot_changeResponse(int result)
{
    // Results carry no request identity: only a window that sent a price takes one.
    if (!m_waiting)
        return;
    // Cleared before anything is shown, so a second result arriving while the box is open is
    // ignored.
    m_waiting = false;
    m_timer->stop();
    // A timeout may have enabled the button again; it is disabled here so no further price is sent
    // while the window waits to close.
    ui->m_changePushButton->setEnabled(false);
    m_boxes->show(QString::fromUtf8(kResultTitle), resultText(result));
    m_boxes->closeWindowWhenIdle();
    emit signal_loadUserInfo();
}
