// The announcements window against a local web server: the list and the
// first text, bodies that are no list, the stored ids in "message.ini",
// and the login name percent-encoded in the request.
#include "../account/AccountWindowFixture.h"
#include "AnnouncementReplies.h"
#include "QOrvoClient_SysMessage.h"
#include "TestHttpServer.h"

#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTextBrowser>

namespace {
const QByteArray kListPath = "/ajaxhandler/dataupdate.ashx?flag=21&logname=demo";
// The leading spaces are part of the text the window shows and are compared exactly.
const QString kNoNotices = QStringLiteral("                                 暂无公告");

// Both the type and the object name must match, and the search covers nested children too.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

QStringList items(QWidget* window)
{
    QStringList texts;
    auto* list = child<QListWidget>(window, "m_messageListWidget");
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Keeps the order of the ids: {5, 4} becomes
// {"AfficeList":[{"acid":5,"actitle":"t"},{"acid":4,"actitle":"t"}]}.
QByteArray listBody(const QList<int>& ids)
{
    QByteArray body = "{\"AfficeList\":[";
    for (int i = 0; i < ids.size(); ++i)
        body += (i ? "," : "") + QByteArray("{\"acid\":") + QByteArray::number(ids.at(i)) + ",\"actitle\":\"t\"}";
    return body + "]}";
}
}

// The server and the main window are shared by all tests, while each test opens its own
// announcements window. Requests and stored ids therefore carry over from one test to the next,
// and tests that depend on either must set their own starting point.
class TestSysMessage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QSignalSpy can record the argument of QNetworkAccessManager::finished only if its type
        // is registered.
        qRegisterMetaType<QNetworkReply*>();
        QVERIFY(m_fixture.setUp());
        QVERIFY(m_server.start());
        // Comes after start(), because the port passed on is that of the running server.
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_server.port());
    }

    void cleanupTestCase() { m_fixture.tearDown(); }

    void init()
    {
        // loginNameEncoded() changes the login name on the shared main window, while kListPath
        // counts on "demo".
        m_fixture.resetUser();
        m_server.setReply("404 Not Found", QByteArray());
    }

    // A window that was closed has already deleted itself and cleared the pointer; deleting null
    // then does nothing.
    void cleanup() { delete m_window.data(); }

    void form()
    {
        open();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("系统公告"));
        QCOMPARE(m_window->size(), QSize(721, 527));
        QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
        QVERIFY(m_window->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_window->isWindow());
        // The event loop hasn't run since open(), so no reply has been handled yet. listReply()
        // finds the window visible once a text has arrived.
        QVERIFY(!m_window->isVisible());
        auto* title = child<QLabel>(m_window, "m_titleLabel");
        QCOMPARE(title->text(), QStringLiteral("系统公告"));
        QCOMPARE(title->alignment(), Qt::AlignCenter);
        QCOMPARE(child<QTextBrowser>(m_window, "m_messageContextTextBrowser")->size(), QSize(545, 433));
        QVERIFY(!m_window->openedAfterLogin());
    }

    void listReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The bare 7 is no object and is skipped, and the id "3" given as a string counts as 3.
        // The title is that of the first entry, and the text comes from a second request for id
        // 12.
        QTest::newRow("two entries")
            << QByteArray("{\"AfficeList\":[{\"acid\":12,\"actitle\":\"开市\"},7,{\"acid\":\"3\",\"actitle\":\"T\"}]}")
            << QStringList{QStringLiteral("12.开市"), QStringLiteral("3.T")} << QStringLiteral("开市")
            << QStringLiteral("say \"hi\"\n\u4e2d");
        // Only a real but empty array gives the no-notices text; the bodies below that hold no
        // array leave the text empty.
        QTest::newRow("empty list") << QByteArray("{\"AfficeList\":[]}") << QStringList() << QStringLiteral("系统公告")
                                    << kNoNotices;
        QTest::newRow("no array") << QByteArray("{\"AfficeList\":{\"acid\":1}}") << QStringList()
                                  << QStringLiteral("系统公告") << QString();
        QTest::newRow("error page") << QByteArray("<html><body>Server Error</body></html>") << QStringList()
                                    << QStringLiteral("系统公告") << QString();
        // The documented form: a script object literal with bare keys and
        // single quotes lists the same as the JSON above.
        QTest::newRow("script literal")
            << QByteArray("{AfficeList:[{acid:12,actitle:'开市'},7,{acid:'3',actitle:\"T\"},]}")
            << QStringList{QStringLiteral("12.开市"), QStringLiteral("3.T")} << QStringLiteral("开市")
            << QStringLiteral("say \"hi\"\n\u4e2d");
        // The body is read as data and not run as a script, so the function call yields no rows.
        QTest::newRow("script expression") << QByteArray("{AfficeList:(function(){return [{acid:1}]})()}")
                                           << QStringList() << QStringLiteral("系统公告") << QString();
    }

    void listReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, rows);
        QFETCH(QString, title);
        QFETCH(QString, text);
        m_server.setReplyFor(kListPath, {"200 OK", body, {}, false});
        m_server.setReplyFor("/ajaxhandler/dataupdate.ashx?flag=22&id=12",
                             {"200 OK", "{\"acbody\":\"say \\\"hi\\\"\\n\\u4e2d\",\"acedittime\":\"2026-12-01\"}", {}, false});
        // The server's record of paths grows over the whole run. Taking its size before open()
        // lets mid(before) pick out the requests of this row alone.
        const int before = m_server.requestedPaths().size();
        open();
        // Attaching the spy after open() misses nothing, since the reply can finish only once the
        // event loop runs in wait().
        QSignalSpy listed(m_window->findChildren<QNetworkAccessManager*>().value(0), &QNetworkAccessManager::finished);
        QVERIFY(listed.wait());
        QCOMPARE(items(m_window), rows);
        QCOMPARE(child<QLabel>(m_window, "m_titleLabel")->text(), title);
        auto* browser = child<QTextBrowser>(m_window, "m_messageContextTextBrowser");
        if (rows.isEmpty()) {
            QCOMPARE(browser->toPlainText(), text);
            // Without rows there is no id to fetch, so the list request must be the only one.
            QCOMPARE(m_server.requestedPaths().mid(before), QList<QByteArray>{kListPath});
            return;
        }
        // The text needs a second round trip after the list, so it is polled while the rows above
        // are compared at once.
        QTRY_COMPARE(browser->toPlainText(), text);
        QCOMPARE(child<QLabel>(m_window, "m_authorLabel")->text(), QStringLiteral("2026-12-01"));
        QVERIFY(m_window->isVisible());
        // The skipped 7 leaves no id behind, so the ids stay in step with the rows.
        QCOMPARE(m_window->listedIds(), (QList<int>{12, 3}));
        QCOMPARE(m_server.requestedPaths().mid(before).count("/ajaxhandler/dataupdate.ashx?flag=22&id=12"), 1);
    }

    void contentReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("editTime");
        QTest::newRow("json escapes") << QByteArray("{\"acbody\":\"a\\\"b\\nc\\u4e2d\",\"acedittime\":\"t1\"}")
                                      << QStringLiteral("a\"b\nc中") << QStringLiteral("t1");
        // Single quotes, bare keys and a trailing comma are accepted, and the escaped single quote
        // doesn't end the text.
        QTest::newRow("literal") << QByteArray("{acbody:'a\\'b\\nc\"',acedittime:'t4',}")
                                 << QStringLiteral("a'b\nc\"") << QStringLiteral("t4");
        // The leading x makes the body neither JSON nor an object literal, so the values are taken
        // from between the quotes after each key.
        QTest::newRow("markers") << QByteArray("x acbody:\"abc\", acedittime:\"t2\"") << QStringLiteral("abc")
                                 << QStringLiteral("t2");
        QTest::newRow("marker escaped quote") << QByteArray("acbody:\"a\\\"b\"") << QStringLiteral("a\\")
                                              << QString();
        // With no closing quote the text runs to the end of the body. The order of the two keys
        // doesn't matter.
        QTest::newRow("no closing quote") << QByteArray("acedittime:\"t3\" acbody:\"runs on") << QStringLiteral("runs on")
                                          << QStringLiteral("t3");
        QTest::newRow("error page") << QByteArray("<html>502</html>") << QString() << QString();
        QTest::newRow("json without keys") << QByteArray("{\"x\":1}") << QString() << QString();
    }

    void contentReply()
    {
        QFETCH(QByteArray, body);
        const AnnouncementReplies::Content content = AnnouncementReplies::parseContent(body);
        QTEST(content.text, "text");
        QTEST(content.editTime, "editTime");
    }

    // Eight ids stored by an earlier run, five listed now: "sum" 5, the
    // new ids first, the old keys beyond them left and ignored.
    void readIdsFile()
    {
        {
            // The enclosing block destroys this object before open(), which writes the values out
            // for the window to read.
            QSettings earlier(QOrvoClient_SysMessage::readIdsPath(), QSettings::IniFormat);
            for (int i = 0; i < 8; ++i)
                earlier.setValue(QStringLiteral("ID%1").arg(i), 100 + i);
            earlier.setValue(QStringLiteral("sum"), 8);
        }
        m_server.setReplyFor(kListPath, {"200 OK", listBody({5, 4, 3, 2, 1}), {}, false});
        open();
        // Available right after construction, before any reply: ID0 to ID7 hold 100 to 107.
        QCOMPARE(m_window->previousIds(), (QList<int>{100, 101, 102, 103, 104, 105, 106, 107}));
        QTRY_COMPARE(m_window->listedIds().size(), 5);
        m_window->close();
        // The window deletes itself through the event loop after close(), so the file is read back
        // only when the pointer has cleared.
        QTRY_VERIFY(m_window.isNull());

        QSettings stored(QOrvoClient_SysMessage::readIdsPath(), QSettings::IniFormat);
        QCOMPARE(stored.value("sum").toInt(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(stored.value(QStringLiteral("ID%1").arg(i)).toInt(), 5 - i);
        // Saving five ids overwrites ID0 to ID4 and removes nothing, so ID7 still holds 100 + 7.
        QCOMPARE(stored.value("ID7").toInt(), 107);

        m_server.setReplyFor(kListPath, {"200 OK", QByteArray(), {}, true});
        open();
        // "sum" limits the reading to five ids, although ID5 to ID7 are still in the file.
        QCOMPARE(m_window->previousIds(), (QList<int>{5, 4, 3, 2, 1}));
        // Closed before the list arrives: nothing listed, "sum" 0.
        m_window->close();
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(QSettings(QOrvoClient_SysMessage::readIdsPath(), QSettings::IniFormat).value("sum").toInt(), 0);
        // The server outlives this test, so the reply set for the unanswered list is replaced for
        // the tests that follow.
        m_server.setReplyFor(kListPath, {"200 OK", QByteArray(), {}, false});
    }

    void damagedSumIsBounded()
    {
        {
            QSettings damaged(QOrvoClient_SysMessage::readIdsPath(), QSettings::IniFormat);
            // Drops the ids left by earlier tests, so that the file holds just the two keys set
            // below.
            damaged.clear();
            damaged.setValue(QStringLiteral("sum"), 2000000000);
            damaged.setValue(QStringLiteral("ID0"), 9);
        }
        open();
        QCOMPARE(m_window->previousIds().value(0), 9);
        // The stored count of 2000000000 must not drive the reading; the result can't outgrow the
        // two keys in the file.
        QVERIFY(m_window->previousIds().size() <= 2);
    }

    // An unencoded & would end the logname value and # would cut off the rest of the query. Here &
    // becomes %26, # becomes %23, 中 becomes its three UTF-8 bytes %E4%B8%AD, and % becomes %25, so
    // "%1" is sent as %251.
    void loginNameEncoded()
    {
        m_fixture.main->m_loginName = QStringLiteral("a&b#中%1");
        open();
        QTRY_VERIFY(m_server.requestedPaths().contains(
            "/ajaxhandler/dataupdate.ashx?flag=21&logname=a%26b%23%E4%B8%AD%251"));
    }

private:
    // The false is what openedAfterLogin() reports in form(). The pointer is simply overwritten,
    // so a window opened earlier in the same test must be gone first, as readIdsFile() makes sure.
    void open() { m_window = new QOrvoClient_SysMessage(false, m_fixture.main); }

    AccountWindowFixture m_fixture;
    TestHttpServer m_server;
    // The window is deleted on close, and QPointer turns null at that moment, which the tests use
    // to wait for the end of a close.
    QPointer<QOrvoClient_SysMessage> m_window;
};

QTEST_MAIN(TestSysMessage)
#include "tst_sysmessage.moc"
