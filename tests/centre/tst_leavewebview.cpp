// The main window's web view against the simulated centre's pages, over
// every road away from an account. demo's page is loaded with the session
// cookie the centre sets, a second page of demo's is visited and the view
// goes back to the first, so there is a back and a forward list. After
// trader logs in, no way back to a page (back, forward, reload, the link
// of demo's page, trader's first request) asks anything for demo or shows
// anything of demo, and no cookie of demo's goes out; and nothing that
// stays (every network manager, every web page the application holds)
// keeps a cookie or a page of demo's.
#include "AccountWebPage.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "CentrePages.h"
#include "DesktopBrowser.h"
#include "KQ_LongLinkInterface.h"
#include "LeaveRoads.h"
#include "LinkTestSupport.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QWebElement>
#include <QWebFrame>
#include <QWebHistory>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int kTrader = 1002;
const QString kDemo = QStringLiteral("demo");
// The names the centre's pages show for demo and trader.
const QString kDemoShown = QStringLiteral("张三");
const QString kTraderShown = QStringLiteral("李四");
// What only the currency page shows, and what only a history page of demo's shows after the name.
const QString kCurrencyLine = QStringLiteral("账户余额");
const QString kHistoryLine = QStringLiteral(" (demo)");

// The session cookie the centre gave demo, as it goes out in a Cookie header.
QByteArray demoCookie()
{
    return QByteArray(SimulatedCentre::kSessionCookie) + '=' + kDemo.toLatin1() + '-';
}

// The login name an address asks for.
QString asksFor(const QUrl& url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded);
}

// Every object the running client holds: the top-level widgets with all
// they own, and the application's own children.
QList<QObject*> reachableObjects()
{
    QList<QObject*> objects;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        objects << window;
        objects << window->findChildren<QObject*>();
    }
    objects << qApp->findChildren<QObject*>();
    return objects;
}

}

