// Every layout strategy, run on a main window whose own standing widgets were
// taken away first: the class under each key after the create step, where
// the arrange step puts each widget (central widget, dock areas, features,
// sizes, neighbours, pages and tool bars), and that no window size squeezes
// a chart below its minimum or under the tab strip.
#include "../account/AccountWindowFixture.h"
#include "QOrvoCLient_NewLayout.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_LayoutHelperAnalyse.h"
#include "QOrvoClient_LayoutHelperBRNQS.h"
#include "QOrvoClient_LayoutHelperGraphPrice.h"
#include "QOrvoClient_LayoutHelperNewLayout.h"
#include "QOrvoClient_LayoutHelperNormal.h"
#include "QOrvoClient_LayoutHelperPelora.h"
#include "QOrvoClient_LayoutHelperSamvoUi.h"
#include "QOrvoClient_LayoutHelperTirex.h"
#include "QOrvoClient_LayoutHelperWithNumW.h"
#include "QOrvoClient_LayoutHelperWithWebKit.h"
#include "QOrvoClient_OrderWindow.h"
#include "QOrvoClient_ProviderList.h"
#include "QOrvoClient_RiskLabel.h"
#include "QOrvoClient_TimeGraphToolbar.h"
#include "QOrvoClient_UserInfoDockWidget.h"

#include "TEVCLIENT_GraphWidget.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

using L = QOrvoClient_LayoutHelper;
using Strategy = std::shared_ptr<L>;

constexpr int kAnyFeatures = -1;
constexpr int kLaterMaximiseMs = 100;  // the quote board page is maximised again this much later
constexpr int kUnchecked = -1;
constexpr int kFree = 0;  // no fixed size: the maximum is left open
constexpr int kOpenMaximum = 100000;
constexpr int kStandard = QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                          QDockWidget::DockWidgetVerticalTitleBar;
constexpr int kTitleOnly = QDockWidget::DockWidgetVerticalTitleBar;

struct DockRule
{
    int key;
    Qt::DockWidgetArea area;
    int features = kAnyFeatures;
    int fixedWidth = kUnchecked;  // kFree, or the fixed width
    int fixedHeight = kUnchecked;
    int minWidth = kUnchecked;
    int minHeight = kUnchecked;
    bool preferredByExpanding = false;
};

// `first` left of (Horizontal) or above (Vertical) `second`.
struct Beside
{
    int first;
    int second;
    Qt::Orientation orientation;
};

struct Row
{
    const char* name;
    std::function<Strategy()> make;
    QMap<int, QByteArray> created;  // every key the create step fills, with its class
    QList<int> callerDocks;         // plain docks filed by a caller before arranging
    bool providerLists;             // keys 5 and 6 filed by their own routine
    int centralKey;
    QStringList tabs;
    int pageTopKey;  // the widget above the quote board on its page, or -1
    QList<DockRule> docks;
    QList<Beside> beside;
    bool tradeBarOnTop;
    bool chartBarAbovePages;
};

const QMap<int, QByteArray> kStandardCreated{{L::kGraphMdiArea, "QOrvoClient_GraphMdiArea"},
                                             {L::kUserInfoDock, "QOrvoClient_UserInfoDockWidget"},
                                             {L::kOrderBook, "QOrvoClient_MerpLastPriceDockWidget"},
                                             {L::kTradeToolBar, "QOrvoClient_TradeToolBar"},
                                             {L::kTimeGraphToolbar, "QOrvoClient_TimeGraphToolbar"},
                                             {L::kQuoteBoard, "QOrvoClient_MerpLastPriceDockWidget"}};

QMap<int, QByteArray> withWebView()
{
    QMap<int, QByteArray> created = kStandardCreated;
    created.insert(L::kWebView, "QWebView");
    return created;
}

QMap<int, QByteArray> withoutOrderBook()
{
    QMap<int, QByteArray> created = kStandardCreated;
    created.remove(L::kOrderBook);
    return created;
}

