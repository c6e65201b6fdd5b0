// The order entry window against the test trade server: the add-order
// bodies its presses send, the local refusals, the result messages with the
// account refresh, the answer time-out, the commodity switch and the price
// decimals. The main window is the real one, its trade link connected to
// the test server.
#include "AccountMath.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeInterface.h"
#include "QOrvoClient_TradeWindow.h"
#include "TestConfigFiles.h"
#include "TestTradeServer.h"
#include "TradeCounter.h"
#include "ui_QOrvoClient_TradeWindow.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

const char kSilver[] = "kmAg100";
const char kSilverKilo[] = "kmAg1000";
const char kCopper[] = "Cu1T";
constexpr int kUser = 1001;

tMerpInfo commodity(const QString& code, const QString& name, double step)
{
    tMerpInfo m;
    m.mpcode = code;
    m.mpname = name;
    m.mppicstep = step;
    m.mpamount = 1;
    m.ucglmcale = 0;
    m.ucglmargin = 100.0;
    m.mpxchange = 1.0;
    return m;
}

void setQuote(const QString& code, float bid, float ask)
{
    auto quote = QSharedPointer<tPriceData>::create();
    quote->code = code;
    quote->lastPrice = (bid + ask) / 2;
    quote->bidPrice1 = bid;
    quote->askPrice1 = ask;
    g_priceMap.insert(code, quote);
}

// The visible message boxes of the program.
QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QMessageBox* box : liveWidgets<QMessageBox>()) {
        if (box->isVisible())
            boxes << box;
    }
    return boxes;
}

QString describe(const QMessageBox* box)
{
    return box->windowTitle() + QLatin1Char('/') + box->text();
}

// Waits for exactly one open box, and answers it with the button.
QString answerBox(QMessageBox::StandardButton button)
{
    if (!QTest::qWaitFor([] { return openBoxes().size() == 1; }))
        return QStringLiteral("<no box>");
    QMessageBox* box = openBoxes().first();
    const QString text = describe(box);
    if (QAbstractButton* b = box->button(button))
        b->click();
    else
        return QStringLiteral("<no such button> ") + text;
    return text;
}

}

class TestTradeWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        TestConfigFiles::writeLocalServerList();
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());

        QVERIFY(m_server.start());
        m_link = new QOrvoClient_TradeInterface(nullptr);
        m_link->startWithLogin(QStringLiteral("127.0.0.1"), m_server.port(), QStringLiteral("demo"),
                               QStringLiteral("123456"));
        m_main->m_tradeInterface = m_link;
        m_main->m_userId = kUser;
        m_main->m_loginName = QStringLiteral("demo");
        QTRY_COMPARE(m_server.received().size(), 1);
    }

    void init()
    {
        g_merpMap.clear();
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银"), 0.5));
        g_merpMap.insert(kSilverKilo, commodity(kSilverKilo, QStringLiteral("白银"), 1.0));
        g_merpMap.insert(kCopper, commodity(kCopper, QStringLiteral("铜1吨"), 10.0));
        g_priceMap.clear();
        setQuote(kSilver, 460.0f, 460.5f);
        g_positionList.clear();
        g_orderList.clear();
        g_availableFunds = 1000.0;
        m_main->m_userInfo.state = 0;
        m_main->m_userInfo.orderDelay = 0;
        m_main->m_userId = kUser;
        m_server.clearReplies();
    }

    void cleanup()
    {
        // Every box answered, every window gone.
        ModalAnswerer answerer;
        QTRY_VERIFY(openBoxes().isEmpty());
        for (QOrvoClient_TradeWindow* window : liveWidgets<QOrvoClient_TradeWindow>())
            delete window;
        _TradeCounter::dayOrderCounts().clear();
    }

    void cleanupTestCase()
    {
        m_main->m_tradeInterface = nullptr;
        delete m_link;
        delete m_main;
        m_home.tearDown();
    }

    // Each press sends one add_order whose body is the expected text: the
    // price as the box shows it, the lots, the side, the kind and -1; after
    // the order delay, waited without blocking.
    void placesOrders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("closeBuyPosition");
        QTest::addColumn<bool>("buy");
        QTest::addColumn<int>("lots");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("body");
        const QString body = QStringLiteral("{\"Isbuy\":%1,\"clidoid\":\"123321\",\"doadverse\":%2,\"matchid\":-1,"
                                            "\"mmcode\":\"kmAg100\",\"number\":%3,\"price\":%4,\"user\":1001}");
        QTest::newRow("open buy") << 0 << 0 << true << 2 << 0 << body.arg(1).arg(0).arg(2).arg("460.50");
        QTest::newRow("open sell, delayed") << 0 << 0 << false << 3 << 2 << body.arg(0).arg(0).arg(3).arg("460.0");
        QTest::newRow("close a buy position") << 1 << 1 << false << 5 << 0 << body.arg(0).arg(1).arg(5).arg("460.0");
        QTest::newRow("close a sell position, delay beyond range") << 1 << 0 << true << 1 << -7
                                                                  << body.arg(1).arg(1).arg(1).arg("460.50");
    }

    void placesOrders()
    {
        QFETCH(int, kind);
        QFETCH(int, closeBuyPosition);
        QFETCH(bool, buy);
        QFETCH(int, lots);
        QFETCH(int, delay);
        QFETCH(QString, body);
        m_main->m_userInfo.orderDelay = delay;
        QOrvoClient_TradeWindow* window = open(kSilver, kind, closeBuyPosition);
        (buy ? window->form->m_buyNumberSpinBox : window->form->m_sellNumberSpinBox)->setValue(lots);
        QPushButton* button = buy ? window->form->m_buyPushButton : window->form->m_sellPushButton;
        QVERIFY(button->isEnabled());
        const int before = m_server.received().size();
        button->click();
        // The press returns at once; the confirmation follows the delay.
        QVERIFY(openBoxes().isEmpty());
        QCOMPARE(answerBox(QMessageBox::Yes),
                 QStringLiteral("下单/") + (buy ? QStringLiteral("是否确定买入") : QStringLiteral("是否确定卖出")));
        QVERIFY(!button->isEnabled());
        QVERIFY(!window->form->m_cancelPushButton->isEnabled());
        QTRY_COMPARE(addOrderBodies(before).size(), 1);
        QCOMPARE(sentAfterMarker(before), QStringList{body});
    }

    // A window opened while nobody is logged in acts for no account: after
    // a login its buttons stay disabled, a press sends nothing, and it does
    // not stay on screen tied to nobody.
    void openedLoggedOutActsForNoAccount()
    {
        m_main->m_userId = 0;
        const QPointer<QOrvoClient_TradeWindow> window = open(kSilver);
        m_main->m_userId = kUser;
        emit m_main->signal_UpdatePriceData();
        QVERIFY(!window->form->m_buyPushButton->isEnabled());
        QVERIFY(!window->form->m_sellPushButton->isEnabled());
        const int before = m_server.received().size();
        window->slot_addOrderBuy();
        window->slot_addOrderSell();
        QCoreApplication::sendPostedEvents();
        QVERIFY(openBoxes().isEmpty());
        QCOMPARE(sentAfterMarker(before), QStringList());
        QTRY_VERIFY(window.isNull() || !window->isVisible());
    }

    // A declined confirmation sends nothing and frees the buttons.
    void declinedSendsNothing()
    {
        QOrvoClient_TradeWindow* window = open(kSilver);
        const int before = m_server.received().size();
        window->form->m_buyPushButton->click();
        QCOMPARE(answerBox(QMessageBox::No), QStringLiteral("下单/是否确定买入"));
        QCOMPARE(sentAfterMarker(before), QStringList());
        QVERIFY(window->form->m_buyPushButton->isEnabled());
        QVERIFY(window->form->m_cancelPushButton->isEnabled());
    }

    // Orders the window refuses itself: the box (or none) and nothing sent.
    // Passing rows end at the confirmation, which is declined.
    void limitChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lots");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("ordered");
        QTest::addColumn<int>("unfilled");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("box");
        const QString confirm = QStringLiteral("下单/是否确定买入");
        QTest::newRow("no quote") << kCopper << 0 << 1 << 0 << 0 << 0 << 0
                                  << QStringLiteral("下单错误/该商品暂无行情，不能下单！");
        QTest::newRow("price zero") << kSilverKilo << 0 << 1 << 0 << 0 << 0 << 0
                                    << QStringLiteral("下单错误/下单价格必须大于0！");
        QTest::newRow("lots above the largest order") << kSilver << 0 << 100 << 0 << 0 << 0 << 0
                                                      << QStringLiteral("下单错误/超过该商品最大下单手数！");
        QTest::newRow("largest order") << kSilver << 0 << 99 << 0 << 0 << 0 << 0 << confirm;
        QTest::newRow("no lots") << kSilver << 0 << 0 << 0 << 0 << 0 << 0 << confirm;
        QTest::newRow("holdings exceeded") << kSilver << 0 << 2 << 99990 << 20 << 9 << 0
                                           << QStringLiteral("下单错误/超出该商品持有数量！");
        // Filled lots of a pending order are positions already: not counted twice.
        QTest::newRow("holdings reached") << kSilver << 0 << 1 << 99990 << 20 << 9 << 0 << confirm;
        QTest::newRow("closing beyond the holdings") << kSilver << 1 << 2 << 99990 << 20 << 9 << 0 << confirm;
        QTest::newRow("account state 2") << kSilver << 0 << 1 << 0 << 0 << 0 << 2 << QString();
        QTest::newRow("account state 2, closing") << kSilver << 1 << 1 << 0 << 0 << 0 << 2 << QString();
        QTest::newRow("account state 3") << kSilver << 0 << 1 << 0 << 0 << 0 << 3 << QString();
        QTest::newRow("account state 3, closing") << kSilver << 1 << 1 << 0 << 0 << 0 << 3 << confirm;
    }

    void limitChecks()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        QFETCH(int, lots);
        QFETCH(int, held);
        QFETCH(int, ordered);
        QFETCH(int, unfilled);
        QFETCH(int, state);
        QFETCH(QString, box);
        setQuote(kSilverKilo, 0.0f, 0.0f);
        CPositionsDTO position;
        position.Isbuy = true;
        position.mmcode = kSilver;
        position.number = held;
        g_positionList = {position};
        COrderDTO order;
        order.mmcode = kSilver;
        order.adverse = 0;
        order.isbuy = 0;
        order.number = ordered;
        order.oddnumber = unfilled;
        g_orderList = {order};
        m_main->m_userInfo.state = state;

        QOrvoClient_TradeWindow* window = open(code, kind, 0);
        window->form->m_buyNumberSpinBox->setValue(lots);
        const int before = m_server.received().size();
        window->slot_addOrderBuy();
        if (box.isEmpty())
            QVERIFY(openBoxes().isEmpty());
        else
            QCOMPARE(answerBox(box.startsWith(QStringLiteral("下单/")) ? QMessageBox::No : QMessageBox::Ok), box);
        QCOMPARE(sentAfterMarker(before), QStringList());
        QVERIFY(openBoxes().isEmpty());
    }

    // Every result code: its box, the account asked for again (by the
    // dispatcher and by the window), and the window closed on success only
    // once its box is answered.
    void results_data()
    {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("closes");
        const QList<QPair<int, const char*>> codes{
            {2, "未找到对应用户"}, {3, "用户余额不足"}, {4, "您持有的商品数量不足"}, {5, "数据写入失败"},
            {20, "超出商品价格限制范围"}, {21, "未找到对应商品"}, {22, "不在系统交易时间"},
            {23, "摘牌不成功，指定挂牌已经成交!"}, {25, "下单建仓平仓格式错误"}, {26, "下单买卖格式错误"},
            {27, "下单手数为小于1"}, {30, "该商品暂停交易"}, {31, "商品禁止建仓"}, {32, "商品禁止平仓"},
            {51, "当前价格变化超出提交委托允许价格变化"}, {56, "当前摘牌信息已经成交或者撤销!"},
            {99, "未解析编码：99"}, {-3, "未解析编码：-3"}};
        QTest::newRow("1") << "{\"result\":1}" << QStringLiteral("订单/下单成功") << true;
        for (const auto& code : codes)
            QTest::newRow(qPrintable(QString::number(code.first)))
                << QStringLiteral("{\"result\":%1}").arg(code.first)
                << QStringLiteral("订单错误/") + QString::fromUtf8(code.second) << false;
        QTest::newRow("unreadable") << "<html>" << QStringLiteral("订单错误/未解析编码：-1") << false;
    }

    void results()
    {
        QFETCH(QString, para);
        QFETCH(QString, box);
        QFETCH(bool, closes);
        m_server.setReply(QStringLiteral("add_order"), {TestTradeServer::reply(QStringLiteral("add_order"), para)});
        QPointer<QOrvoClient_TradeWindow> window = open(kSilver);
        QSignalSpy refresh(window.data(), &QOrvoClient_TradeWindow::refresh);
        const int before = m_server.received().size();
        window->form->m_buyPushButton->click();
        QCOMPARE(answerBox(QMessageBox::Yes), QStringLiteral("下单/是否确定买入"));
        QTRY_COMPARE(openBoxes().size(), 1);
        QCOMPARE(describe(openBoxes().first()), box);
        QCOMPARE(refresh.count(), 1);
        QTRY_COMPARE(sentSince(before).join(" "), QStringLiteral("add_order load_userinfo load_userinfo"));
        // The window outlives its open box, and the buttons are free again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window);
        QVERIFY(window->form->m_cancelPushButton->isEnabled());
        QVERIFY(!window->m_answerTimer->isActive());
        answerBox(QMessageBox::Ok);
        if (closes) {
            QTRY_VERIFY(!window);
        } else {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(window);
            QVERIFY(window->form->m_buyPushButton->isEnabled());
        }
    }

    // A success reaches every open window: each shows it and closes once
    // its own box is answered.
    void successClosesEveryWindow()
    {
        QPointer<QOrvoClient_TradeWindow> first = open(kSilver);
        QPointer<QOrvoClient_TradeWindow> second = open(kSilver);
        emit m_main->signal_addOrderResult(1);
        QTRY_COMPARE(openBoxes().size(), 2);
        openBoxes().first()->button(QMessageBox::Ok)->click();
        QTRY_COMPARE(int(!first) + int(!second), 1);
        openBoxes().first()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!first && !second);
    }

    // Without an answer the notice comes once per wait, never stacked on an
    // unanswered one; it frees the buttons. An answer arriving meanwhile
    // waits for the notice, and a success then closes the window.
    void answerTimeout()
    {
        QPointer<QOrvoClient_TradeWindow> window = open(kSilver);
        window->m_answerTimeoutMs = 40;
        QSignalSpy ticks(window->m_answerTimer, &QTimer::timeout);
        window->form->m_buyPushButton->click();
        answerBox(QMessageBox::Yes);
        QTRY_VERIFY(ticks.count() >= 4);
        QCOMPARE(openBoxes().size(), 1);
        QCOMPARE(describe(openBoxes().first()), QStringLiteral("网络错误/没有收到服务器回应,请手动刷新交易是否完成."));
        QVERIFY(window->form->m_buyPushButton->isEnabled());
        QVERIFY(window->m_waitingAnswer);

        answerBox(QMessageBox::Ok);
        QTRY_COMPARE(openBoxes().size(), 1);  // the next wait's notice
        emit m_main->signal_addOrderResult(1);
        QVERIFY(!window->m_answerTimer->isActive());
        QCOMPARE(answerBox(QMessageBox::Ok), QStringLiteral("网络错误/没有收到服务器回应,请手动刷新交易是否完成."));
        QVERIFY(window);
        QCOMPARE(answerBox(QMessageBox::Ok), QStringLiteral("订单/下单成功"));
        QTRY_VERIFY(!window);
    }

    // Switching to a commodity without a quote clears the prices and holds
    // the buttons until its quote arrives; entries of one name keep their
    // own codes.
    void switchesCommodity()
    {
        QOrvoClient_TradeWindow* window = open(kSilver);
        QComboBox* names = window->form->m_mpNameComoBox;
        QCOMPARE(names->count(), 3);
        QCOMPARE(names->currentData().toString(), QString(kSilver));

        const int kilo = names->findData(QString(kSilverKilo));
        QCOMPARE(names->itemText(kilo), names->itemText(names->findData(QString(kSilver))));
        QTest::keyClick(names, Qt::Key_Down);  // the next entry: the second "白银"
        QCOMPARE(names->currentIndex(), kilo);
        QCOMPARE(window->m_merpCode, QString(kSilverKilo));
        QCOMPARE(window->form->m_buyPriceDoubleSpinBox->value(), 0.0);
        QCOMPARE(window->form->m_sellPriceDoubleSpinBox->value(), 0.0);
        QVERIFY(!window->form->m_buyPushButton->isEnabled());
        QVERIFY(!window->form->m_sellPushButton->isEnabled());

        setQuote(kSilverKilo, 4600.0f, 4601.0f);
        emit m_main->signal_UpdatePriceData();
        QCOMPARE(window->form->m_buyPriceDoubleSpinBox->value(), 4601.0);
        QVERIFY(window->form->m_buyPushButton->isEnabled());
        QVERIFY(window->form->m_sellPushButton->isEnabled());

        // Back to the first one of the name: it trades its own code.
        names->setCurrentIndex(names->findData(QString(kSilver)));
        emit names->activated(names->currentIndex());
        QCOMPARE(window->m_merpCode, QString(kSilver));
        QCOMPARE(window->form->m_buyPriceDoubleSpinBox->value(), 460.5);
    }

    // A closing window offers the lots held, not what the funds would buy,
    // in both maximum labels, whatever the order in which the opener sets it
    // up: the lots of the position it was given, with or without a quote,
    // else those of the side it closes. Switching to a commodity without a
    // quote clears the maximum with the prices.
    void closingWindowOffersWhatIsHeld_data()
    {
        QTest::addColumn<QString>("calls");  // c code, k kind, n position lots
        QTest::addColumn<int>("closeBuy");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<int>("shown");
        QTest::newRow("code, kind, lots") << "ckn" << 1 << true << 2;
        QTest::newRow("kind, code, lots") << "kcn" << 1 << true << 2;
        QTest::newRow("lots, code, kind") << "nck" << 1 << true << 2;
        QTest::newRow("code, kind, lots, no quote") << "ckn" << 1 << false << 2;
        QTest::newRow("lots, code, kind, no quote") << "nck" << 1 << false << 2;
        QTest::newRow("sell side, code, kind, lots, no quote") << "ckn" << 0 << false << 2;
        QTest::newRow("code, kind: the buy side") << "ck" << 1 << true << 3;
        QTest::newRow("kind, code: the buy side") << "kc" << 1 << true << 3;
        QTest::newRow("code, kind: the sell side") << "ck" << 0 << true << 4;
    }

    void closingWindowOffersWhatIsHeld()
    {
        QFETCH(QString, calls);
        QFETCH(int, closeBuy);
        QFETCH(bool, quoted);
        QFETCH(int, shown);
        const auto held = [](int id, bool isBuy, const QString& code, int lots) {
            CPositionsDTO p;
            p.id = id;
            p.Isbuy = isBuy;
            p.mmcode = code;
            p.number = lots;
            return p;
        };
        g_positionList = {held(1, true, kSilver, 1), held(2, true, kSilver, 2), held(3, false, kSilver, 4),
                          held(4, true, kCopper, 9)};
        if (!quoted)
            g_priceMap.remove(kSilver);
        auto* window = new QOrvoClient_TradeWindow(m_main);
        window->m_closeBuyPosition = closeBuy;
        for (const QChar call : calls) {
            if (call == QLatin1Char('c'))
                window->setMerpCode(kSilver);
            else if (call == QLatin1Char('k'))
                window->setOrderType(1);
            else
                window->showMaxNumber(2);
        }
        window->showCentered();
        QLabel* buy = window->form->m_buyMAXLabel;
        QLabel* sell = window->form->m_sellMAXLabel;
        QVERIFY((closeBuy ? sell : buy)->isVisible());
        const QStringList both{QStringLiteral("最大买单量%1手").arg(shown), QStringLiteral("最大卖单量%1手").arg(shown)};
        QCOMPARE((QStringList{buy->text(), sell->text()}), both);
        emit m_main->signal_UpdatePriceData();
        QCOMPARE((QStringList{buy->text(), sell->text()}), both);

        QComboBox* names = window->form->m_mpNameComoBox;
        names->setCurrentIndex(names->findData(QString(kSilverKilo)));
        emit names->activated(names->currentIndex());
        QCOMPARE(window->form->m_buyPriceDoubleSpinBox->value(), 0.0);
        QCOMPARE((QStringList{buy->text(), sell->text()}), (QStringList{QString(), QString()}));
    }

    // Decimals follow the price step; shown and sent prices agree, even
    // after a second identical quote with the sync box ticked.
    void decimals_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<float>("ask");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");
        QTest::newRow("1") << 1.0 << 4601.0f << "4601" << "4601.0";
        QTest::newRow("0.5") << 0.5 << 460.5f << "460.5" << "460.50";
        QTest::newRow("0.1") << 0.1 << 3.1f << "3.1" << "3.10";
        QTest::newRow("0.05") << 0.05 << 12.35f << "12.35" << "12.350";
        QTest::newRow("0.01") << 0.01 << 3.1f << "3.10" << "3.10";
        QTest::newRow("0.001") << 0.001 << 1.234f << "1.234" << "1.2340";
    }

    void decimals()
    {
        QFETCH(double, step);
        QFETCH(float, ask);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        g_merpMap[kSilver].mppicstep = step;
        setQuote(kSilver, ask, ask);
        QOrvoClient_TradeWindow* window = open(kSilver);
        window->form->m_synCheckBox->setChecked(true);
        emit m_main->signal_UpdatePriceData();
        emit m_main->signal_UpdatePriceData();
        QCOMPARE(window->form->m_buyPriceDoubleSpinBox->text(), shown);
        QCOMPARE(window->form->m_buyPriceDoubleSpinBox->singleStep(), step);
        QCOMPARE(window->m_buyPrice, window->form->m_buyPriceDoubleSpinBox->value());
        const int before = m_server.received().size();
        window->form->m_buyPushButton->click();
        answerBox(QMessageBox::Yes);
        QTRY_COMPARE(addOrderBodies(before).size(), 1);
        const QStringList bodies = sentAfterMarker(before);
        QCOMPARE(bodies.size(), 1);
        QVERIFY2(bodies.first().contains(QStringLiteral("\"price\":") + sent + QLatin1Char(',')),
                 qPrintable(bodies.first()));
    }

    // The funds page sets the available funds once at the end of the pass
    // a quote arrives in; a synced opening window's maximum follows them in
    // that same pass, not one quote later.
    void openingMaximumFollowsTheFundsOfTheSamePass()
    {
        QOrvoClient_TradeWindow* window = open(kSilver);
        window->form->m_synCheckBox->setChecked(true);
        const QString before = window->form->m_buyMAXLabel->text();
        QCOMPARE(before, QStringLiteral("最大买单量%1手").arg(getMaxBuyOrderLots(kSilver)));

        const double balance = g_bankRoll.price;
        g_bankRoll.price = 100000.0;
        auto quote = QSharedPointer<tPriceData>::create(*g_priceMap.value(kSilver));
        m_main->applyQuote(quote);
        QCoreApplication::sendPostedEvents();
        g_bankRoll.price = balance;

        const QString after = QStringLiteral("最大买单量%1手").arg(getMaxBuyOrderLots(kSilver));
        QVERIFY(after != before);
        QCOMPARE(window->form->m_buyMAXLabel->text(), after);
    }