class TestLeaveWebView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        QVERIFY(startRoadCentre(m_centre));
        // Every page of the centre comes from its own web server.
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_centre.webPort());
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(m_main->m_webView);
    }

    void cleanupTestCase()
    {
        endRoadClient(m_main, m_home);
    }

    // Each road starts with demo logged in, demo's two pages visited and
    // the view back on the first.
    void init()
    {
        if (m_main->m_online)
            m_main->m_menuBar->loginAction()->trigger();
        QVERIFY(logIn(kDemo, QStringLiteral("123456")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        visitDemoPages();
    }

    void cleanup()
    {
        m_answerer.reset();
        restoreRoadPassword(m_centre);
    }

    void noWayBackReachesTheAccountThatLeft_data() { addRoadRows(); }

    void noWayBackReachesTheAccountThatLeft()
    {
        QFETCH(Road, road);
        if (QTest::currentTestFailed())
            return;
        const int desktopBefore = m_desktop.opened.size();
        leaveAndLogInTrader(road);
        if (QTest::currentTestFailed())
            return;
        // trader's first page went out (and, below, with no cookie of demo's).
        QWebView* view = m_main->m_webView;
        QVERIFY(!requestsSince(m_leftAt).isEmpty());

        // Every way back to a page, one after the other.
        const QList<QPair<QString, std::function<void()>>> ways{
            {QStringLiteral("back"), [view] { view->triggerPageAction(QWebPage::Back); }},
            {QStringLiteral("the link of demo's page"), [this] { clickAt(m_linkAt); }},
            {QStringLiteral("forward"), [view] { view->triggerPageAction(QWebPage::Forward); }},
            {QStringLiteral("reload"), [view] { view->triggerPageAction(QWebPage::Reload); }},
        };
        QStringList forDemo;
        for (const auto& way : ways) {
            QSignalSpy started(view, &QWebView::loadStarted);
            QSignalSpy finished(view, &QWebView::loadFinished);
            way.second();
            QCoreApplication::processEvents();
            QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= started.count(), 10000);
            if (shownText().contains(kDemoShown) || shownText().contains(kDemo))
                forDemo << QStringLiteral("shown after ") + way.first + QStringLiteral(": ") + view->url().toString();
        }
        // trader's own session went out (with the reload, at the latest).
        const QByteArray traderCookie = QByteArray(SimulatedCentre::kSessionCookie) + "=trader-";
        QVERIFY(carries(requestsSince(m_leftAt), traderCookie));

        for (const CentreHttp::Logged& request : requestsSince(m_leftAt)) {
            if (asksFor(request.url) == kDemo || request.cookie.contains(demoCookie()))
                forDemo << request.url.toString() + QStringLiteral(" cookie: ") + QString::fromLatin1(request.cookie);
        }
        for (int i = desktopBefore; i < m_desktop.opened.size(); ++i) {
            if (asksFor(m_desktop.opened.at(i)) == kDemo)
                forDemo << QStringLiteral("desktop: ") + m_desktop.opened.at(i).toString();
        }
        QVERIFY2(forDemo.isEmpty(), qPrintable(forDemo.join(QLatin1Char('\n'))));
    }

    // A page made while demo was logged in hands its links to the desktop
    // browser for demo only: once trader is logged in, they go nowhere; a
    // page made for trader's login hands them over.
    void aLinkGoesOutOnlyForTheLoginItsPageWasMadeIn()
    {
        const QUrl link(QStringLiteral("http://127.0.0.1:%1/WinForm/HCurrencyList.aspx?logname=demo").arg(m_centre.webPort()));
        AccountWebPage demoPage(AccountSession::ticket(), nullptr);
        const int before = m_desktop.opened.size();
        emit demoPage.linkClicked(link);
        QCOMPARE(m_desktop.opened.size(), before + 1);
        leaveAndLogInTrader(Road::Menu);
        if (QTest::currentTestFailed())
            return;
        emit demoPage.linkClicked(link);
        QCOMPARE(m_desktop.opened.size(), before + 1);
        AccountWebPage traderPage(AccountSession::ticket(), nullptr);
        emit traderPage.linkClicked(link);
        QCOMPARE(m_desktop.opened.size(), before + 2);
    }

    void nothingThatStaysHoldsTheAccountThatLeft_data() { addRoadRows(); }

    void nothingThatStaysHoldsTheAccountThatLeft()
    {
        QFETCH(Road, road);
        if (QTest::currentTestFailed())
            return;
        QStringList atLogin;
        leaveAndLogInTrader(road, [&] { atLogin = tracesOfDemo(); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(atLogin.isEmpty(), qPrintable(atLogin.join(QLatin1Char('\n'))));
        const QStringList afterTrader = tracesOfDemo();
        QVERIFY2(afterTrader.isEmpty(), qPrintable(afterTrader.join(QLatin1Char('\n'))));
    }

private:
    QString shownText() const
    {
        QWebView* view = m_main->m_webView;
        return view->url().toString() + view->title() + view->page()->mainFrame()->toPlainText();
    }

    QList<CentreHttp::Logged> requestsSince(int from) const
    {
        const QList<CentreHttp::Logged>& log = m_centre.webLog();
        return log.mid(from);
    }

    // Whether one of the requests carried the cookie.
    static bool carries(const QList<CentreHttp::Logged>& requests, const QByteArray& cookie)
    {
        return std::any_of(requests.cbegin(), requests.cend(),
                           [&](const CentreHttp::Logged& request) { return request.cookie.contains(cookie); });
    }

    // A left click on the web view at a point of its page.
    void clickAt(const QPoint& at)
    {
        QTest::mouseClick(m_main->m_webView, Qt::LeftButton, Qt::NoModifier, at);
    }

    // demo's currency page (setting its cookie), its history page through
    // the page's link, and back: a back and a forward list. The link, the
    // cookie and the ticket work for demo as long as demo is logged in.
    void visitDemoPages()
    {
        QWebView* view = m_main->m_webView;
        // The page shows, so its link can be clicked.
        QMdiSubWindow* webPage = g_graphMdiArea->findSubWindow(QStringLiteral("webkit"));
        QVERIFY(webPage);
        g_graphMdiArea->mdiArea()->setActiveSubWindow(webPage);
        QTRY_VERIFY_WITH_TIMEOUT(view->page()->mainFrame()->toPlainText().contains(kDemoShown), 10000);
        QWebElement link = view->page()->mainFrame()->findFirstElement(QStringLiteral("a#history"));
        QVERIFY(!link.isNull());
        m_linkAt = link.geometry().center() - view->page()->mainFrame()->scrollPosition();
        QVERIFY(view->rect().contains(m_linkAt));
        const QUrl second = view->url().resolved(QUrl(link.attribute(QStringLiteral("href"))));
        QCOMPARE(asksFor(second), kDemo);

        // The link goes to the desktop browser for demo.
        const int desktopBefore = m_desktop.opened.size();
        clickAt(m_linkAt);
        QTRY_COMPARE(m_desktop.opened.size(), desktopBefore + 1);
        QCOMPARE(m_desktop.opened.last(), second);

        // Each page waited for by what only it shows.
        const int before = m_centre.webLog().size();
        view->load(second);
        QTRY_VERIFY_WITH_TIMEOUT(view->page()->mainFrame()->toPlainText().contains(kDemoShown + kHistoryLine), 10000);
        QVERIFY(carries(requestsSince(before), demoCookie()));
        view->triggerPageAction(QWebPage::Back);
        QTRY_VERIFY_WITH_TIMEOUT(view->page()->mainFrame()->toPlainText().contains(kCurrencyLine), 10000);
        QVERIFY(view->history()->canGoForward());
    }

    // Leaves demo by the road and logs trader in, with trader's page shown;
    // atLogin runs while the login window shows. m_leftAt is the centre's
    // web log when the login window showed.
    void leaveAndLogInTrader(Road road, const std::function<void()>& atLogin = {})
    {
        connect(m_main, &QOrvoClient_MainWindow::signal_Relogin, this, [this] {
            QMetaObject::invokeMethod(this, [this] { m_answerer = std::make_unique<ModalAnswerer>(); },
                                      Qt::QueuedConnection);
        });
        leaveBy(road, m_centre, m_main, m_answerer);
        disconnect(m_main, &QOrvoClient_MainWindow::signal_Relogin, this, nullptr);
        if (QTest::currentTestFailed())
            return;
        // What demo's page asked before the road ended has arrived by the
        // time the login window shows; what comes after is counted.
        m_leftAt = m_centre.webLog().size();
        if (atLogin)
            atLogin();
        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kTrader);
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_webView->page()->mainFrame()->toPlainText().contains(kTraderShown),
                                 10000);
    }

    // What of demo's the objects the client holds keep: a cookie in a
    // network manager's jar, a page of demo's or a back list in a web page.
    QStringList tracesOfDemo() const
    {
        QStringList traces;
        int managers = 0;
        int pages = 0;
        const QUrl site(QStringLiteral("http://127.0.0.1:%1/").arg(m_centre.webPort()));
        for (QObject* object : reachableObjects()) {
            if (auto* manager = qobject_cast<QNetworkAccessManager*>(object)) {
                ++managers;
                for (const QNetworkCookie& cookie : manager->cookieJar()->cookiesForUrl(site)) {
                    if (cookie.toRawForm(QNetworkCookie::NameAndValueOnly).startsWith(demoCookie()))
                        traces << QStringLiteral("cookie of demo in a manager of ") + parentName(manager);
                }
            }
            if (auto* page = qobject_cast<QWebPage*>(object)) {
                ++pages;
                if (page->history()->count() > 1)
                    traces << QStringLiteral("a page with %1 pages of history").arg(page->history()->count());
                for (const QWebHistoryItem& item : page->history()->items()) {
                    if (asksFor(item.url()) == kDemo)
                        traces << QStringLiteral("demo's page in a history: ") + item.url().toString();
                }
                if (asksFor(page->mainFrame()->url()) == kDemo || page->mainFrame()->toPlainText().contains(kDemoShown))
                    traces << QStringLiteral("demo's page shown: ") + page->mainFrame()->url().toString();
            }
        }
        // The walk found the web view's page and its manager at least.
        if (pages == 0 || managers == 0)
            traces << QStringLiteral("walk found %1 pages, %2 managers").arg(pages).arg(managers);
        return traces;
    }

    static QString parentName(const QObject* object)
    {
        const QObject* parent = object->parent();
        return parent ? QString::fromLatin1(parent->metaObject()->className()) : QStringLiteral("nothing");
    }

    ClientTestHome m_home;
    SimulatedCentre m_centre;
    DesktopBrowser m_desktop;
    std::unique_ptr<ModalAnswerer> m_answerer;
    QOrvoClient_MainWindow* m_main = nullptr;
    QPoint m_linkAt;
    int m_leftAt = 0;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestLeaveWebView test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leavewebview.moc"