const QStringList kBoardTab{QStringLiteral("商品信息")};

const DockRule kStandardUserInfo{L::kUserInfoDock, Qt::BottomDockWidgetArea, kStandard, kUnchecked, 230};
const DockRule kStandardOrderBook{L::kOrderBook, Qt::RightDockWidgetArea, kAnyFeatures, 250};
const DockRule kOrderBookAsItIs{L::kOrderBook, Qt::RightDockWidgetArea, kAnyFeatures, kFree};

template <typename T>
Strategy make()
{
    // The strategies have no virtual destructor: the shared pointer deletes
    // the object as the class it was made as.
    return std::make_shared<T>();
}

const QList<Row>& rows()
{
    static const QList<Row> table{
        {"normal", make<QOrvoClient_LayoutHelperNormal>, kStandardCreated, {}, false, L::kGraphMdiArea, kBoardTab,
         -1, {kStandardUserInfo, kStandardOrderBook}, {}, true, true},
        {"web page", make<QOrvoClient_LayoutHelperWithWebKit>, withWebView(), {}, false, L::kGraphMdiArea,
         {QStringLiteral("商品信息"), QStringLiteral("纪念币")}, -1, {kStandardUserInfo, kStandardOrderBook}, {},
         true, true},
        {"right dock", make<QOrvoClient_LayoutHelperWithNumW>, kStandardCreated, {L::kRightDock}, false,
         L::kGraphMdiArea, kBoardTab, -1,
         {{L::kUserInfoDock, Qt::BottomDockWidgetArea, kStandard, kUnchecked, kFree}, kOrderBookAsItIs,
          {L::kRightDock, Qt::RightDockWidgetArea}},
         {}, true, true},
        {"four right docks", make<QOrvoClient_LayoutHelperPelora>, kStandardCreated,
         {L::kLowerLeftDock, L::kLowerRightDock}, true, L::kGraphMdiArea, kBoardTab, -1,
         {kStandardUserInfo,
          kOrderBookAsItIs,
          {L::kSupplyList, Qt::RightDockWidgetArea, kTitleOnly, kUnchecked, kUnchecked, 264},
          {L::kPurchaseList, Qt::RightDockWidgetArea, kTitleOnly, kUnchecked, kUnchecked, 264},
          {L::kLowerLeftDock, Qt::RightDockWidgetArea, kTitleOnly, kUnchecked, 110, 264, kUnchecked, true},
          {L::kLowerRightDock, Qt::RightDockWidgetArea, kTitleOnly, kUnchecked, 110, 264}},
         {{L::kSupplyList, L::kPurchaseList, Qt::Horizontal}, {L::kLowerLeftDock, L::kLowerRightDock, Qt::Horizontal}},
         true, true},
        {"user information between two docks", make<QOrvoClient_LayoutHelperBRNQS>, kStandardCreated,
         {L::kLowerLeftDock, L::kLowerRightDock}, true, L::kGraphMdiArea, kBoardTab, -1,
         {{L::kUserInfoDock, Qt::BottomDockWidgetArea, kStandard, kUnchecked, kFree, kUnchecked, kUnchecked, true},
          {L::kLowerLeftDock, Qt::BottomDockWidgetArea, kAnyFeatures, 264},
          {L::kLowerRightDock, Qt::BottomDockWidgetArea, kAnyFeatures, 264},
          {L::kSupplyList, Qt::RightDockWidgetArea, kTitleOnly, kUnchecked, kUnchecked, 264},
          {L::kPurchaseList, Qt::RightDockWidgetArea, kTitleOnly, kUnchecked, kUnchecked, 264, 230},
          kOrderBookAsItIs},
         {{L::kLowerLeftDock, L::kUserInfoDock, Qt::Horizontal},
          {L::kUserInfoDock, L::kLowerRightDock, Qt::Horizontal},
          {L::kSupplyList, L::kPurchaseList, Qt::Vertical}},
         true, true},
        {"order book along the bottom", make<QOrvoClient_LayoutHelperGraphPrice>, kStandardCreated,
         {L::kBoardTopDock, L::kSecondRightDock}, false, L::kGraphMdiArea, kBoardTab, L::kBoardTopDock,
         {kStandardUserInfo,
          {L::kOrderBook, Qt::BottomDockWidgetArea, kAnyFeatures, 250},
          {L::kSecondRightDock, Qt::RightDockWidgetArea}},
         {{L::kUserInfoDock, L::kOrderBook, Qt::Horizontal}}, true, true},
        {"no order book", make<QOrvoClient_LayoutHelperSamvoUi>, withoutOrderBook(), {}, false, L::kGraphMdiArea,
         kBoardTab, -1,
         {{L::kUserInfoDock, Qt::BottomDockWidgetArea, kStandard | QDockWidget::DockWidgetClosable, kUnchecked,
           kFree}},
         {}, true, true},
        {"listing dock", make<QOrvoClient_LayoutHelperTirex>, withoutOrderBook(), {}, false, L::kGraphMdiArea,
         kBoardTab, -1,
         {{L::kUserInfoDock, Qt::BottomDockWidgetArea, kStandard | QDockWidget::DockWidgetClosable, kUnchecked,
           kFree}},
         {}, true, true},
        {"new-layout view", make<QOrvoClient_LayoutHelperNewLayout>, {{L::kNewLayout, "QOrvoCLient_NewLayout"}}, {},
         false, L::kNewLayout, {}, -1, {}, {}, false, false},
        {"charts only", make<QOrvoClient_LayoutHelperAnalyse>,
         {{L::kGraphMdiArea, "QOrvoClient_GraphMdiArea"},
          {L::kTimeGraphToolbar, "QOrvoClient_TimeGraphToolbar"},
          {L::kQuoteBoard, "QOrvoClient_MerpLastPriceDockWidget"}},
         {}, false, L::kGraphMdiArea, kBoardTab, -1, {}, {}, false, true},
    };
    return table;
}

