// The supply and purchase lists against a local web server: what a goods
// list shows in each, the pages their buttons open, failures that empty the
// lists, and replies that arrive out of order.
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "OrvoBrowse.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_ProviderList.h"
#include "QOrvoClient_ProviderListHelper.h"
#include "TestHttpServer.h"

#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// Two goods on each side, one of a third type, one element that is no
// object, and an id sent as a number.
const QByteArray kGoods = R"({"MList":[
 {"GMEId":"11","GMEName":"白银","GMEDPrice":3,"GMEType":0},
 {"GMEId":"x7","GMEName":"铜","GMEDPrice":"12.345","GMEType":1},
 5, null, "text",
 {"GMEId":17,"GMEName":"锌","GMEDPrice":0.5,"GMEType":0},
 {"GMEId":"18","GMEName":"铝","GMEDPrice":1024.999,"GMEType":1},
 {"GMEId":"19","GMEName":"锡","GMEDPrice":1,"GMEType":2}]})";
// kGoods as a script object literal: bare keys, single quotes, a trailing comma.
const QByteArray kGoodsLiteral = R"({MList:[
 {GMEId:'11',GMEName:'白银',GMEDPrice:3,GMEType:0},
 {GMEId:'x7',GMEName:'铜',GMEDPrice:'12.345',GMEType:1},
 5, null, 'text',
 {GMEId:17,GMEName:'锌',GMEDPrice:0.5,GMEType:0},
 {GMEId:'18',GMEName:'铝',GMEDPrice:1024.999,GMEType:1},
 {GMEId:'19',GMEName:'锡',GMEDPrice:1,GMEType:2},]})";
// A single item of type 1, so it shows in the purchase list and leaves the supply list empty.
// Neither its name nor its price occurs in kGoods, so the rows tell which of the two replies is on
// show.
const QByteArray kOtherGoods = R"({"MList":[{"GMEId":"30","GMEName":"镍","GMEDPrice":7,"GMEType":1}]})";

using Rows = QList<QStringList>;

// Reads the name and price columns; column 2 holds the row's button. Each row must already have an
// item in both columns.
Rows rowsOf(QOrvoClient_ProviderList* list)
{
    auto* table = list->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    Rows rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << QStringList{table->item(r, 0)->text(), table->item(r, 1)->text()};
    return rows;
}

// What kGoods should give: type 0 here, type 1 below, each in the order sent. Prices have two
// decimals whether they came as a number or as text, so 3 becomes 3.00, "12.345" becomes 12.35 and
// 1024.999 becomes 1025.00.
const Rows kSupplyRows{{"白银", "3.00"}, {"锌", "0.50"}};
const Rows kPurchaseRows{{"铜", "12.35"}, {"铝", "1025.00"}};
}

// One main window, one server and one pair of lists serve all tests. A test sets the server's
// reply with setGoods, runs a helper of its own through fetch, and reads the shared lists with
// rowsOf.
class TestProviderLists : public QObject
{
    Q_OBJECT
private:
    ClientTestHome m_home;
    QOrvoClient_MainWindow* m_main = nullptr;
    TestHttpServer m_server;
    // Found through the layout helper and not deleted here; cleanupTestCase deletes only the main
    // window.
    QOrvoClient_ProviderList* m_supply = nullptr;
    QOrvoClient_ProviderList* m_purchase = nullptr;
    QList<QStringList> m_pages;  // the browser's arguments, as passed

    // Built by the same function that makes the client's request, then stripped of scheme and
    // host, so the reply is registered under the path and query the server will see. It depends on
    // the login name, so a test that changes the name must set the reply again.
    QByteArray goodsPath() const
    {
        return CentrePages::goodsListRequest(m_main->m_loginName).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    }

    // The reply stays in force for this path until the next call replaces it.
    void setGoods(const QByteArray& body, const QByteArray& status = "200 OK")
    {
        TestHttpServer::PathReply reply;
        reply.status = status;
        reply.body = body;
        m_server.setReplyFor(goodsPath(), reply);
    }

    // Starts a fetch and waits until the helper has taken its reply.
    static void fetch(QOrvoClient_ProviderListHelper& helper)
    {
        // The spy is in place before the request starts, so the end of a fast reply cannot be
        // missed. The signal also comes for failed requests, which lets the failure tests use this
        // function too.
        QSignalSpy done(helper.findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished);
        helper.slot_StartRequest();
        QVERIFY(done.wait(5000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_main = new QOrvoClient_MainWindow(nullptr);
        // cleanupTestCase deletes the window, so closing it must not.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        {
            // The answerer lives only in this block, while the login window is awaited. Nobody
            // logs in here: the login windows are deleted next, and init sets the user directly.
            ModalAnswerer answerer;
            QVERIFY(QTest::qWaitFor([] { return !liveWidgets<QOrvoClient_LoginWindow>().isEmpty(); }));
        }
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        QVERIFY(m_server.start());
        // The port is known only once the server has started.
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_server.port());
        OrvoBrowse::setObserverForTests([this](const QStringList& arguments) { m_pages << arguments; });
        // Needs the main window, which becomes the parent of the supply list. The lists are looked
        // up only after this call.
        createProviderLists();
        m_supply = qobject_cast<QOrvoClient_ProviderList*>(
            QOrvoClient_LayoutHelper::instance()->widget(QOrvoClient_LayoutHelper::kSupplyList));
        m_purchase = qobject_cast<QOrvoClient_ProviderList*>(
            QOrvoClient_LayoutHelper::instance()->widget(QOrvoClient_LayoutHelper::kPurchaseList));
        // The casts give null for a missing widget or one of another class, so this check covers
        // both.
        QVERIFY(m_supply && m_purchase);
    }