private:
    // A window opened as its openers do, shown.
    QOrvoClient_TradeWindow* open(const QString& code, int kind = 0, int closeBuyPosition = 0)
    {
        auto* window = new QOrvoClient_TradeWindow(m_main);
        window->m_closeBuyPosition = closeBuyPosition;
        window->setMerpCode(code);
        window->setOrderType(kind);
        window->showCentered();
        window->raise();
        return window;
    }

    // Command words sent since index `before`.
    QStringList sentSince(int before) const
    {
        QStringList words;
        for (int i = before; i < m_server.received().size(); ++i)
            words << m_server.received().at(i).request.bc;
        return words;
    }

    // The add_order bodies sent since `before`, once a marker request sent
    // now has arrived behind them.
    QStringList sentAfterMarker(int before)
    {
        const auto markers = [this] { return sentSince(0).count(QStringLiteral("del_order")); };
        const int sent = markers();
        m_main->slot_deleteOrder(4242);
        if (!QTest::qWaitFor([&] { return markers() > sent; }))
            return {QStringLiteral("<no marker>")};
        return addOrderBodies(before);
    }

    QStringList addOrderBodies(int before) const
    {
        QStringList bodies;
        for (int i = before; i < m_server.received().size(); ++i) {
            if (m_server.received().at(i).request.bc == QLatin1String("add_order"))
                bodies << m_server.received().at(i).request.body;
        }
        return bodies;
    }

    ClientTestHome m_home;
    QOrvoClient_MainWindow* m_main = nullptr;
    QOrvoClient_TradeInterface* m_link = nullptr;
    TestTradeServer m_server;
};

QTEST_MAIN(TestTradeWindow)
#include "tst_tradewindow.moc"