// Takes away what the main window's own layout put there, so that the
// strategy under test is alone in it.
void clearStandingWidgets(QOrvoClient_MainWindow* main)
{
    qDeleteAll(main->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly));
    qDeleteAll(main->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly));
    main->setCentralWidget(new QWidget(main));  // deletes the chart area with its pages
    g_graphMdiArea = nullptr;
    main->m_webView = nullptr;
    main->m_timeGraphToolbar = nullptr;
    main->m_userInfoWidgets.clear();
}

QStringList tabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// A widget's rectangle in its window.
QRect inWindow(const QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The least height the chart asks for.
int chartMinimum(const TEVCLIENT_GraphWidget* chart)
{
    return qMax(chart->minimumHeight(), chart->minimumSizeHint().height());
}

// What is wrong with the chart's place in its window; empty when nothing is:
// the chart keeps its minimum height, lies whole inside the sub-window area's
// view and inside the window, and the tab strip does not cover it.
QString chartPlaceProblem(const QOrvoClient_GraphMdiArea* area, const TEVCLIENT_GraphWidget* chart)
{
    const QRect place = inWindow(chart);
    if (chart->height() < chartMinimum(chart))
        return QStringLiteral("chart %1 high, below its minimum %2").arg(chart->height()).arg(chartMinimum(chart));
    if (!inWindow(area->mdiArea()->viewport()).contains(place))
        return QStringLiteral("chart cut by the page area");
    if (!chart->window()->rect().contains(place))
        return QStringLiteral("chart cut by the window");
    if (place.intersects(inWindow(area->tabWidget())))
        return QStringLiteral("tab strip over the chart");
    return QString();
}

bool isBeside(const QWidget* first, const QWidget* second, Qt::Orientation orientation)
{
    const QRect a = first->geometry();
    const QRect b = second->geometry();
    if (orientation == Qt::Horizontal)
        return a.right() < b.left() && a.top() < b.bottom() && b.top() < a.bottom();
    return a.bottom() < b.top() && a.left() < b.right() && b.left() < a.right();
}

}  // namespace