    void cleanupTestCase()
    {
        // The observer captures this object, so it is taken off before the object goes away.
        OrvoBrowse::setObserverForTests(nullptr);
        CentrePages::overrideServer(QString(), 0);
        delete m_main;
        m_home.tearDown();
    }

    // The lists outlive each test, so their rows are cleared by hand. A user id other than 0
    // counts as logged in, without which the lists ignore new data. The name holds Chinese
    // characters, a space and an ampersand, each of which must be encoded in an address; a bare
    // ampersand would start a new parameter.
    void init()
    {
        m_main->m_userId = 1001;
        m_main->m_loginName = QStringLiteral("张 三&x");
        m_pages.clear();
        m_supply->findChild<QTableWidget*>()->setRowCount(0);
        m_purchase->findChild<QTableWidget*>()->setRowCount(0);
    }

    void theTwoLists()
    {
        QCOMPARE(m_supply->type(), 0);
        QCOMPARE(m_supply->windowTitle(), QStringLiteral("供应列表"));
        QCOMPARE(m_purchase->windowTitle(), QStringLiteral("求购列表"));
        QCOMPARE(m_supply->parent(), static_cast<QObject*>(m_main));
        // isHidden reports an explicit hide and so works without the window being on screen, where
        // isVisible would be false for both buttons. Only the supply list offers the apply button.
        QVERIFY(!m_supply->findChild<QPushButton*>(QStringLiteral("pushButton"))->isHidden());
        QVERIFY(m_purchase->findChild<QPushButton*>(QStringLiteral("pushButton"))->isHidden());
        QVERIFY(!(m_supply->features() & QDockWidget::DockWidgetClosable));
    }

    void fetchFillsEachListWithItsType()
    {
        setGoods(kGoods);
        QOrvoClient_ProviderListHelper helper;
        fetch(helper);
        QCOMPARE(rowsOf(m_supply), kSupplyRows);
        QCOMPARE(rowsOf(m_purchase), kPurchaseRows);
        // Eight elements are sent; the three that are no objects are dropped.
        QCOMPARE(helper.items().size(), 5);  // the third type reaches the lists, shown in neither
        // The login name reaches the server percent-encoded.
        QVERIFY2(m_server.requestedPaths().last().endsWith("flag=26&logname=%E5%BC%A0%20%E4%B8%89%26x"),
                 m_server.requestedPaths().last().constData());
        // The literal form lists the same goods.
        setGoods(kOtherGoods);
        // Other goods come in between, so that the rows checked afterwards must come from the
        // literal and cannot be left over from the first fetch.
        fetch(helper);
        setGoods(kGoodsLiteral);
        fetch(helper);
        QCOMPARE(rowsOf(m_supply), kSupplyRows);
        QCOMPARE(rowsOf(m_purchase), kPurchaseRows);
        QCOMPARE(helper.items().size(), 5);
    }

    // Rows are counted within one list: row 1 of the supply list is the item whose id is sent as
    // the number 17, and row 0 of the purchase list is the one with id "x7", which is no number
    // and goes out as 0.
    void buttonsOpenPages_data()
    {
        QTest::addColumn<bool>("supply");
        QTest::addColumn<int>("row");  // -1: the apply button
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        const QString name = QStringLiteral("logname=%E5%BC%A0%20%E4%B8%89%26x");
        QTest::newRow("detail") << true << 0 << "/MerOperate/ApOrder.aspx?" + name + "&gid=11" << "详细";
        QTest::newRow("numeric id") << true << 1 << "/MerOperate/ApOrder.aspx?" + name + "&gid=17" << "详细";
        QTest::newRow("id no number") << false << 0 << "/MerOperate/ApOrder.aspx?" + name + "&gid=0" << "详细";
        QTest::newRow("apply") << true << -1 << "/MerOperate/ApMer.aspx?" + name << "申请上架";
    }

