// The trade reply dispatcher driven by scripted reply texts: which signals
// each command word emits and in what order, which requests follow on the
// trade link, the cancel boxes, the login branches, and the program's end
// on "outoff_user" and "禁止登录用户" (checked in a child process).
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "EnvelopeCodec.h"
#include "LiveWidgets.h"
#include "MainWindowTitle.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "WindowBoxes.h"
#include "QOrvoClient_Request.h"
#include "QOrvoClient_SysMessage.h"
#include "QOrvoClient_TradeInterface.h"
#include "TEVCLIENT_DataManager.h"
#include "TestConfigFiles.h"
#include "TestTradeServer.h"
#include "TradeCounter.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

// The reply text as the link hands it over: the envelope without terminator.
QString replyText(const QString& bc, const QString& paraJson)
{
    QString text = EnvelopeCodec::replyText(bc, paraJson);
    // The four characters cut off are the terminator "\r\n\r\n". Tests that feed a raw buffer add
    // it back themselves.
    text.chop(4);
    return text;
}

// A request that only marks a point in the stream of sent requests.
class MarkerRequest : public QOrvoClient_Request
{
public:
    // The default word "marker" is the one sentSince() waits for. A marker with another word, such
    // as "risk", counts as an ordinary request and shows up in its result.
    explicit MarkerRequest(const QString& bc = QStringLiteral("marker")) : QOrvoClient_Request(bc, QStringLiteral("data")) {}
    QString bodyText() const override { return QStringLiteral("{}\n"); }
};

// The two commodities refer to the two markets below through "mpmart" and "mtid". Both texts are
// kept as UTF-8 and decoded in acceptedLoginReply().
const char kMerlist[] = "[{\"mpcode\":\"kmAg100\",\"mpname\":\"白银100克\",\"mpamount\":1,\"mpmart\":1},"
                        "{\"mpcode\":\"Cu1T\",\"mpname\":\"铜1吨\",\"mpamount\":1,\"mpmart\":2}]";
const char kMartlist[] = "[{\"mtid\":1,\"mtname\":\"白银市场\",\"mttype\":0},{\"mtid\":2,\"mtname\":\"铜市场\",\"mttype\":0}]";

// The chart page of a commodity, opened in the chart area and active.
QMdiSubWindow* openChart(const QString& code)
{
    // Opening the page is followed by a wait, because activation and maximising may need turns of
    // the event loop. The result is null if the page is not found or does not become active and
    // maximised within the wait's default limit, so callers check the pointer first.
    g_graphMdiArea->slot_newGraphWindow(code);
    QMdiSubWindow* window = g_graphMdiArea->findSubWindow(code);
    if (!window)
        return nullptr;
    const bool shown = QTest::qWaitFor(
        [window] { return g_graphMdiArea->mdiArea()->activeSubWindow() == window && window->isMaximized(); });
    return shown ? window : nullptr;
}

QString acceptedLoginReply(int uid)
{
    // On success "reason" carries account data separated by commas: acceptedLogin() finds the name
    // in the first part, the bank card in the second and the order delay 3 in the fourth. The id
    // is filled in first, then both lists in a single call, so a percent sign inside one list
    // cannot be taken for the other's placeholder.
    return replyText(QStringLiteral("login"),
                     QStringLiteral("{\"rst\":\"T\",\"reason\":\"张三,6222,0,3\",\"uid\":%1,\"merlist\":%2,\"martlist\":%3}")
                         .arg(uid)
                         .arg(QString::fromUtf8(kMerlist), QString::fromUtf8(kMartlist)));
}

int sysMessageCount()
{
    int count = 0;
    // allWidgets() also returns hidden and nested widgets, so a message window is counted wherever
    // it sits. The comparison adds 1 for a match and 0 otherwise.
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<QOrvoClient_SysMessage*>(widget) != nullptr;
    return count;
}

void writeServerList()
{
    TestConfigFiles::writeLocalServerList();
}

