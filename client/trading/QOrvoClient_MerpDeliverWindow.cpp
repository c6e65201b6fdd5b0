/*
 * Takes a quantity for one position, has it confirmed and passes the application on by signal,
 * then waits for the result. Control runs from slot_startDelive through the confirmation callback
 * to send, and comes back through slot_merpDeliverResponse or slot_timeout. m_waiting and m_timer
 * join the two halves: send starts both, a result ends both, and a timeout leaves both running.
 * The signals in both directions are connected in the constructor, and only if g_mainWindow is set
 * by then.
 */
#include "QOrvoClient_MerpDeliverWindow.h"

#include "AccountTie.h"
#include "WindowBoxes.h"
#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_QOrvoClient_MerpDeliverWindow.h"

#include <QTimer>

namespace {

const char kTitle[] = "交收";

// Codes without a text of their own, such as 1, 6 or a negative one, fall to the general failure
// text, so an unexpected result still tells the user something.
QString resultText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("交收成功");
    case 2: return QStringLiteral("未找到对应用户");
    case 3: return QStringLiteral("商品数量不足");
    case 4: return QStringLiteral("用户余额不足");
    case 5: return QStringLiteral("数据写入失败");
    case 8: return QStringLiteral("不在交收时间内");
    default: return QStringLiteral("其他未知原因引起交收失败");
    }
}

}

QOrvoClient_MerpDeliverWindow::QOrvoClient_MerpDeliverWindow(QString code, QString isBuyText, int number,
                                                             QWidget* parent)
    : QOrvoClient_BaseWidget(parent), ui(new Ui::QOrvoClient_MerpDeliverWindow)
{
    ui->setupUi(this);
    centerOnScreen(this);
    // Closing destroys the object, so it has to be created with new, and a plain pointer kept to
    // it is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(QStringLiteral("申请交收"));
    m_boxes = new WindowBoxes(this);
    m_account = new AccountTie(this);
    m_waiting = false;
    m_timer = new QTimer(this);
    m_timer->setInterval(kAnswerTimeoutMs);
    connect(m_timer, &QTimer::timeout, this, &QOrvoClient_MerpDeliverWindow::slot_timeout);

    m_merpCode = code;
    m_isBuyText = isBuyText;
    m_maxNumber = number;
    ui->m_merpCodeLabel->setText(m_merpCode);
    ui->m_isBuyLabel->setText(m_isBuyText);
    // The box keeps its own range (0 to 99): one application carries at most
    // 99 lots, and a larger holding starts at 99. Typing more than is held
    // is answered by slot_numberChange, connected after this preset.
    ui->m_numberSpinBox->setValue(number);

    connect(ui->m_numberSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QOrvoClient_MerpDeliverWindow::slot_numberChange);
    connect(ui->m_deliverPushButton, &QPushButton::clicked, this, &QOrvoClient_MerpDeliverWindow::slot_startDelive);
    if (g_mainWindow) {
        connect(this, &QOrvoClient_MerpDeliverWindow::signal_deliver, g_mainWindow,
                &QOrvoClient_MainWindow::slot_deliver);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_merpDeliverResponse, this,
                &QOrvoClient_MerpDeliverWindow::slot_merpDeliverResponse);
        connect(this, &QOrvoClient_MerpDeliverWindow::signal_reloadUserInfo, g_mainWindow,
                &QOrvoClient_MainWindow::slot_loadUserInfo);
    }
}

QOrvoClient_MerpDeliverWindow::~QOrvoClient_MerpDeliverWindow()
{
    delete ui;
}

void QOrvoClient_MerpDeliverWindow::slot_numberChange(int value)
{
    if (value <= m_maxNumber)
        return;
    m_boxes->show(QString::fromUtf8(kTitle), QStringLiteral("以达到您的最大持仓数"));
    // Setting the value emits valueChanged again and re-enters this slot, which ends at the first
    // test. With 5 held and 7 typed, the box appears once, the nested call sees 5 <= 5 and
    // returns.
    ui->m_numberSpinBox->setValue(m_maxNumber);
}

void QOrvoClient_MerpDeliverWindow::slot_startDelive()
{
    if (ui->m_numberSpinBox->value() < 1) {
        m_boxes->show(QString::fromUtf8(kTitle), QStringLiteral("交收数量必须大于0"));
        return;
    }
    m_boxes->show(windowTitle(),
                  QStringLiteral("交收会先扣除货物全额资金，可能造成风险率降低到爆仓，\r\n请先计算是否金额足够，确定是否进行货物交收？"),
                  QMessageBox::Yes | QMessageBox::No, [this](int answer) {
                      // No quantity is captured here: send reads the spin box when Yes arrives, so
                      // the value standing at that moment is the one applied for.
                      if (answer == QMessageBox::Yes)
                          send();
                  });
}

void QOrvoClient_MerpDeliverWindow::send()
{
    if (!m_account->mayAct())
        return;
    const int quantity = ui->m_numberSpinBox->value();
    // The side arrives as display text and becomes a number only here: "买" or "Buy" gives 1, any
    // other text gives 0. A new wording for the buy side at the caller has to be added to this
    // test.
    const int isBuy = m_isBuyText == QStringLiteral("买") || m_isBuyText == QLatin1String("Buy") ? 1 : 0;
    emit signal_deliver(m_merpCode, isBuy, quantity);
    ui->m_deliverPushButton->setEnabled(false);
    m_waiting = true;
    m_timer->start();
}

void QOrvoClient_MerpDeliverWindow::slot_timeout()
{
    if (m_waiting)
        m_boxes->show(QStringLiteral("网络错误"),
                      QStringLiteral("没有收到服务器回应,请点击工具栏查看交收历史是否交收成功."), QMessageBox::Ok,
                      nullptr, true);
    // m_waiting stays true, so a late result is still taken. If the user applies again meanwhile,
    // send restarts the 20000 ms interval from zero.
    ui->m_deliverPushButton->setEnabled(true);
}

void QOrvoClient_MerpDeliverWindow::slot_merpDeliverResponse(int result)
{
    // Results carry no request identity: only a window that applied takes one.
    if (!m_waiting)
        return;
    m_waiting = false;
    m_timer->stop();
    const bool success = result == 0;
    // After a success the button stays disabled, so the same lots can't be applied for again while
    // the window waits to close.
    ui->m_deliverPushButton->setEnabled(!success);
    m_boxes->show(QString::fromUtf8(kTitle), resultText(result));
    if (success) {
        m_boxes->closeWindowWhenIdle();
        emit signal_reloadUserInfo();
    }
}