    void buttonsOpenPages()
    {
        QFETCH(bool, supply);
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(QString, title);
        setGoods(kGoods);
        QOrvoClient_ProviderListHelper helper;
        fetch(helper);
        QOrvoClient_ProviderList* list = supply ? m_supply : m_purchase;
        // The detail buttons are cell widgets of the fetched rows, so they can be looked up only
        // after the fetch; the apply button belongs to the list itself.
        auto* button = row < 0 ? list->findChild<QPushButton*>(QStringLiteral("pushButton"))
                               : qobject_cast<QPushButton*>(list->findChild<QTableWidget*>()->cellWidget(row, 2));
        QVERIFY(button);
        if (row >= 0)
            QCOMPARE(button->text(), QStringLiteral("详细"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_pages.size(), 1);
        // The page address and the title are passed as two arguments, each with a slash in front.
        QCOMPARE(m_pages.first(), (QStringList{QLatin1Char('/') + m_server.url(path), QLatin1Char('/') + title}));
    }

    // A failed request, an error page, a body that is no object, and a
    // readable reply without goods in an "MList" array: each empties both
    // lists that showed goods before.
    void failuresEmptyBothLists_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("networkError");
        // The body holds readable goods, so only the status can be what empties the lists.
        QTest::newRow("error status") << QByteArray("500 Internal Server Error") << kOtherGoods << false;
        QTest::newRow("not found page") << QByteArray("404 Not Found") << QByteArray("<html>404</html>") << false;
        // Status and body are not used in this row, because the request goes to a port without a
        // server.
        QTest::newRow("network error") << QByteArray("200 OK") << kOtherGoods << true;
        QTest::newRow("no json") << QByteArray("200 OK") << QByteArray("<html>error</html>") << false;
        QTest::newRow("empty body") << QByteArray("200 OK") << QByteArray() << false;
        QTest::newRow("array") << QByteArray("200 OK") << QByteArray(R"([{"GMEId":"11","GMEType":0}])") << false;
        QTest::newRow("MList not an array") << QByteArray("200 OK") << QByteArray(R"({"MList":{}})") << false;
        QTest::newRow("no MList") << QByteArray("200 OK") << QByteArray(R"({"list":[]})") << false;
        QTest::newRow("literal without MList") << QByteArray("200 OK") << QByteArray("{Msg:'none'}") << false;
        QTest::newRow("script") << QByteArray("200 OK") << QByteArray("(function(){while(1){}})()") << false;
        QTest::newRow("empty list") << QByteArray("200 OK") << QByteArray(R"({"MList":[]})") << false;
    }

    void failuresEmptyBothLists()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, networkError);
        setGoods(kGoods);
        QOrvoClient_ProviderListHelper helper;
        fetch(helper);
        // Both lists must show goods first; otherwise finding them empty at the end would prove
        // nothing.
        QCOMPARE(rowsOf(m_supply), kSupplyRows);
        QCOMPARE(rowsOf(m_purchase), kPurchaseRows);
        if (networkError) {
            // Nothing listens where the request goes.
            TestHttpServer closed;
            // Starting and stopping a second server yields a port that was free a moment ago. The
            // port is read while the server still runs.
            QVERIFY(closed.start());
            CentrePages::overrideServer(QStringLiteral("127.0.0.1"), closed.port());
            closed.stop();
            fetch(helper);
            // Put back at once, since the later tests use the shared server.
            CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_server.port());
        } else {
            setGoods(body, status);
            fetch(helper);
        }
        QCOMPARE(rowsOf(m_supply), Rows());
        QCOMPARE(rowsOf(m_purchase), Rows());
        QVERIFY(helper.items().isEmpty());
    }

    void newestReplyWins()
    {
        QOrvoClient_ProviderListHelper helper;
        QSignalSpy done(helper.findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished);
        setGoods(kGoods);
        m_server.setHolding(true);
        helper.slot_StartRequest();  // the older request waits
        // The older request must have reached the server before holding ends, or it would be
        // answered straight away and the order would not be reversed.
        QTRY_COMPARE(m_server.heldCount(), 1);
        m_server.setHolding(false);
        setGoods(kOtherGoods);
        helper.slot_StartRequest();  // the newer one is answered at once
        QTRY_COMPARE(rowsOf(m_purchase), (Rows{{"镍", "7.00"}}));
        // Set back so that the late answer brings goods other than those on show.
        setGoods(kGoods);
        m_server.answerHeld();  // the older answer comes last
        // Waits until both replies have finished. Checking earlier would pass simply because the
        // late one had not arrived yet.
        QTRY_COMPARE(done.count(), 2);
        QCOMPARE(rowsOf(m_purchase), (Rows{{"镍", "7.00"}}));
        // The older reply has two goods of type 0, so any row here would mean it was taken.
        QCOMPARE(rowsOf(m_supply), Rows());
    }

    void nobodyLoggedInAndRelogin()
    {
        setGoods(kGoods);
        QOrvoClient_ProviderListHelper helper;
        fetch(helper);
        m_main->m_userId = 0;
        // With user id 0 the empty list is ignored and the rows stay, whereas for a logged-in user
        // it would clear them. The relogin signal then empties both lists although the id is still
        // 0.
        m_supply->setProviderData({});
        QCOMPARE(rowsOf(m_supply), kSupplyRows);
        emit m_main->signal_Relogin();
        QCOMPARE(rowsOf(m_supply), Rows());
        QCOMPARE(rowsOf(m_purchase), Rows());
    }
};

QTEST_MAIN(TestProviderLists)
#include "tst_providerlists.moc"
