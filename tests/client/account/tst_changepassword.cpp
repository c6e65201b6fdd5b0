// The password change window offscreen: its form, the checks before
// sending, each answer of the web server, and a change at the simulated
// centre that the next login must use.
#include "AccountWindowFixture.h"
#include "CentreBook.h"
#include "DigestForms.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "SimulatedCentre.h"
#include "TestHttpServer.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>

namespace {
// Expected both for a status other than 200 and for a 200 answer whose body cannot be parsed; the
// last two rows of answers_data() cover one each.
const QString kTimeoutText = QStringLiteral("网络故障，修改密码超时\r\n\r\n请重试或者用新密码新登录系统");

// Finds a widget by its object name, so the string must match both the name the window gave it and
// the type T. findChild() gives null otherwise, and the callers use the result at once.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// setText() replaces what is there, so a window that stayed open after a refusal can be filled
// again for a second attempt.
void fill(QWidget* window, const QString& oldPassword, const QString& first, const QString& second)
{
    child<QLineEdit>(window, "m_olePasswordLineEdit")->setText(oldPassword);
    child<QLineEdit>(window, "m_newPasswordLineEdit1")->setText(first);
    child<QLineEdit>(window, "m_newPasswordLineEdit")->setText(second);
}
}

// One main window and one web server serve the whole run, while each test row gets a new password
// window. The server's request log therefore grows from row to row, and the tests compare it with
// a count taken beforehand.
class TestChangePassword : public QObject
{
    Q_OBJECT
private slots:
    // The order matters: init() needs the fixture's main window, and the server has a port to
    // redirect to only once it has started.
    void initTestCase()
    {
        QVERIFY(m_fixture.setUp());
        QVERIFY(m_server.start());
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_server.port());
    }

    void cleanupTestCase() { m_fixture.tearDown(); }

    // Runs before each data row. Resetting the user matters because changeAtTheSimulatedCentre()
    // leaves another password and possibly the simulated flag in the main window.
    void init()
    {
        m_fixture.resetUser();
        m_window = new QOrvoClient_ChangePasswordWindow(m_fixture.main);
        m_window->showCentered();
    }

    // A window that closed itself has already been deleted and the QPointer is null, so the delete
    // does nothing; otherwise it removes the window the row left open.
    void cleanup() { delete m_window.data(); }

    void form()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("修改密码"));
        QCOMPARE(m_window->size(), QSize(400, 300));
        QCOMPARE(m_window->maximumSize(), QSize(400, 300));
        QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
        // The tests recognise a closed window by m_window turning null, which depends on this
        // attribute.
        QVERIFY(m_window->testAttribute(Qt::WA_DeleteOnClose));
        for (const char* name : {"m_olePasswordLineEdit", "m_newPasswordLineEdit1", "m_newPasswordLineEdit"})
            QCOMPARE(child<QLineEdit>(m_window, name)->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QPushButton>(m_window, "m_changePasswordPushButton")->text(), QStringLiteral("确定"));
        child<QPushButton>(m_window, "m_cancelPushButton")->click();
        // Closing only schedules the deletion, so the event loop has to run before the pointer
        // becomes null.
        QTRY_VERIFY(m_window.isNull());
    }

    // The rows also fix the order of the checks: "abc" with an empty second entry is reported as a
    // difference, not as an empty password. Two blanks count as blanks rather than as empty, so
    // the entries are not trimmed first.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("text");
        const QString differ = QStringLiteral("两次输入新密码不一样");
        const QString blanks = QStringLiteral("密码前后不能有空格");
        QTest::newRow("entries differ") << "abc" << "abd" << differ;
        QTest::newRow("second empty") << "abc" << "" << differ;
        QTest::newRow("both empty") << "" << "" << QStringLiteral("密码不能为空");
        QTest::newRow("leading blank") << " abc" << " abc" << blanks;
        QTest::newRow("trailing blank") << "abc " << "abc " << blanks;
        QTest::newRow("only blanks") << "  " << "  " << blanks;
    }

    void refusedBeforeSending()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, text);
        const int requests = m_server.requests().size();
        ModalAnswerer answerer;
        fill(m_window, QStringLiteral("123456"), first, second);
        child<QPushButton>(m_window, "m_changePasswordPushButton")->click();
        // There is no wait here: the refusal, with its single box, must be finished when click()
        // returns.
        QCOMPARE(answerer.texts(), QStringList{text});
        QCOMPARE(answerer.boxes().first().title, QStringLiteral("修改密码"));
        QCOMPARE(m_server.requests().size(), requests);
        QVERIFY(child<QPushButton>(m_window, "m_changePasswordPushButton")->isEnabled());
    }

    // An empty texts list means that no box appears. Just the rows whose result is exactly T close
    // the window.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("closes");
        QTest::newRow("illegal") << QByteArray("200 OK") << QByteArray(R"({"result":"A"})")
                                 << QStringList{QStringLiteral("非法操作")} << false;
        QTest::newRow("wrong old password") << QByteArray("200 OK") << QByteArray(R"({"result":"B"})")
                                            << QStringList{QStringLiteral("原始密码输入错误")} << false;
        QTest::newRow("done") << QByteArray("200 OK") << QByteArray(R"({"result":"T"})")
                              << QStringList{QStringLiteral("密码修改完成")} << true;
        // Not strict JSON: the key is bare and the value in single quotes. The "literal" rows
        // require such answers to be understood as well, even with a trailing comma.
        QTest::newRow("done, literal") << QByteArray("200 OK") << QByteArray("{result:'T'}")
                                       << QStringList{QStringLiteral("密码修改完成")} << true;
        QTest::newRow("wrong old password, literal") << QByteArray("200 OK") << QByteArray("{'result':\"B\",}")
                                                     << QStringList{QStringLiteral("原始密码输入错误")} << false;
        // The result is compared exactly, so neither another case nor an added blank counts as
        // success, and neither brings up a box.
        QTest::newRow("lower-case t") << QByteArray("200 OK") << QByteArray(R"({"result":"t"})") << QStringList()
                                      << false;
        QTest::newRow("T and a blank") << QByteArray("200 OK") << QByteArray(R"({"result":"T "})") << QStringList()
                                       << false;
        // An object that parses but has no result stays silent, unlike a body that does not parse,
        // which gives the timeout text.
        QTest::newRow("no result") << QByteArray("200 OK") << QByteArray("{}") << QStringList() << false;
        // The status outweighs the body: even a T is not taken as success with a 500.
        QTest::newRow("server error") << QByteArray("500 Internal Server Error") << QByteArray(R"({"result":"T"})")
                                      << QStringList{kTimeoutText} << false;
        QTest::newRow("not json") << QByteArray("200 OK") << QByteArray("<html>T</html>") << QStringList{kTimeoutText}
                                  << false;
    }

    void answers()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, texts);
        QFETCH(bool, closes);
        m_server.setReply(status, body);
        const int requests = m_server.requests().size();
        ModalAnswerer answerer;
        // A Chinese old password: its digest is of its UTF-16LE bytes.
        fill(m_window, QStringLiteral("旧密码1"), QStringLiteral("new#&1"), QStringLiteral("new#&1"));
        auto* send = child<QPushButton>(m_window, "m_changePasswordPushButton");
        send->click();
        // Checked before the event loop runs again, so both buttons must be disabled within the
        // click itself; neither a second request nor a cancel can then come between request and
        // answer.
        QVERIFY(!send->isEnabled());
        QVERIFY(!child<QPushButton>(m_window, "m_cancelPushButton")->isEnabled());
        QTRY_COMPARE(m_server.requests().size(), requests + 1);
        if (closes) {
            QTRY_VERIFY(m_window.isNull());
        } else {
            // The button coming back marks the answer as handled. For rows without a text, the
            // count below would match at once and wait for nothing.
            QTRY_VERIFY(send->isEnabled());
            QTRY_COMPARE(answerer.texts().size(), texts.size());
            QVERIFY(!m_window.isNull());
        }
        QCOMPARE(answerer.texts(), texts);

        const QByteArray head = m_server.requests().last();
        // Cuts the target out of the request line: in "GET /a?b HTTP/1.1" the " HTTP/" starts at
        // 8, so 4 characters from position 4 give "/a?b". The made-up host h completes the URL for
        // QUrl.
        const QUrl url(QString::fromLatin1("http://h" + head.mid(4, head.indexOf(" HTTP/") - 4)));
        QCOMPARE(url.path(), QStringLiteral("/ajaxhandler/dataupdate.ashx"));
        const QUrlQuery query(url);
        // Comparing the whole list fixes the order of the parameters and rules out extra ones.
        // Both passwords must appear as digests only.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{
                     {QStringLiteral("flag"), QStringLiteral("23")},
                     {QStringLiteral("logname"), QStringLiteral("demo")},
                     {QStringLiteral("oldpwd"), AccountWindowFixture::dashedDigest(QStringLiteral("旧密码1"))},
                     {QStringLiteral("newpwd"), AccountWindowFixture::dashedDigest(QStringLiteral("new#&1"))}}));
    }

    void changeAtTheSimulatedCentre_data()
    {
        QTest::addColumn<bool>("simulated");
        QTest::newRow("real account") << false;
        QTest::newRow("simulated account") << true;
    }

    void changeAtTheSimulatedCentre()
    {
        QFETCH(bool, simulated);
        SimulatedCentre centre;
        SimulatedCentre::Ports ports;
        ports.web = 0;
        QVERIFY(centre.start(ports));
        // The window already exists at this point, so the change succeeds only if the server
        // address is looked up when sending, not when the window is built.
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), centre.webPort());
        m_fixture.main->m_isSimulate = simulated;
        QString reason;
        // Confirms that the old password is valid beforehand; otherwise its refusal after the
        // change would prove nothing. A positive return is a successful login, 0 a refused one.
        QVERIFY(centre.book().login(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")), &reason) > 0);

        ModalAnswerer answerer;
        fill(m_window, QStringLiteral("wrong"), QStringLiteral("新密码9"), QStringLiteral("新密码9"));
        child<QPushButton>(m_window, "m_changePasswordPushButton")->click();
        QTRY_COMPARE(answerer.texts(), QStringList{QStringLiteral("原始密码输入错误")});
        // The same window is used again, which shows that a wrong old password leaves it ready for
        // another try.
        fill(m_window, QStringLiteral("123456"), QStringLiteral("新密码9"), QStringLiteral("新密码9"));
        child<QPushButton>(m_window, "m_changePasswordPushButton")->click();
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(answerer.texts().last(), QStringLiteral("密码修改完成"));
        // The local centre ends with this function, so the addresses go back to the shared server
        // for the next row.
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_server.port());

        // The next login takes the new password only, as the login request sends it.
        QVERIFY(centre.book().login(QStringLiteral("demo"), md5HexDashed(QStringLiteral("新密码9")), &reason) > 0);
        QCOMPARE(centre.book().login(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")), &reason), 0);
        // The main window's re-logins use the new password from now on.
        QCOMPARE(m_fixture.main->m_password, QStringLiteral("新密码9"));
    }

private:
    AccountWindowFixture m_fixture;
    TestHttpServer m_server;
    // The window can delete itself on close; the QPointer then turns null instead of dangling.
    QPointer<QOrvoClient_ChangePasswordWindow> m_window;
};

QTEST_MAIN(TestChangePassword)
#include "tst_changepassword.moc"
