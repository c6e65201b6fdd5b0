// The main window's layout after construction: the widget under each key,
// the trade tool bar along the top, the order book on the right and the
// chart area's first tabs.
#include "../account/AccountWindowFixture.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MerpLastPriceDockWidget.h"
#include "QOrvoClient_TradeToolBar.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QWebView>

class TestMainLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_fixture.setUp()); }
    void cleanupTestCase() { m_fixture.tearDown(); }

    void keysHoldTheirClasses()
    {
        const QOrvoClient_LayoutHelper& layout = m_fixture.main->m_layout;
        using L = QOrvoClient_LayoutHelper;
        QVERIFY(qobject_cast<QOrvoClient_GraphMdiArea*>(layout.widget(L::kGraphMdiArea)));
        QCOMPARE(layout.widget(L::kGraphMdiArea), static_cast<QWidget*>(g_graphMdiArea));
        QVERIFY(qobject_cast<QOrvoClient_MerpLastPriceDockWidget*>(layout.widget(L::kOrderBook)));
        QVERIFY(qobject_cast<QOrvoClient_MerpLastPriceDockWidget*>(layout.widget(L::kQuoteBoard)));
        QVERIFY(qobject_cast<QWebView*>(layout.widget(L::kWebView)));
        QCOMPARE(layout.widget(L::kWebView), static_cast<QWidget*>(m_fixture.main->m_webView));
    }

    void tradeToolBarOnTop()
    {
        auto* bar = qobject_cast<QOrvoClient_TradeToolBar*>(m_fixture.main->m_layout.widget(QOrvoClient_LayoutHelper::kTradeToolBar));
        QVERIFY(bar);
        QCOMPARE(bar->parentWidget(), static_cast<QWidget*>(m_fixture.main));
        QCOMPARE(m_fixture.main->toolBarArea(bar), Qt::TopToolBarArea);
    }

    void orderBookOnTheRight()
    {
        auto* book = qobject_cast<QDockWidget*>(m_fixture.main->m_layout.widget(QOrvoClient_LayoutHelper::kOrderBook));
        QCOMPARE(m_fixture.main->dockWidgetArea(book), Qt::RightDockWidgetArea);
        QCOMPARE(book->minimumWidth(), 250);
        QCOMPARE(book->maximumWidth(), 250);
    }

    // Along the bottom, 230 high, not closable, and one of the docks the trade
    // tool bar shows and hides.
    void userInfoDockAlongTheBottom()
    {
        auto* dock = qobject_cast<QDockWidget*>(m_fixture.main->m_layout.widget(QOrvoClient_LayoutHelper::kUserInfoDock));
        QVERIFY(dock);
        QCOMPARE(m_fixture.main->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        QCOMPARE(dock->minimumHeight(), 230);
        QCOMPARE(dock->maximumHeight(), 230);
        QVERIFY(!dock->features().testFlag(QDockWidget::DockWidgetClosable));
        QVERIFY(m_fixture.main->m_userInfoWidgets.contains(dock));
    }

    // The quote board page is maximised once the main window is complete (its
    // controls in the menu bar), and stays so when the window grows.
    void boardPageMaximised()
    {
        QMdiSubWindow* board = g_graphMdiArea->findSubWindow(QStringLiteral("lastprice"));
        QVERIFY(board);
        QTRY_VERIFY(board->isMaximized());
        // No title bar or frame of its own: the board fills the whole area.
        const QWidget* viewport = g_graphMdiArea->mdiArea()->viewport();
        QTRY_COMPARE(board->widget()->size(), viewport->size());
        m_fixture.main->resize(m_fixture.main->size() + QSize(200, 100));
        QTRY_COMPARE(board->widget()->size(), viewport->size());
    }

    void firstTabs()
    {
        QTabWidget* tabs = g_graphMdiArea->tabWidget();
        QVERIFY(tabs->count() >= 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("商品信息"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("纪念币"));
    }

private:
    AccountWindowFixture m_fixture;
};

QTEST_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
