// The account dock: its form and place in the main window, the funds grid and
// the risk line over a fixture account (both from the same figures), the
// warning once per login, the refresh buttons and the return to the login
// window.
#include "AccountMath.h"
#include "FrontPage.h"
#include "OncePerPass.h"
#include "QOrvoClient_BankrollWindow.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_OrderWindow.h"
#include "QOrvoClient_RiskLabel.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "TradingFixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

using namespace TradingFixture;

namespace {

const char kCode[] = "kmAg100";
const char kOrange[] = "<span style=\"color:#ff5500;\">%1<span>";

// One lot freezes 200 (a margin per lot); an order pays a fee of 5 per lot.
tMerpInfo fixtureCommodity()
{
    tMerpInfo m = commodity(kCode, QStringLiteral("白银"), 0.01, 1);
    m.ucglmcale = 0;
    m.ucglmargin = 200.0;
    m.ucgldccalebuy = 0;
    m.ucgldealcostbuy = 5.0;
    return m;
}

CPositionsDTO position(bool isBuy, double price, int lots)
{
    CPositionsDTO p;
    p.id = 7;
    p.Isbuy = isBuy;
    p.mmcode = kCode;
    p.price = price;
    p.number = lots;
    return p;
}

COrderDTO order(double price, int lots)
{
    COrderDTO o;
    o.id = 9;
    o.mmcode = kCode;
    o.price = price;
    o.isbuy = 1;
    o.number = lots;
    o.oddnumber = lots;
    o.adverse = 0;
    o.modetype = 0;
    return o;
}

using Positions = QList<CPositionsDTO>;
using Orders = QList<COrderDTO>;

QList<QMessageBox*> riskBoxes()
{
    QList<QMessageBox*> boxes;
    for (QMessageBox* box : openBoxes()) {
        if (box->windowTitle() == QStringLiteral("风险提示"))
            boxes << box;
    }
    return boxes;
}

void closeBoxes()
{
    for (QMessageBox* box : openBoxes())
        box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(openBoxes().isEmpty());
}

}

Q_DECLARE_METATYPE(CPositionsDTO)
Q_DECLARE_METATYPE(COrderDTO)