class TestLayoutStrategies : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_fixture.setUp());
        clearStandingWidgets(m_fixture.main);
    }

    void cleanup()
    {
        m_strategy.reset();
        m_fixture.tearDown();
    }

    void arrangesAsItsRowSays_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < rows().size(); ++i)
            QTest::newRow(rows().at(i).name) << i;
    }

    void arrangesAsItsRowSays()
    {
        QFETCH(int, row);
        const Row& r = rows().at(row);
        QOrvoClient_MainWindow* main = m_fixture.main;

        m_strategy = r.make();
        QCOMPARE(L::instance(), m_strategy.get());
        m_strategy->createWidgets(main);
        for (int key = 0; key <= L::kSecondRightDock; ++key) {
            QWidget* w = m_strategy->widget(key);
            QCOMPARE(w ? QByteArray(w->metaObject()->className()) : QByteArray(), r.created.value(key));
        }
        if (QWidget* area = m_strategy->widget(L::kGraphMdiArea))
            QCOMPARE(static_cast<QWidget*>(g_graphMdiArea), area);

        fileCallerWidgets(r, main);
        m_strategy->arrangeWidgets(main);

        QCOMPARE(main->centralWidget(), m_strategy->widget(r.centralKey));
        if (auto* area = qobject_cast<QOrvoClient_GraphMdiArea*>(m_strategy->widget(L::kGraphMdiArea))) {
            QCOMPARE(tabTexts(area->tabWidget()), r.tabs);
            QMdiSubWindow* boardPage = area->findSubWindow(QStringLiteral("lastprice"));
            QVERIFY(boardPage);
            QWidget* board = m_strategy->widget(L::kQuoteBoard);
            if (r.pageTopKey < 0) {
                QCOMPARE(boardPage->widget(), board);
            } else {
                QWidget* page = boardPage->widget();
                QCOMPARE(board->parentWidget(), page);
                QCOMPARE(page->layout()->indexOf(m_strategy->widget(r.pageTopKey)), 0);
                QCOMPARE(page->layout()->indexOf(board), 1);
                QCOMPARE(page->layout()->contentsMargins(), QMargins(1, 1, 1, 1));
            }
        }

        for (const DockRule& rule : r.docks) {
            const QByteArray what = QByteArray("key ") + QByteArray::number(rule.key);
            auto* dock = qobject_cast<QDockWidget*>(m_strategy->widget(rule.key));
            QVERIFY2(dock, what);
            // A dock added to a shown window is shown once the loop runs.
            QTRY_VERIFY2(!dock->isHidden(), what);
            QCOMPARE(main->dockWidgetArea(dock), rule.area);
            if (rule.features != kAnyFeatures)
                QCOMPARE(int(dock->features()), rule.features);
            if (rule.fixedWidth != kUnchecked) {
                if (rule.fixedWidth == kFree) {
                    QVERIFY2(dock->maximumWidth() > kOpenMaximum, what);
                } else {
                    QCOMPARE(dock->minimumWidth(), rule.fixedWidth);
                    QCOMPARE(dock->maximumWidth(), rule.fixedWidth);
                }
            }
            if (rule.fixedHeight != kUnchecked) {
                if (rule.fixedHeight == kFree) {
                    QVERIFY2(dock->maximumHeight() > kOpenMaximum, what);
                } else {
                    QCOMPARE(dock->minimumHeight(), rule.fixedHeight);
                    QCOMPARE(dock->maximumHeight(), rule.fixedHeight);
                }
            }
            if (rule.minWidth != kUnchecked)
                QCOMPARE(dock->minimumWidth(), rule.minWidth);
            if (rule.minHeight != kUnchecked)
                QCOMPARE(dock->minimumHeight(), rule.minHeight);
            if (rule.preferredByExpanding)
                QCOMPARE(dock->sizePolicy(), QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding));
        }
        for (const Beside& pair : r.beside) {
            QWidget* first = m_strategy->widget(pair.first);
            QWidget* second = m_strategy->widget(pair.second);
            QTRY_VERIFY2(isBeside(first, second, pair.orientation),
                         qPrintable(QStringLiteral("%1 beside %2").arg(pair.first).arg(pair.second)));
        }

        auto* tradeBar = qobject_cast<QToolBar*>(m_strategy->widget(L::kTradeToolBar));
        QCOMPARE(tradeBar != nullptr, r.tradeBarOnTop);
        if (tradeBar) {
            QCOMPARE(main->toolBarArea(tradeBar), Qt::TopToolBarArea);
            // A tool bar added after it starts a row of its own.
            auto* probe = new QToolBar(main);
            main->addToolBar(probe);
            QVERIFY(main->toolBarBreak(probe));
        }
        if (r.chartBarAbovePages) {
            QWidget* area = m_strategy->widget(L::kGraphMdiArea);
            QCOMPARE(area->layout()->indexOf(m_strategy->widget(L::kTimeGraphToolbar)), 0);
            QCOMPARE(static_cast<QWidget*>(main->m_timeGraphToolbar), m_strategy->widget(L::kTimeGraphToolbar));
        }
    }

    // With a chart open, at the main window's least size and at every height
    // up from there and back, the chart keeps its minimum height, whole and
    // clear of the tab strip; the least size follows the chart's minimum (a
    // chart asking for more raises it), and a chart opened in a window at its
    // least size gets its minimum too.
    void chartKeepsItsMinimum_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < rows().size(); ++i) {
            if (rows().at(i).created.contains(L::kGraphMdiArea))
                QTest::newRow(rows().at(i).name) << i;
        }
    }

    void chartKeepsItsMinimum()
    {
        QFETCH(int, row);
        const Row& r = rows().at(row);
        QOrvoClient_MainWindow* main = m_fixture.main;
        m_strategy = r.make();
        m_strategy->createWidgets(main);
        fileCallerWidgets(r, main);
        QElapsedTimer sinceArrange;
        sinceArrange.start();
        m_strategy->arrangeWidgets(main);
        auto* area = qobject_cast<QOrvoClient_GraphMdiArea*>(m_strategy->widget(L::kGraphMdiArea));
        QVERIFY(area);
        // The arrange step maximises the quote board page once more 100 ms on
        // (a timer no signal reports); the chart opens after that, as after a
        // login. Any maximising of the page from then on is that timer's.
        QMdiSubWindow* boardPage = area->findSubWindow(QStringLiteral("lastprice"));
        QVERIFY(boardPage);
        bool maximisedByTimer = false;
        QObject listening;  // ends the connection with this test
        connect(boardPage, &QMdiSubWindow::windowStateChanged, &listening,
                [&](Qt::WindowStates, Qt::WindowStates now) {
                    if (now.testFlag(Qt::WindowMaximized) && sinceArrange.elapsed() >= kLaterMaximiseMs)
                        maximisedByTimer = true;
                });
        QTRY_VERIFY(maximisedByTimer);
        main->showNormal();

        // Squeezed before any chart opens; the chart opens in that window.
        shrinkToLeast(main);
        area->slot_newGraphWindow(QStringLiteral("AG"));
        QTRY_VERIFY(area->currentGraphWidget());
        TEVCLIENT_GraphWidget* chart = area->currentGraphWidget();
        QTRY_VERIFY(chart->isVisible() && chart->parentWidget()->isMaximized());
        QTRY_VERIFY2(chartPlaceProblem(area, chart).isEmpty(), qPrintable(chartPlaceProblem(area, chart)));

        // Every height from the least up by 1 px and back, at the least width.
        shrinkToLeast(main);
        const QSize least = main->size();
        QCOMPARE(least, main->minimumSize());
        const auto check = [&](int height) {
            main->resize(least.width(), height);
            settle();
            QCOMPARE(main->height(), height);
            const QString problem = chartPlaceProblem(area, chart);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("height %1: %2").arg(height).arg(problem)));
        };
        for (int height = least.height(); height <= least.height() + 120; ++height)
            check(height);
        for (int height = least.height() + 120; height >= least.height(); --height)
            check(height);

        // A chart that asks for more raises the window's least height by as
        // much as the room it had to spare at that height does not cover
        // (docks beside it may ask for more than it does).
        main->resize(least);
        settle();
        const int spare = chart->height() - chartMinimum(chart);
        const int raise = 60;
        chart->setMinimumHeight(chartMinimum(chart) + raise);
        QTRY_COMPARE(main->minimumHeight(), least.height() + qMax(0, raise - spare));
        shrinkToLeast(main);
        QVERIFY2(chartPlaceProblem(area, chart).isEmpty(), qPrintable(chartPlaceProblem(area, chart)));
        QCOMPARE(chart->height(), chartMinimum(chart) + qMax(0, spare - raise));
    }

    // The listing dock takes the risk label and the open orders from the user
    // information dock and sits above it; the toggle hides and shows the dock.
    void listingDockTakesTheOpenOrders()
    {
        QOrvoClient_MainWindow* main = m_fixture.main;
        auto tirex = std::make_shared<QOrvoClient_LayoutHelperTirex>();
        m_strategy = tirex;
        tirex->createWidgets(main);
        tirex->arrangeWidgets(main);

        auto* userInfo = qobject_cast<QOrvoClient_UserInfoDockWidget*>(tirex->widget(L::kUserInfoDock));
        QDockWidget* listing = tirex->listingDock();
        QVERIFY(userInfo && listing);
        QCOMPARE(listing->parentWidget(), static_cast<QWidget*>(main));
        QCOMPARE(listing->windowTitle(), QStringLiteral("挂牌信息"));
        QCOMPARE(listing->features(), userInfo->features());
        QCOMPARE(main->dockWidgetArea(listing), Qt::BottomDockWidgetArea);
        QCOMPARE(main->dockWidgetArea(userInfo), Qt::BottomDockWidgetArea);
        QVERIFY(main->m_userInfoWidgets.contains(listing));

        auto* column = qobject_cast<QBoxLayout*>(listing->widget()->layout());
        QVERIFY(column);
        QCOMPARE(column->contentsMargins(), QMargins(9, 0, 9, 0));
        QCOMPARE(column->spacing(), 0);
        QCOMPARE(column->count(), 2);
        QVERIFY(qobject_cast<QOrvoClient_RiskLabel*>(column->itemAt(0)->widget()));
        QCOMPARE(column->itemAt(1)->widget(), static_cast<QWidget*>(userInfo->orderWindow()));
        QVERIFY(!userInfo->findChild<QOrvoClient_RiskLabel*>());

        auto* tabs = userInfo->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QCOMPARE(tabTexts(tabs), QStringList({"订单信息", "资金信息"}));
        QTRY_VERIFY(isBeside(listing, userInfo, Qt::Vertical));

        tirex->toggleUserInfo();
        QVERIFY(userInfo->isHidden());
        tirex->toggleUserInfo();
        QVERIFY(!userInfo->isHidden());
    }

private:
    // What a caller files with the row's strategy before the arrange step:
    // plain docks, and the provider lists where the row has them.
    void fileCallerWidgets(const Row& r, QOrvoClient_MainWindow* main)
    {
        for (int key : r.callerDocks)
            m_strategy->addWidget(key, new QDockWidget(main));
        if (r.providerLists)
            createProviderLists();
    }

    // Runs the layouts a change set off.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Resizes the window to its least size, once the layouts have told it
    // what that is.
    static void shrinkToLeast(QWidget* window)
    {
        settle();
        window->resize(1, 1);
        settle();
    }

    AccountWindowFixture m_fixture;
    Strategy m_strategy;
};

QTEST_MAIN(TestLayoutStrategies)
#include "tst_layoutstrategies.moc"