// Child process: one main window dispatches the reply given in base64 once
// the event loop runs. Exit code 0 when the program quit, 42 when it went on.
int runDispatchChild(int argc, char** argv)
{
    // The application gets the real command line, so a "-dbg" added by the parent is among the
    // child's arguments.
    QApplication app(argc, argv);
    writeServerList();
    // The server list and the global data manager are set up before the main window is built, and
    // the manager is deleted after the window has gone.
    g_dataManager = TEVCLIENT_DataManager::initGlobalDM(7);
    int code = 0;
    {
        QOrvoClient_MainWindow window;
        // The window lives on the stack, so Qt must not delete it when it closes.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // The answerer exists before the loop starts and until after it ends, since a modal box
        // without anyone to answer it would hold the child until the parent's timeout. It also
        // records the texts printed below.
        ModalAnswerer answerer;
        const QString reply = QString::fromUtf8(QByteArray::fromBase64(argv[2]));
        // The short delay lets the window open its login window first, as it does from the event
        // loop at start; that window is then removed so that it does not interfere with the reply.
        QTimer::singleShot(200, &window, [&window, reply] {
            qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
            window.dispatchTradeReply(reply);
            // The reply has been handled, boxes included: a program that has
            // not quit by the next turns of the loop went on.
            QTimer::singleShot(1000, [] { QCoreApplication::exit(42); });
        });
        // A quit during the dispatch ends the loop with 0. Otherwise the inner timer, which is
        // started after the dispatch has returned, ends it with 42 a second later.
        code = app.exec();
        // The boxes the user saw, one per line, for the parent to compare.
        for (const QString& text : answerer.texts())
            std::printf("%s\n", text.toUtf8().constData());
        // A refused login opens a new login window, which must go before the main window does.
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
    }
    TEVCLIENT_DataManager::deleteGlobalDM();
    return code;
}

}