class TestAccountDock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_hub.start());
        m_dock = m_hub.userInfoDock();
        QVERIFY(m_dock);
        m_label = m_dock->findChild<QOrvoClient_RiskLabel*>(QStringLiteral("lab_risk"));
        m_grid = m_dock->bankrollWindow()->findChild<QTableWidget*>(QStringLiteral("BWTable"));
        m_tabs = m_dock->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QVERIFY(m_label && m_grid && m_tabs);
    }

    void init()
    {
        g_merpMap.clear();
        g_merpMap.insert(kCode, fixtureCommodity());
        g_priceMap.clear();
        m_hub.main->m_userInfo.realName = QStringLiteral("张%1三");
        m_hub.main->m_userInfo.bankCard = QStringLiteral("6222%2");
        // The funds page in front: its texts are written while it shows.
        if (QTest::currentTestFunction() != QLatin1String("dockInMainWindow"))
            bringPageToFront(m_dock->bankrollWindow());
    }

    void cleanup()
    {
        closeBoxes();
        g_positionList.clear();
        g_orderList.clear();
        g_bankRoll = BankRoll();
    }

    void cleanupTestCase() { m_hub.stop(); }

    // The dock as the main window places it, before any figures arrive.
    void dockInMainWindow()
    {
        QCOMPARE(m_hub.main->dockWidgetArea(m_dock), Qt::BottomDockWidgetArea);
        QCOMPARE(m_dock->windowTitle(), QStringLiteral("用户帐户信息"));
        QCOMPARE(m_dock->features(), QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                                         QDockWidget::DockWidgetVerticalTitleBar);
        QCOMPARE(m_dock->height(), 230);
        QTabWidget* tabs = m_tabs;
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(QStringList({tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)}),
                 QStringList({"挂牌信息", "订单信息", "资金信息"}));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(m_dock->orderWindow()->parentWidget(), tabs->widget(0));
        QCOMPARE(m_dock->holdWindow()->parentWidget(), tabs->widget(1));
        QCOMPARE(m_dock->bankrollWindow()->parentWidget(), tabs->widget(2));
        QCOMPARE(m_label->text(), QStringLiteral("风险率"));
        // The start went through the login window, which announced zero
        // funds; the funds page writes them as it first shows.
        QVERIFY(!m_dock->bankrollWindow()->isVisible());
        bringPageToFront(m_dock->bankrollWindow());
        QCOMPARE(m_grid->item(0, 0)->text(), QStringLiteral("余额:0.00"));
        QVERIFY(m_grid->horizontalHeader()->isHidden() && m_grid->verticalHeader()->isHidden());
        // The start-up font's minimum row size does not override the rows' 20 pixels.
        for (int row = 0; row < m_grid->rowCount(); ++row)
            QCOMPARE(m_grid->rowHeight(row), 20);
    }

    void figures_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<Orders>("orders");
        QTest::addColumn<float>("last");
        QTest::addColumn<QStringList>("cells");  // rows 0 and 1, then cell (2, 0)
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("orange");
        QTest::addColumn<bool>("warns");
        QTest::addColumn<double>("available");

        const QString name = QStringLiteral("真实姓名:张%1三");
        const QString card = QStringLiteral("银行卡号:6222%2");
        QTest::newRow("empty account")
            << 1000.0 << Positions() << Orders() << 100.0f
            << QStringList{"余额:1000.00", "可取:1000.00", name, card, "总冻结:0.00", "委托冻结:0.00",
                           "订单冻结:0.00", "风险率0%", "总浮动盈亏：0.00"}
            << "余额1000.00  净值1000.00  已用保证金0.00  可用保证金1000.00  风险率0" << false << false << 1000.0;
        QTest::newRow("loss")
            << 1000.0 << Positions{position(true, 100.0, 1)} << Orders() << 50.0f
            << QStringList{"余额:1000.00", "可取:750.00", name, card, "总冻结:200.00", "委托冻结:0.00",
                           "订单冻结:200.00", "风险率475%", "总浮动盈亏：-50.00"}
            << "余额1000.00  净值950.00  已用保证金200.00  可用保证金750.00  风险率475.00%" << false << false
            << 750.0;
        QTest::newRow("profit with an order")
            << 1000.0 << Positions{position(true, 100.0, 1)} << Orders{order(100.0, 1)} << 150.0f
            << QStringList{"余额:1000.00", "可取:645.00", name, card, "总冻结:405.00", "委托冻结:205.00",
                           "订单冻结:200.00", "风险率259.259%", "总浮动盈亏：50.00"}
            << "余额1000.00  净值1050.00  已用保证金405.00  可用保证金645.00  风险率259.26%" << false << false
            << 645.0;
        QTest::newRow("rate 120")
            << 240.0 << Positions{position(true, 100.0, 1)} << Orders() << 100.0f
            << QStringList{"余额:240.00", "可取:40.00", name, card, "总冻结:200.00", "委托冻结:0.00",
                           "订单冻结:200.00", "风险率120%", "总浮动盈亏：0.00"}
            << "余额240.00  净值240.00  已用保证金200.00  可用保证金40.00  风险率120.00%" << false << false << 40.0;
        QTest::newRow("rate 89.99, negative available")
            << 179.98 << Positions{position(true, 100.0, 1)} << Orders() << 100.0f
            << QStringList{"余额:179.98", "可取:-20.02", name, card, "总冻结:200.00", "委托冻结:0.00",
                           "订单冻结:200.00", "风险率89.99%", "总浮动盈亏：0.00"}
            << "余额179.98  净值179.98  已用保证金200.00  可用保证金-20.02  风险率89.99%" << true << false
            << -20.02;
        QTest::newRow("rate 59.99")
            << 119.98 << Positions{position(true, 100.0, 1)} << Orders() << 100.0f
            << QStringList{"余额:119.98", "可取:-80.02", name, card, "总冻结:200.00", "委托冻结:0.00",
                           "订单冻结:200.00", "风险率59.99%", "总浮动盈亏：0.00"}
            << "余额119.98  净值119.98  已用保证金200.00  可用保证金-80.02  风险率59.99%" << true << true << -80.02;
        // A sold lot at 100 quoted at 250 loses 150: the net value is negative.
        QTest::newRow("negative rate")
            << 100.0 << Positions{position(false, 100.0, 1)} << Orders() << 250.0f
            << QStringList{"余额:100.00", "可取:-250.00", name, card, "总冻结:200.00", "委托冻结:0.00",
                           "订单冻结:200.00", "风险率-25%", "总浮动盈亏：-150.00"}
            << "余额100.00  净值-50.00  已用保证金200.00  可用保证金-250.00  风险率-25.00%" << true << true
            << -250.0;
    }

    // The main window's per-quote signals over a fixture account: the nine
    // cells, the risk line and the available funds agree.
    void figures()
    {
        QFETCH(double, balance);
        QFETCH(Positions, positions);
        QFETCH(Orders, orders);
        QFETCH(float, last);
        QFETCH(QStringList, cells);
        QFETCH(QString, line);
        QFETCH(bool, orange);
        QFETCH(bool, warns);
        QFETCH(double, available);

        setQuote(kCode, last);
        g_positionList = positions;
        g_orderList = orders;
        g_bankRoll.price = balance;
        m_label->InitValue();
        emit m_hub.main->signal_bankRollChange(g_bankRoll);
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCoreApplication::sendPostedEvents();  // the views refresh once per event-loop pass

        QStringList shown;
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 4; ++column)
                shown << m_grid->item(row, column)->text();
        }
        shown << m_grid->item(2, 0)->text();
        QCOMPARE(shown, cells);
        for (int column = 1; column < 4; ++column)
            QCOMPARE(m_grid->item(2, column), nullptr);
        QCOMPARE(m_label->text(), orange ? QString::fromUtf8(kOrange).arg(line) : line);
        QVERIFY(std::fabs(g_availableFunds - available) < 1e-9);
        QCOMPARE(riskBoxes().size(), warns ? 1 : 0);
    }

    // Below 60 the box shows once, after the line is updated, and not again
    // until the next accepted login.
    void warningOncePerLogin()
    {
        setQuote(kCode, 100.0f);
        g_positionList = {position(true, 100.0, 1)};
        g_bankRoll.price = 100.0;  // rate 50
        m_label->InitValue();
        for (int quote = 0; quote < 3; ++quote)
            emit m_hub.main->signal_positionListChange(g_positionList);
        QCoreApplication::sendPostedEvents();  // the views refresh once per event-loop pass
        QVERIFY(m_label->text().contains(QStringLiteral("风险率50.00%")));
        QCOMPARE(riskBoxes().size(), 1);
        QCOMPARE(riskBoxes().first()->text(),
                 QStringLiteral("尊敬的交易员，您当前交易账号风险率已低于60%，请及时补足交易保证金，"
                                "或减少订货单持有，以降低持仓风险。"));
        // Quotes while it is open keep the line current.
        g_bankRoll.price = 110.0;
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCoreApplication::sendPostedEvents();  // the views refresh once per event-loop pass
        QVERIFY(m_label->text().contains(QStringLiteral("风险率55.00%")));
        closeBoxes();
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCoreApplication::sendPostedEvents();  // the views refresh once per event-loop pass
        QCOMPARE(riskBoxes().size(), 0);

        emit m_hub.main->signal_initRiskValue();
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCoreApplication::sendPostedEvents();  // the views refresh once per event-loop pass
        QCOMPARE(riskBoxes().size(), 1);
    }

    // Quotes arriving in one event-loop pass refresh the funds page and the
    // risk line once, at the end of the pass, with the newest figures.
    void manyQuotesOneRefresh()
    {
        setQuote(kCode, 100.0f);
        g_positionList = {position(true, 100.0, 1)};
        g_orderList.clear();
        g_bankRoll.price = 1000.0;
        QCoreApplication::sendPostedEvents();
        QSignalSpy funds(m_dock->bankrollWindow()->findChild<OncePerPass*>(), &OncePerPass::due);
        QSignalSpy line(m_label->findChild<OncePerPass*>(), &OncePerPass::due);
        QVERIFY(funds.isValid() && line.isValid());
        for (float last : {101.0f, 103.0f, 102.0f, 104.0f, 105.0f}) {
            auto quote = QSharedPointer<tPriceData>::create();
            quote->code = kCode;
            quote->lastPrice = last;
            m_hub.main->applyQuote(quote);
        }
        QCOMPARE(funds.count(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(funds.count(), 1);
        QCOMPARE(line.count(), 1);
        QCOMPARE(m_grid->item(2, 0)->text(), QStringLiteral("总浮动盈亏：5.00"));
        QCOMPARE(m_label->text(),
                 QStringLiteral("余额1000.00  净值1005.00  已用保证金200.00  可用保证金805.00  风险率502.50%"));
        QVERIFY(std::fabs(g_availableFunds - 805.0) < 1e-9);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(funds.count(), 1);
    }

    // Behind another tab of the dock the funds page formats no texts, yet
    // sets the available funds that bound order sizes at every pass, and as
    // it comes in front it shows the newest figures. Shown and hidden in
    // turn, several times.
    void hiddenPageKeepsAvailableFunds()
    {
        holdOneLotWithFunds();
        QCOMPARE(m_grid->item(0, 1)->text(), QStringLiteral("可取:800.00"));
        QStringList written;
        connect(m_grid->model(), &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from) { written << m_grid->item(from.row(), from.column())->text(); });
        for (int round = 0; round < 3; ++round) {
            m_tabs->setCurrentIndex(0);
            QVERIFY(!m_dock->bankrollWindow()->isVisible());
            const QString before = m_grid->item(0, 1)->text();
            written.clear();
            for (float last : {101.0f, 103.0f, 99.0f}) {
                setQuote(kCode, last);
                auto quote = QSharedPointer<tPriceData>::create();
                quote->code = kCode;
                quote->lastPrice = last;
                m_hub.main->applyQuote(quote);
                QCoreApplication::sendPostedEvents();
                // One lot bought at 100 and margined 200: 800 plus the profit.
                QVERIFY2(std::fabs(g_availableFunds - (700.0 + double(last) + round)) < 1e-9,
                         qPrintable(QString::number(g_availableFunds)));
            }
            QCOMPARE(written, QStringList());
            QCOMPARE(m_grid->item(0, 1)->text(), before);
            bringPageToFront(m_dock->bankrollWindow());
            QCOMPARE(m_grid->item(0, 1)->text(), QStringLiteral("可取:%1.00").arg(799 + round));
            QCOMPARE(m_grid->item(2, 0)->text(), QStringLiteral("总浮动盈亏：-1.00"));
            // The next round's figures: a balance one higher.
            g_bankRoll.price += 1.0;
            emit m_hub.main->signal_bankRollChange(g_bankRoll);
            QCoreApplication::sendPostedEvents();
        }
        disconnect(m_grid->model(), nullptr, this, nullptr);
    }

    // The funds page writes exactly the cells whose text changes: the same
    // figures again write none, a quote or a new balance only the cells it
    // moves, over a run of quotes and balances going up and down.
    void fundsWriteOnlyChangedCells()
    {
        holdOneLotWithFunds();
        const auto texts = [this] {
            QStringList all;
            for (int row = 0; row < m_grid->rowCount(); ++row) {
                for (int column = 0; column < m_grid->columnCount(); ++column) {
                    const QTableWidgetItem* item = m_grid->item(row, column);
                    all << (item ? item->text() : QString());
                }
            }
            return all;
        };
        QSet<int> written;
        connect(m_grid->model(), &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from) { written << from.row() * m_grid->columnCount() + from.column(); });
        const struct
        {
            double balance;
            float last;
        } steps[] = {{1000.0, 100.0f}, {1000.0, 101.0f}, {1000.0, 101.0f}, {1001.0, 101.0f},
                     {1001.0, 99.5f},  {999.99, 99.5f},  {999.99, 99.5f},  {1000.0, 100.0f}};
        for (const auto& step : steps) {
            const QStringList before = texts();
            written.clear();
            g_bankRoll.price = step.balance;
            setQuote(kCode, step.last);
            emit m_hub.main->signal_bankRollChange(g_bankRoll);
            QCoreApplication::sendPostedEvents();
            const QStringList after = texts();
            QSet<int> changed;
            for (int i = 0; i < after.size(); ++i) {
                if (after.at(i) != before.at(i))
                    changed << i;
            }
            QCOMPARE(written, changed);
        }
        disconnect(m_grid->model(), nullptr, this, nullptr);
    }

    // New figures change the line, not the main window's layout: after the
    // first refresh nothing from the label's parent up to the main window is
    // asked to lay out again. A longer line widens the label to fit it and a
    // cleared line narrows it.
    void figuresRelayOutNothing()
    {
        QVERIFY(m_label->isVisible());  // hidden, it would ask for no layout anyway
        setQuote(kCode, 100.0f);
        g_positionList = {position(true, 100.0, 1)};
        g_orderList.clear();
        g_bankRoll.price = 10000.0;  // every figure below has a digit less
        emit m_hub.main->signal_positionListChange(g_positionList);
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents();  // the first line and the layouts it asks for
        const int firstWidth = m_label->width();

        LayoutRequests requests;
        for (QWidget* w = m_label->parentWidget(); w; w = w->parentWidget())
            w->installEventFilter(&requests);
        g_bankRoll.price = 1000.0;
        for (float last : {101.5f, 99.25f, 104.0f, 97.75f, 100.5f, 102.0f}) {
            setQuote(kCode, last);
            emit m_hub.main->signal_positionListChange(g_positionList);
            QCoreApplication::sendPostedEvents();
            const QString net = QString::number(900.0 + double(last), 'f', 2);
            QVERIFY2(m_label->text().contains(QStringLiteral("净值") + net), qPrintable(m_label->text()));
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(requests.count, 0);
        QCOMPARE(m_label->width(), firstWidth);

        g_bankRoll.price = 1000000.0;
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCoreApplication::sendPostedEvents();
        QVERIFY(m_label->width() > firstWidth);
        QVERIFY(m_label->width() >= m_label->sizeHint().width());
        m_label->slot_clearRiskLabel();
        QVERIFY(m_label->width() < firstWidth);
        QVERIFY(m_label->width() >= m_label->sizeHint().width());
    }

    // A cleared line stays cleared when a refresh was still to come.
    void clearDropsAPendingRefresh()
    {
        emit m_hub.main->signal_positionListChange(g_positionList);
        m_label->slot_clearRiskLabel();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_label->text(), QString::fromUtf8(QOrvoClient_RiskLabel::kEmptyText));
    }

    void refreshButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("server") << "m_serverPushButton";
        QTest::newRow("client") << "m_clientPushButton";
    }

    // Each click sends one load_userinfo and leaves the grid until the reply.
    void refreshButtons()
    {
        QFETCH(QString, button);
        auto* push = m_dock->bankrollWindow()->findChild<QPushButton*>(button);
        QVERIFY(push);
        const int before = m_hub.received();
        push->click();
        QStringList kinds;
        for (const QString& request : m_hub.requestsSince(before))
            kinds << request.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(kinds, QStringList{QStringLiteral("load_userinfo")});
    }

    // Back at the login window the tables are empty, the figures zero and
    // the name and bank card gone. Runs last: it drops the main window's link.
    void returnToLoginEmptiesEverything()
    {
        setQuote(kCode, 100.0f);
        g_positionList = {position(true, 100.0, 1)};
        g_orderList = {order(100.0, 1)};
        g_bankRoll.price = 1000.0;
        emit m_hub.main->signal_bankRollChange(g_bankRoll);
        emit m_hub.main->signal_positionListChange(g_positionList);
        QCoreApplication::sendPostedEvents();  // the views refresh once per event-loop pass
        emit m_hub.main->signal_orderListChange(g_orderList);
        auto* orders = m_dock->orderWindow()->findChild<QTableWidget*>(QStringLiteral("m_orderTableWidget"));
        auto* holds = m_dock->holdWindow()->findChild<QTableWidget*>(QStringLiteral("m_positionTableWidget"));
        QCOMPARE(orders->rowCount(), 1);
        QCOMPARE(holds->rowCount(), 1);
        QVERIFY(g_availableFunds != 0.0);

        QOrvoClient_TradeInterface* link = m_hub.main->m_tradeInterface;
        m_hub.main->m_tradeInterface = nullptr;
        QVERIFY(QMetaObject::invokeMethod(m_hub.main, "slot_startTradeNetwork"));
        m_hub.main->m_tradeInterface = link;
        QCoreApplication::sendPostedEvents();  // the views refresh once per event-loop pass
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());

        QCOMPARE(orders->rowCount(), 0);
        QCOMPARE(holds->rowCount(), 0);
        QStringList shown;
        for (int column = 0; column < 4; ++column)
            shown << m_grid->item(0, column)->text() << m_grid->item(1, column)->text();
        shown << m_grid->item(2, 0)->text();
        QCOMPARE(shown, QStringList({"余额:0.00", "总冻结:0.00", "可取:0.00", "委托冻结:0.00", "真实姓名:",
                                     "订单冻结:0.00", "银行卡号:", "风险率0%", "总浮动盈亏：0.00"}));
        QCOMPARE(g_availableFunds, 0.0);
        // The risk line no longer shows the last account's figures.
        QCOMPARE(m_label->text(), QStringLiteral("风险率"));
    }

private:
    // One lot bought at 100 and quoted at 100 with a balance of 1000, passed
    // to the dock.
    void holdOneLotWithFunds()
    {
        setQuote(kCode, 100.0f);
        g_positionList = {position(true, 100.0, 1)};
        g_orderList.clear();
        g_bankRoll.price = 1000.0;
        emit m_hub.main->signal_bankRollChange(g_bankRoll);
        QCoreApplication::sendPostedEvents();
    }
    // Requests to lay out again, sent to any of the widgets it watches.
    struct LayoutRequests : QObject
    {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::LayoutRequest;
            return false;
        }
    };

    Hub m_hub;
    QOrvoClient_UserInfoDockWidget* m_dock = nullptr;
    QOrvoClient_RiskLabel* m_label = nullptr;
    QTableWidget* m_grid = nullptr;
    QTabWidget* m_tabs = nullptr;
};

QTEST_MAIN(TestAccountDock)
#include "tst_accountdock.moc"
