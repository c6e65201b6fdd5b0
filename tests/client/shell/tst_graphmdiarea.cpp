// The chart area: chart pages paired with tabs, the keyboard following the
// active page, settings written when charts close, outside links.
#include "AccountWebPage.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "DesktopBrowser.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_MainWindow.h"
#include "QProgressIndicator.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QUrl>
#include <QtTest>

// Records the addresses the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival with duplicates, so a comparison with this list checks the number
    // of calls as well as the addresses.
    QList<QUrl> urls;
public slots:
    // Has to stay a slot taking one QUrl: setUrlHandler() is given its name as a string and finds
    // it through the meta-object.
    void open(const QUrl& url) { urls << url; }
};

class TestGraphMdiArea : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test; when the check fails, Qt Test runs none of the test
    // functions.
    void initTestCase() { QVERIFY(m_home.setUp()); }
    void cleanupTestCase() { m_home.tearDown(); }

    // AG gets tab 0, then CU gets tab 1 and becomes current. The second request for AG leaves both
    // counts at 2 and only moves the current index back to 0.
    void sameCodeTwiceFocusesItsTab()
    {
        QOrvoClient_GraphMdiArea area;
        area.show();
        QTabWidget* tabs = area.tabWidget();
        area.slot_newGraphWindow(QStringLiteral("AG"));
        area.slot_newGraphWindow(QStringLiteral("CU"));
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(area.subWindowList().size(), 2);
        QCOMPARE(tabs->currentIndex(), 1);
        area.slot_newGraphWindow(QStringLiteral("AG"));
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(area.subWindowList().size(), 2);
        QCOMPARE(tabs->currentIndex(), 0);
        // Waits with the event loop running until a chart is active, because the next line
        // dereferences the pointer.
        QTRY_VERIFY(area.currentGraphWidget());
        QCOMPARE(area.currentGraphWidget()->productCode(), QStringLiteral("AG"));
        area.closeGraphWindows();
        QTRY_COMPARE(tabs->count(), 0);
    }

    void closingTheChartRemovesItsTabAndWritesItsSettings()
    {
        QOrvoClient_GraphMdiArea area;
        area.show();
        area.slot_newGraphWindow(QStringLiteral("ZN"));
        QMdiSubWindow* window = area.findSubWindow(QStringLiteral("ZN"));
        QVERIFY(window);
        auto* chart = qobject_cast<TEVCLIENT_GraphWidget*>(window->widget());
        QVERIFY(chart);
        // The path is read while the chart is alive, since closing its window may delete it. Any
        // earlier file is removed, so one found after the close can only have been written since.
        const QString file = chart->settingsFilePath();
        QFile::remove(file);
        window->close();
        QTRY_COMPARE(area.tabWidget()->count(), 0);
        QVERIFY(QFile::exists(file));
        // A new request makes a new page.
        area.slot_newGraphWindow(QStringLiteral("ZN"));
        QCOMPARE(area.tabWidget()->count(), 1);
        area.closeGraphWindows();
        QTRY_COMPARE(area.tabWidget()->count(), 0);
    }

    void keysGoToTheChartOnlyWhileAChartPageIsActive()
    {
        QOrvoClient_GraphMdiArea area;
        area.show();
        auto* board = new QWidget;
        // Added before the chart, so the board has tab 0 and the chart tab 1. Being a plain
        // QWidget, it must not count as a chart.
        area.addWidgetWindow(board, Qt::WindowTitleHint, QStringLiteral("lastprice"), QStringLiteral("商品信息"), false);
        area.slot_newGraphWindow(QStringLiteral("AG"));
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::mGlobalDM;
        QTRY_VERIFY(manager->focusWidget() != nullptr);
        QCOMPARE(manager->focusWidget()->productCode(), QStringLiteral("AG"));
        // Selecting the tab has to activate the board's page as well, which takes the focus chart
        // away from the data manager. currentWidget() then gives the board itself, not the
        // sub-window around it.
        area.tabWidget()->setCurrentIndex(0);
        QTRY_VERIFY(manager->focusWidget() == nullptr);
        QCOMPARE(area.currentWidget(), board);
        QVERIFY(!area.currentGraphWidget());
        area.closeGraphWindows();
        // Only chart pages are closed: the count goes from 2 to 1 and the board's tab stays.
        QTRY_COMPARE(area.tabWidget()->count(), 1);
    }

    void aPageUnderTheWebKeyNeedNotBeAWebView()
    {
        QOrvoClient_GraphMdiArea area;
        // The page key is read back from the page's own widget, as its "mpcode" property, so a
        // plain QWidget under this key must carry it too.
        QVERIFY(area.addWidgetWindow(new QWidget, Qt::WindowTitleHint, QStringLiteral("webkit"), QStringLiteral("纪念币"), false));
        QCOMPARE(area.findSubWindow(QStringLiteral("webkit"))->widget()->property("mpcode").toString(),
                 QStringLiteral("webkit"));
    }

    void outsideLinks_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << QUrl(QStringLiteral("http://127.0.0.1/a?q=%E4%B8%AD&b=1")) << true;
        QTest::newRow("https, non-ASCII path") << QUrl(QStringLiteral("https://example.test/纪念币")) << true;
        QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
        QTest::newRow("other scheme") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
    }

    void outsideLinks()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, opened);
        UrlRecorder recorder;
        // The schemes expected to be refused get the recorder too, so an address let through by
        // mistake shows up in the list instead of reaching the real desktop.
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
        QOrvoClient_GraphMdiArea area;
        QOrvoClient_GraphMdiArea::openWebAddress(AccountSession::ticket(), url);
        // The layout's way out is the same one.
        QOrvoClient_LayoutHelper::openUrl(url);
        // URL handlers hold for the whole process. They are taken off before the comparison
        // because a failing QCOMPARE returns at once and would leave them set for later tests.
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // An allowed address is expected twice, once from each of the two calls above; a refused
        // one leaves the list empty.
        QCOMPARE(recorder.urls, opened ? (QList<QUrl>{url, url}) : QList<QUrl>{});
    }

    // Every way a web address leaves the client for the desktop browser: a
    // desktop without a browser tells the user the address in a box of the
    // main window, one box at a time; with a browser no box shows.
    void aDesktopWithoutABrowserTellsTheUser_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("browser");
        // Three ways, each with and without a browser, make six rows.
        for (const char* way : {"chart area", "layout", "web page link"}) {
            QTest::addRow("%s, no browser", way) << QString::fromLatin1(way) << false;
            QTest::addRow("%s, browser", way) << QString::fromLatin1(way) << true;
        }
    }

    void aDesktopWithoutABrowserTellsTheUser()
    {
        QFETCH(QString, way);
        QFETCH(bool, browser);
        // Declared before the main window, so it is destroyed after it.
        DesktopBrowser desktop;
        desktop.setInstalled(browser);
        // The scoped pointer deletes the window on every way out, including the early return below
        // and a failed check.
        QScopedPointer<QOrvoClient_MainWindow> main(new QOrvoClient_MainWindow(nullptr));
        main->m_userId = 7;  // logged in
        // The link signal is emitted on this page by hand, in place of a click in the view.
        AccountWebPage* page = AccountWebPage::renew(main->m_webView);
        const QUrl url(QStringLiteral("https://127.0.0.1:8443/纪念币/list.aspx?id=1&q=%E4%B8%AD"));
        const auto open = [&] {
            if (way == QLatin1String("chart area"))
                QOrvoClient_GraphMdiArea::openWebAddress(AccountSession::ticket(), url);
            else if (way == QLatin1String("layout"))
                QOrvoClient_LayoutHelper::openUrl(url);
            else
                emit page->linkClicked(url);
        };
        // Asked twice: with a browser both addresses must arrive, without one the second request
        // must wait behind the first box.
        open();
        open();
        QList<QMessageBox*> shown;
        // findChildren() also returns hidden boxes, so a waiting one has to be filtered out by its
        // visibility.
        for (QMessageBox* box : main->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                shown << box;
        }
        if (browser) {
            QCOMPARE(desktop.opened, (QList<QUrl>{url, url}));
            QVERIFY(shown.isEmpty());
            return;
        }
        QVERIFY(desktop.opened.isEmpty());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->windowTitle(), QStringLiteral("打开网页"));
        QCOMPARE(shown.first()->text(),
                 QStringLiteral("无法打开网页浏览器，请在浏览器中打开以下网址：\n") + url.toString());
        QVERIFY(shown.first()->isModal());
        // The second box waits for the first to be answered. (No event loop
        // runs here: the main window would open its login window.)
        const QString text = shown.first()->text();
        shown.first()->button(QMessageBox::Ok)->click();
        // Without an event loop, deleteLater() takes effect only when DeferredDelete events are
        // sent by name. Otherwise the answered box would still be among the children counted next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main->findChildren<QMessageBox*>().size(), 1);
        QMessageBox* second = main->findChildren<QMessageBox*>().first();
        QVERIFY(second->isVisible());
        QCOMPARE(second->text(), text);
        second->button(QMessageBox::Ok)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(main->findChildren<QMessageBox*>().isEmpty());
    }

    void quittingWithTwoChartsWritesBoth()
    {
        auto* main = new QOrvoClient_MainWindow(nullptr);
        QVERIFY(g_graphMdiArea);
        const QStringList codes{QStringLiteral("AG"), QStringLiteral("CU")};
        QStringList files;
        for (const QString& code : codes) {
            g_graphMdiArea->slot_newGraphWindow(code);
            auto* chart = qobject_cast<TEVCLIENT_GraphWidget*>(g_graphMdiArea->findSubWindow(code)->widget());
            QVERIFY(chart);
            files << chart->settingsFilePath();
            QFile::remove(files.last());
        }
        // The tab strip holds the board, the web page and both charts.
        QCOMPARE(g_graphMdiArea->tabWidget()->tabText(0), QStringLiteral("商品信息"));
        QCOMPARE(g_graphMdiArea->tabWidget()->tabText(1), QStringLiteral("纪念币"));
        QCOMPARE(g_graphMdiArea->tabWidget()->count(), 4);
        // Set up before the window is deleted, so that it catches signals sent during the
        // destruction. The results are checked straight after the delete, without waiting: both
        // charts must be closed and written by then.
        QSignalSpy closed(TEVCLIENT_DataManager::mGlobalDM, &TEVCLIENT_DataManager::signal_graphWindowClose);
        delete main;
        QCOMPARE(closed.size(), 2);
        for (const QString& file : files)
            QVERIFY2(QFile::exists(file), qPrintable(file));
    }

    void menuBarShowsOnlyTheFileMenuWithLogin()
    {
        auto* main = new QOrvoClient_MainWindow(nullptr);
        QMenuBar* bar = main->menuBar();
        QStringList menus;
        for (QAction* action : bar->actions())
            menus << action->text();
        // The whole list is compared, so an extra menu fails as well as a missing one.
        QCOMPARE(menus, QStringList{QStringLiteral("文件(&F)")});
        QStringList entries;
        for (QAction* action : bar->actions().first()->menu()->actions())
            entries << action->text();
        QCOMPARE(entries, QStringList{QStringLiteral("登录")});
        delete main;
    }

    void busyIndicatorDelayIsAtLeastOneMillisecond_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("kept");
        // Values below 1 are raised to 1, so -5 and 0 both read back as 1, while 25 is kept.
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("positive") << 25 << 25;
    }

    void busyIndicatorDelayIsAtLeastOneMillisecond()
    {
        QFETCH(int, delay);
        QFETCH(int, kept);
        QProgressIndicator spinner;
        spinner.setAnimationDelay(delay);
        QCOMPARE(spinner.animationDelay(), kept);
        QVERIFY(!spinner.isAnimated());  // a stopped spinner stays stopped
        spinner.startAnimation();
        // Setting the delay again during the animation must not stop it.
        spinner.setAnimationDelay(delay);
        QVERIFY(spinner.isAnimated());
    }

private:
    // Set up once for the whole run, not afresh for each test.
    ClientTestHome m_home;
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestGraphMdiArea)
#include "tst_graphmdiarea.moc"