// One main window, one trade link and one local server serve every slot, and Qt Test runs the
// slots in the order they are declared. Some rely on that: the refused login needs the account
// left by the accepted ones. The tests read and set the window's members directly and watch two
// streams, the signals logged in m_signals and the frames received by the server.
class TestDispatcher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        writeServerList();
        m_window = new QOrvoClient_MainWindow(nullptr);
        // cleanupTestCase() deletes the window itself, so closing it must not do so earlier.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        // The login window appears from the event loop, hence the wait. It is removed because the
        // link below is set up by hand instead of through a login by the user.
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());

        // A plain listener stands in for the chart server, which gives chart pages a local port to
        // connect to.
        QVERIFY(m_graph.listen(QHostAddress::LocalHost));
        m_window->m_graphServer = QStringLiteral("127.0.0.1");
        m_window->m_graphPort = m_graph.serverPort();
        m_window->m_loginName = QStringLiteral("demo");
        m_window->m_password = QStringLiteral("123456");

        QVERIFY(m_server.start());
        m_link = new QOrvoClient_TradeInterface(nullptr);
        m_link->startWithLogin(QStringLiteral("127.0.0.1"), m_server.port(), QStringLiteral("demo"),
                               QStringLiteral("123456"));
        // From here on the window sends through the test's link. The pointer is handed over by
        // hand, and cleanupTestCase() takes it back before deleting the link.
        m_window->m_tradeInterface = m_link;
        // Waiting for the login makes it the first received frame for certain;
        // userStateSendsTheFirstLoginAgain() later compares against that frame.
        QTRY_COMPARE(m_server.received().size(), 1);
        QCOMPARE(m_server.received().first().request.bc, QStringLiteral("login"));

        // log("funds") returns a slot that appends "funds" to m_signals. Sender and receiver share
        // a thread, so the slots run at once and the list shows the order of emission. The signals
        // with a result append the number too, as in "addOrder 3".
        const auto log = [this](const char* name) { return [this, name] { m_signals << QString::fromLatin1(name); }; };
        connect(m_window, &QOrvoClient_MainWindow::signal_positionListChange, this, log("positions"));
        connect(m_window, &QOrvoClient_MainWindow::signal_orderListChange, this, log("orders"));
        connect(m_window, &QOrvoClient_MainWindow::signal_bankRollChange, this, log("funds"));
        connect(m_window, &QOrvoClient_MainWindow::signal_initRiskValue, this, log("risk"));
        connect(m_window, &QOrvoClient_MainWindow::signal_addOrderResult, this,
                [this](int r) { m_signals << QStringLiteral("addOrder %1").arg(r); });
        connect(m_window, &QOrvoClient_MainWindow::signal_changeResponse, this,
                [this](int r) { m_signals << QStringLiteral("change %1").arg(r); });
        connect(m_window, &QOrvoClient_MainWindow::signal_merpDeliverResponse, this,
                [this](int r) { m_signals << QStringLiteral("deliver %1").arg(r); });
    }

    void cleanupTestCase()
    {
        // The window must not keep a pointer to the link that is deleted next. The temporary home
        // goes last, after everything that might still use it.
        m_window->m_tradeInterface = nullptr;
        delete m_link;
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        delete m_window;
        m_home.tearDown();
    }

    // Each row gives a reply, the signals in their exact order, the command words sent in answer,
    // and the one box expected as "title/text", or an empty string for no box.
    void branches_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("signalNames");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("box");

        const QStringList none;
        // Order and cancel replies are followed by one request for fresh account data, whether the
        // result was good or bad.
        const QStringList reload{QStringLiteral("load_userinfo")};
        const QString account = QStringLiteral(
            "{\"user\":7,\"price\":1000.5,\"positionlist\":[{\"id\":2,\"number\":3,\"mmcode\":\"kmAg100\"}],"
            "\"orderlist\":[{\"id\":5,\"oddnumber\":0,\"mmcode\":\"kmAg100\"}]}");
        QTest::newRow("load_userinfo") << replyText("load_userinfo", account)
                                       << QStringList{"positions", "orders", "funds"} << none << QString();
        // The payload is the same as in the row above, but the order of the signals is reversed:
        // funds come first here and last there.
        QTest::newRow("update_user") << replyText("update_user", account)
                                     << QStringList{"funds", "orders", "positions"} << none << QString();
        QTest::newRow("Push_all") << replyText("Push_all", "{}") << none << none << QString();
        QTest::newRow("add_order") << replyText("add_order", "{\"result\":1}")
                                   << QStringList{"addOrder 1", "funds"} << reload << QString();
        // The result arrives as a string here and must still be read as the number 3.
        QTest::newRow("add_order refused") << replyText("add_order", "{\"result\":\"3\"}")
                                           << QStringList{"addOrder 3", "funds"} << reload << QString();
        QTest::newRow("cancel done") << replyText("del_order", "{\"result\":1,\"orderid\":5}") << QStringList{"funds"}
                                     << reload << QStringLiteral("撤单/撤单成功");
        // A successful cancel with order id 0 still reloads the account but shows no box.
        QTest::newRow("cancel done, id 0") << replyText("del_order", "{\"result\":1,\"orderid\":0}")
                                           << QStringList{"funds"} << reload << QString();
        QTest::newRow("cancel 12") << replyText("del_order", "{\"result\":12}") << QStringList{"funds"} << reload
                                   << QStringLiteral("撤单/未找到对应用户");
        QTest::newRow("cancel 13") << replyText("del_order", "{\"result\":13}") << QStringList{"funds"} << reload
                                   << QStringLiteral("撤单/用户订单已经成交或者已经撤销");
        // Result 14 is handled without a box, unlike 12, 13 and 15 around it.
        QTest::newRow("cancel 14") << replyText("del_order", "{\"result\":14}") << QStringList{"funds"} << reload
                                   << QString();
        QTest::newRow("cancel 15") << replyText("del_order", "{\"result\":15}") << QStringList{"funds"} << reload
                                   << QStringLiteral("撤单/订单正在交易中");
        QTest::newRow("update_position") << replyText("update_position", "{\"result\":22}")
                                         << QStringList{"change 22"} << none << QString();
        // A payload that cannot be read is reported as -1, so listeners still get an answer and
        // cannot mistake it for a real result.
        QTest::newRow("update_position unreadable") << replyText("update_position", "not json")
                                                    << QStringList{"change -1"} << none << QString();
        QTest::newRow("delivery") << replyText("delivery", "{\"result\":0,\"user\":7}") << QStringList{"deliver 0"}
                                  << none << QString();
        QTest::newRow("delivery 8") << replyText("delivery", "{\"result\":8}") << QStringList{"deliver 8"} << none
                                    << QString();
        // A delivery reply that cannot be read, or has no result, is no success.
        QTest::newRow("delivery unreadable") << replyText("delivery", "({result:0})") << QStringList{"deliver -1"}
                                             << none << QString();
        QTest::newRow("delivery without result") << replyText("delivery", "{\"user\":7}")
                                                 << QStringList{"deliver -1"} << none << QString();
        // Script object literals (bare keys, single quotes) read as JSON does,
        // in "Para" and in the envelope itself.
        QTest::newRow("add_order literal") << replyText("add_order", "{result:'3'}")
                                           << QStringList{"addOrder 3", "funds"} << reload << QString();
        // The trailing comma after the last member is accepted as well.
        QTest::newRow("cancel literal") << replyText("del_order", "{result:1,orderid:5,}") << QStringList{"funds"}
                                        << reload << QStringLiteral("撤单/撤单成功");
        QTest::newRow("update_position literal") << replyText("update_position", "{'result':22}")
                                                 << QStringList{"change 22"} << none << QString();
        QTest::newRow("delivery literal") << replyText("delivery", "{result:0,user:7}") << QStringList{"deliver 0"}
                                          << none << QString();
        // The envelope itself is a literal here, with its payload in single quotes: both layers
        // must be read leniently for 22 to arrive.
        QTest::newRow("literal envelope") << QStringLiteral("{Bc:'update_position',UId:0,Para:'{result:22}'}")
                                          << QStringList{"change 22"} << none << QString();
        QTest::newRow("load_userinfo literal")
            << replyText("load_userinfo", "{user:7,price:1000.5,positionlist:[{id:2,number:3,mmcode:'kmAg100'}],"
                                          "orderlist:[{id:5,oddnumber:0,mmcode:'kmAg100'}]}")
            << QStringList{"positions", "orders", "funds"} << none << QString();
        QTest::newRow("user_state") << replyText("user_state", "{}") << none << QStringList{"login"} << QString();
        QTest::newRow("xt") << replyText("xt", "{\"result\":1}") << none << none << QString();
        // Command words are case-sensitive: "Add_order" is not "add_order", so nothing happens.
        QTest::newRow("unknown word") << replyText("Add_order", "{\"result\":1}") << none << none << QString();
        // A truncated object and, in the next row, plain text without any object are dropped
        // without a signal, request or box.
        QTest::newRow("not JSON") << QStringLiteral("{\"Bc\":\"add_order\"") << none << none << QString();
        QTest::newRow("no envelope") << QStringLiteral("add_order") << none << none << QString();
    }

    void branches()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, signalNames);
        QFETCH(QStringList, requests);
        QFETCH(QString, box);

        // The server's list keeps growing through the whole run, so the test notes its length
        // first and looks at later frames only.
        const int before = m_server.received().size();
        m_signals.clear();
        ModalAnswerer answerer;
        m_window->dispatchTradeReply(reply);
        // The signals are compared straight after the call, without a wait, so they have to be
        // emitted during the dispatch itself.
        QCOMPARE(m_signals, signalNames);
        // A notice is the window's own box, without a loop of its own:
        // answered from the event loop.
        const auto boxes = [&answerer] {
            QStringList texts;
            for (const ModalAnswerer::Box& b : answerer.boxes())
                texts << b.title + QLatin1Char('/') + b.text;
            return texts;
        };
        // The box list is complete only when the window has no box open or waiting. Checking
        // earlier could miss a box that is still to be answered.
        QTRY_VERIFY(m_window->boxes()->isIdle());
        QCOMPARE(boxes(), box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(sentSince(before), requests);
    }

    // Every request slot sends one envelope, tag "data", with the logged-in
    // user where its request carries one, followed by one terminator.
    void requestSlots_data()
    {
        // The number selects a call in callSlot(), whose arguments must match the body in the same
        // row. The bodies have no final newline, because the envelope carries them without it.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("bc");
        QTest::addColumn<QString>("body");
        QTest::newRow("add order") << 0 << "add_order"
                                   << R"({"Isbuy":1,"clidoid":"123321","doadverse":0,"matchid":-1,"mmcode":"kmAg100","number":2,"price":4000.50,"user":4321})";
        QTest::newRow("cancel, id 2^31") << 1 << "del_order" << R"({"orderid":2147483648,"user":4321})";
        QTest::newRow("stop loss, no user") << 2 << "update_position" << R"({"Isbuy":1,"loss":4480.0,"mmcode":"kmAg100"})";
        QTest::newRow("stop loss and take profit, no user")
            << 3 << "update_position" << R"({"loss":10.0,"posid":5,"profit":20.50})";
        QTest::newRow("delivery") << 4 << "delivery"
                                  << QStringLiteral(R"({"Isbuy":0,"clidoid":"111111","mmcode":"白银","number":3,"user":4321})");
        QTest::newRow("user information") << 5 << "load_userinfo" << R"({"info":0,"user":4321})";
    }

    void requestSlots()
    {
        QFETCH(int, slot);
        QFETCH(QString, bc);
        QFETCH(QString, body);
        // This id must appear as "user" in the bodies that have that key, and the two price
        // changes must leave it out.
        m_window->m_userId = 4321;
        const int before = m_server.received().size();
        // The server counts empty frames as heartbeats, so an unchanged count shows that one
        // terminator was sent and not two.
        const int heartbeats = m_server.heartbeatCount();
        callSlot(slot);
        QCOMPARE(sentSince(before), QStringList{bc});
        // sentSince() has already waited for the frames, so the entry at the old length is the
        // request just sent.
        const EnvelopeCodec::Request request = m_server.received().at(before).request;
        QVERIFY(request.valid());
        QCOMPARE(request.tag, QStringLiteral("data"));
        QCOMPARE(request.body, body);
        // A second terminator would reach the server as an empty frame.
        QCOMPARE(m_server.heartbeatCount(), heartbeats);

        // Without a trade link the request is dropped, silently.
        ModalAnswerer answerer;
        const int dropped = m_server.received().size();
        // The link has to be put back before sentSince() is called, since its marker travels over
        // the same link. If the dropped request had been queued somewhere, it would show up before
        // that marker.
        m_window->m_tradeInterface = nullptr;
        callSlot(slot);
        m_window->m_tradeInterface = m_link;
        QCOMPARE(sentSince(dropped), QStringList());
        QVERIFY(answerer.boxes().isEmpty());
    }

    // An order result goes out after the fresh account request, and the
    // funds signal after the result.
    void orderResultFollowsTheReload()
    {
        // This extra slot sends a request from inside the signal, which places the signal in the
        // stream of sent requests. Seeing "load_userinfo" before "result" shows that the reload
        // went out before listeners heard of the result.
        const QMetaObject::Connection mark = connect(m_window, &QOrvoClient_MainWindow::signal_addOrderResult, this,
                                                     [this](int) { sendMarker(QStringLiteral("result")); });
        const int before = m_server.received().size();
        m_signals.clear();
        m_window->dispatchTradeReply(replyText("add_order", "{\"result\":1}"));
        // The connection is removed at once, because later order replies in this run would
        // otherwise send the marker too.
        disconnect(mark);
        QCOMPARE(sentSince(before), (QStringList{"load_userinfo", "result"}));
        QCOMPARE(m_signals, (QStringList{"addOrder 1", "funds"}));
    }

    void splittingPair()
    {
        m_signals.clear();
        // The buffer holds a frame with one object, a frame with some junk and two objects side by
        // side, and the start of a third frame that has no terminator yet.
        QString buffer = replyText("update_position", "{\"result\":1}") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("junk ") + replyText("update_position", "{\"result\":2}")
            + replyText("update_position", "{\"result\":3}") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("{\"Bc\":\"upd");
        m_window->dispatchReplyBuffer(buffer);
        QCOMPARE(m_signals, (QStringList{"change 1", "change 2", "change 3"}));
        // The buffer is changed in place: complete frames are taken out and the unfinished tail
        // stays, ready for the next piece of data to be appended.
        QCOMPARE(buffer, QStringLiteral("{\"Bc\":\"upd"));

        // An object whose braces never balance ends the scan and is dropped.
        m_signals.clear();
        // The stray closing brace at the front is skipped and must not upset the brace count of
        // the object after it. The last object lacks its closing brace, so only result 4 is
        // reported.
        m_window->dispatchReplyObjects(QStringLiteral("} ") + replyText("update_position", "{\"result\":4}")
                                       + QStringLiteral(" {\"Bc\":\"update_position\""));
        QCOMPARE(m_signals, QStringList{"change 4"});
    }

    void userStateSendsTheFirstLoginAgain()
    {
        const int before = m_server.received().size();
        m_window->dispatchTradeReply(replyText("user_state", "{}"));
        // This wait has to come before frames are read by index, as the login reaches the server
        // through the event loop.
        QCOMPARE(sentSince(before), QStringList{"login"});
        const EnvelopeCodec::Request again = m_server.received().at(before).request;
        const EnvelopeCodec::Request first = m_server.received().first().request;
        QVERIFY(again.valid());
        QCOMPARE(again.tag, QStringLiteral("login"));
        // The body must equal that of the login sent in initTestCase(), so the same credentials
        // are repeated without asking the user.
        QCOMPARE(again.body, first.body);
    }

    void cancelCountsDown()
    {
        COrderDTO order;
        order.id = 5;
        order.mmcode = QStringLiteral("kmAg100");
        // The cancelled id is looked up in the global order list to find its commodity, whose
        // order count for the day then drops from 2 to 1.
        g_orderList = {order};
        _TradeCounter::dayOrderCounts() = {{QStringLiteral("kmAg100"), 2}};
        ModalAnswerer answerer;
        const int before = m_server.received().size();
        m_window->dispatchTradeReply(replyText("del_order", "{\"result\":1,\"orderid\":5}"));
        QCOMPARE(_TradeCounter::dayOrderCounts().value("kmAg100"), 1);
        // Neither of these two replies may lower the count again: the first names order 0, which
        // is not in the list, and the second reports a refusal for order 5.
        m_window->dispatchTradeReply(replyText("del_order", "{\"result\":1,\"orderid\":0}"));
        m_window->dispatchTradeReply(replyText("del_order", "{\"result\":13,\"orderid\":5}"));
        QCOMPARE(_TradeCounter::dayOrderCounts().value("kmAg100"), 1);
        // Three replies, three reloads: the count of the day does not influence the request for
        // fresh data.
        QCOMPARE(sentSince(before).size(), 3);
        // Both containers are global and outlive this test, so they are emptied for the ones that
        // follow.
        _TradeCounter::dayOrderCounts().clear();
        g_orderList.clear();
    }

    void acceptedLogin_data()
    {
        QTest::addColumn<bool>("simulated");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("environment");
        // The mode changes the word for the kind of user in the title and the text of the
        // environment label. Name and login name stay the same in both rows.
        QTest::newRow("real") << false << QStringLiteral("铭拓挂牌交易系统 [正式用户 用户名:demo][用户姓名:张三]")
                              << QStringLiteral("实盘环境");
        QTest::newRow("simulated") << true << QStringLiteral("铭拓挂牌交易系统 [模拟用户 用户名:demo][用户姓名:张三]")
                                   << QStringLiteral("模拟环境");
    }

    void acceptedLogin()
    {
        QFETCH(bool, simulated);
        QFETCH(QString, title);
        QFETCH(QString, environment);
        m_window->m_isSimulate = simulated;
        // The id and the network state start from values that differ from the expected ones, so
        // the checks below can pass only if the reply has set them.
        m_window->m_userId = 0;
        m_window->m_netState = 2;
        m_signals.clear();
        const int before = m_server.received().size();

        // The risk signal marks its place among the requests sent.
        const QMetaObject::Connection mark = connect(m_window, &QOrvoClient_MainWindow::signal_initRiskValue, this,
                                                     [this] { sendMarker(QStringLiteral("risk")); });
        m_window->dispatchTradeReply(acceptedLoginReply(4321));
        disconnect(mark);
        QCOMPARE(mainWindowTitle(m_window), title);
        QCOMPARE(g_envLabel->text(), environment);
        QCOMPARE(m_window->m_userId, 4321);
        QCOMPARE(m_window->m_userInfo.uid, 4321);
        QCOMPARE(m_window->m_userInfo.realName, QStringLiteral("张三"));
        QCOMPARE(m_window->m_userInfo.bankCard, QStringLiteral("6222"));
        QCOMPARE(m_window->m_userInfo.orderDelay, 3);
        QCOMPARE(m_window->m_netState, 0);
        QVERIFY(m_window->m_online);
        // The expected codes are in key order, with the capital C before the lower-case k, and not
        // in the order of the reply's list.
        QCOMPARE(g_merpMap.keys(), (QStringList{"Cu1T", "kmAg100"}));
        QCOMPARE(m_window->m_martMap.size(), 2);
        QCOMPARE(m_signals, QStringList{"risk"});
        // The first request after the login is the user information, with the
        // new id; the risk signal follows it.
        QCOMPARE(sentSince(before), (QStringList{"load_userinfo", "risk"}));
        QCOMPARE(m_server.received().at(before).request.body, QStringLiteral("{\"info\":0,\"user\":4321}"));
        // The announcements open after the first accepted login of the run only.
        QTRY_COMPARE(sysMessageCount(), 1);
        QVERIFY(m_window->m_noticesShown);
    }

    // With a chart page active the title is the login's own title with the
    // page's suffix, after the first login and after every later one.
    void titleKeepsTheAccountWithAPageActive()
    {
        m_window->m_isSimulate = false;
        // Logging in before opening a page gives the main title that the page's suffix is then
        // added to.
        m_window->dispatchTradeReply(acceptedLoginReply(4321));
        QMdiSubWindow* silver = openChart(QStringLiteral("kmAg100"));
        QVERIFY(silver);
        const QString first = QStringLiteral("铭拓挂牌交易系统 [正式用户 用户名:demo][用户姓名:张三]");
        QTRY_COMPARE(m_window->windowTitle(), first + QStringLiteral(" - [") + silver->windowTitle() + QLatin1Char(']'));

        // The name and the mode change while a page stays open. The new login must replace the
        // main title and keep the suffix of the active page.
        m_window->m_loginName = QStringLiteral("trader");
        m_window->m_isSimulate = true;
        m_window->dispatchTradeReply(acceptedLoginReply(4322));
        const QString second = QStringLiteral("铭拓挂牌交易系统 [模拟用户 用户名:trader][用户姓名:张三]");
        QTRY_COMPARE(m_window->windowTitle(), second + QStringLiteral(" - [") + silver->windowTitle() + QLatin1Char(']'));

        QMdiSubWindow* copper = openChart(QStringLiteral("Cu1T"));
        QVERIFY(copper);
        QTRY_COMPARE(m_window->windowTitle(), second + QStringLiteral(" - [") + copper->windowTitle() + QLatin1Char(']'));
        // Going back to the first page must change the suffix alone and leave the second login's
        // title in place.
        g_graphMdiArea->mdiArea()->setActiveSubWindow(silver);
        QTRY_COMPARE(m_window->windowTitle(), second + QStringLiteral(" - [") + silver->windowTitle() + QLatin1Char(']'));

        g_graphMdiArea->closeGraphWindows();
        // The fields are restored for later tests. The title still shows "trader", because it
        // belongs to the last accepted login and does not follow these fields; section() cuts off
        // any page suffix before the comparison.
        m_window->m_loginName = QStringLiteral("demo");
        m_window->m_isSimulate = false;
        QTRY_COMPARE(m_window->windowTitle().section(QStringLiteral(" - ["), 0, 0), second);
    }

    // A refused login takes nothing from the reply (its uid, its reason as
    // a name). It leaves the account that was logged in as the menu's login
    // does (no user id, no commodities, no user record, the bare title),
    // since the next may be another.
    void refusedLoginLeavesTheAccount()
    {
        // These three checks make sure that an account is logged in at this point. Without one,
        // the checks after the refusal would pass without proving anything.
        QVERIFY(mainWindowTitle(m_window) != QStringLiteral("铭拓挂牌交易系统"));
        QVERIFY(!g_merpMap.isEmpty());
        QVERIFY(m_window->m_userId != 0);
        ModalAnswerer answerer;
        // The uid 99 is there as bait: it must not end up as the user id.
        m_window->dispatchTradeReply(replyText("login", "{\"rst\":\"F\",\"reason\":\"密码错误\",\"uid\":99}"));
        QCOMPARE(mainWindowTitle(m_window), QStringLiteral("铭拓挂牌交易系统"));
        QVERIFY(g_merpMap.isEmpty());
        QCOMPARE(m_window->m_userId, 0);
        QCOMPARE(m_window->m_userInfo.uid, 0);
        QVERIFY(m_window->m_userInfo.realName.isEmpty());
        // The new login window is there as soon as the dispatch returns, while the box with the
        // reason is answered from the event loop and has to be waited for.
        QCOMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        QTRY_VERIFY(answerer.texts().contains(QStringLiteral("密码错误")));
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
    }

    // Exit code 0 means that the child quit because of the reply, 42 that it was still running a
    // second after handling it.
    void programEnd_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("box");
        const QString outoff = replyText("outoff_user", "{}");
        const QString outoffBox = QStringLiteral("服务器主动断开连接,请查看是否用户在别的地方登录.");
        QTest::newRow("outoff_user") << outoff << false << 0 << outoffBox;
        // With "-dbg" the user sees the same box, but the program goes on.
        QTest::newRow("outoff_user, -dbg") << outoff << true << 42 << outoffBox;
        // The user sees why the client closes before it does.
        QTest::newRow("banned user") << replyText("login", "{\"rst\":\"F\",\"reason\":\"禁止登录用户\"}") << false << 0
                                     << QStringLiteral("禁止登录用户");
        // An ordinary refusal has the same form as the ban above, and the reason text alone
        // decides whether the program ends.
        QTest::newRow("wrong password") << replyText("login", "{\"rst\":\"F\",\"reason\":\"密码错误\"}") << false << 42
                                        << QStringLiteral("密码错误");
    }

    void programEnd()
    {
        QFETCH(QString, reply);
        QFETCH(bool, debug);
        QFETCH(int, exitCode);
        QFETCH(QString, box);
        // The child gets a data directory of its own, so it neither reads nor changes the files
        // used by the parent.
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        child.setProcessEnvironment(env);
        // Base64 takes the reply through the command line as plain ASCII, untouched by quoting or
        // by the local encoding of Chinese text.
        QStringList arguments{QStringLiteral("--dispatch-child"), QString::fromLatin1(reply.toUtf8().toBase64())};
        if (debug)
            arguments << QStringLiteral("-dbg");
        // The child is this same executable; main() recognises the first argument and runs
        // runDispatchChild() instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(child.waitForFinished(30000));
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), exitCode);
        // The whole output is compared, so exactly one box with this text must have been shown.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), box + QLatin1Char('\n'));
    }

private:
    // The arguments here and the bodies in requestSlots_data() belong together and have to be
    // changed together. For example, 4000.5 in case 0 is expected there as 4000.50.
    void callSlot(int slot)
    {
        switch (slot) {
        case 0:
            m_window->slot_addOrder(QStringLiteral("kmAg100"), 1, 2, 4000.5, 0, -1);
            break;
        case 1:
            m_window->slot_deleteOrder(2147483648u);
            break;
        case 2:
            m_window->slot_changeLowePrice(1, QStringLiteral("kmAg100"), 4480);
            break;
        case 3:
            m_window->slot_changePositionPrice(5, 10, 20.5);
            break;
        case 4:
            m_window->slot_deliver(QStringLiteral("白银"), 0, 3);
            break;
        // This is slot 5 of the table; any number without a case of its own ends up here too.
        default:
            m_window->slot_loadUserInfo();
            break;
        }
    }

    void sendMarker(const QString& bc)
    {
        MarkerRequest marker(bc);
        // The terminator is added by hand because toString() is sent here without the window's
        // request slots, which add it themselves.
        m_window->sendTradeRequest(marker.toString() + QStringLiteral("\r\n\r\n"));
    }

    // Command words the server received after the first `before` frames, up
    // to a marker request sent now (so "nothing sent" is known for sure).
    QStringList sentSince(int before)
    {
        // The link delivers in order, so once this marker arrives, everything sent before it has
        // arrived as well. Each call leaves its marker in the server's list, which is why callers
        // note the length just before the action they test.
        MarkerRequest marker;
        m_window->sendTradeRequest(marker.toString() + QStringLiteral("\r\n\r\n"));
        QStringList words;
        const bool seen = QTest::qWaitFor(
            [&] {
                const auto& frames = m_server.received();
                // The length is checked as well as the word, since the last frame may be the
                // marker of an earlier call while nothing new has arrived.
                return frames.size() > before && frames.last().request.bc == QLatin1String("marker");
            },
            5000);
        // The placeholder word makes the caller's comparison fail with a readable reason, where an
        // empty list could pass for "nothing sent".
        if (!seen)
            return {QStringLiteral("<no marker>")};
        const auto& frames = m_server.received();
        // The loop stops one short of the end, which leaves out the marker itself.
        for (int i = before; i < frames.size() - 1; ++i)
            words << frames.at(i).request.bc;
        return words;
    }

    ClientTestHome m_home;
    QOrvoClient_MainWindow* m_window = nullptr;
    // QPointer turns null when the link is destroyed, so a second delete in cleanupTestCase()
    // would do nothing.
    QPointer<QOrvoClient_TradeInterface> m_link;
    TestTradeServer m_server;
    QTcpServer m_graph;
    QStringList m_signals;
};

int main(int argc, char** argv)
{
    // The child mode is checked before the test's own QApplication is made, because the child
    // builds its own and a process may have just one. At least three arguments are needed, as the
    // reply is read from argv[2].
    if (argc >= 3 && qstrcmp(argv[1], "--dispatch-child") == 0)
        return runDispatchChild(argc, argv);
    QApplication app(argc, argv);
    TestDispatcher test;
    // QTEST_MAIN does this too; it is repeated here because that macro's main() has no room for
    // the child mode.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dispatcher.moc"
