// The simulated-account application window offscreen: its form, the check
// of the fields, the request it sends, and the account the simulated centre
// opens landing in the login window.
#include "AccountWindowFixture.h"
#include "CentreBook.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_SimulantApplyWindow.h"
#include "SimulatedCentre.h"
#include "TestHttpServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>

namespace {
// The text fields the form requires. The tests loop over this array and take the expected number
// of refusals from its size, so a required field added to the form belongs here too.
const char* const kFields[] = {"m_userNameLineEdit", "m_phoneLineEdit", "m_IDNOLineEdit", "m_postalcodeLineEdit",
                               "m_faxLineEdit", "m_addrLineEdit", "m_mailLineEdit"};

// Looks through all levels below the window for the object name. The result is null if nothing
// matches, and callers use it without a check.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Overwrites every text field, so a test that wants one special value has to set it after this
// call.
void fillAll(QWidget* window, const QString& text)
{
    for (const char* name : kFields)
        child<QLineEdit>(window, name)->setText(text);
}

// The query items of a request head, values decoded.
QList<QPair<QString, QString>> queryOf(const QByteArray& head)
{
    // Cuts the target out from between the method and the version: in "GET /a?b=1 HTTP/1.1" the
    // marker is at 10, so mid(4, 6) gives /a?b=1. The host h only makes the URL complete. The
    // fixed 4 fits GET requests alone.
    const QUrl url(QString::fromLatin1("http://h" + head.mid(4, head.indexOf(" HTTP/") - 4)));
    // Items are separated before their values are decoded, so an escaped & or = stays inside its
    // value.
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}
}

// The first two tests talk to m_server, which records requests and gives a fixed reply. The last
// one switches the address to a simulated centre that really opens an account, and switches it
// back at its end.
class TestSimulantApply : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.setUp());
        QVERIFY(m_server.start());
        // The port is known only once the server has started, so the override comes after start().
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_server.port());
    }

    void cleanupTestCase() { m_fixture.tearDown(); }

    void init()
    {
        m_window = new QOrvoClient_SimulantApplyWindow(m_fixture.main);
        m_window->showCentered();
    }

    void cleanup() { delete m_window.data(); }

    void formAndEmptyFields()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("新开模拟帐户"));
        QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(child<QComboBox>(m_window, "m_sexComboBox")->currentText(), QStringLiteral("女"));
        QCOMPARE(child<QComboBox>(m_window, "m_sexComboBox")->count(), 2);
        QCOMPARE(child<QComboBox>(m_window, "m_IDTypeComboBox")->currentText(), QStringLiteral("身份证"));
        for (const char* name : kFields)
            QVERIFY(child<QLineEdit>(m_window, name)->text().isEmpty());

        // Each field is needed: one left empty refuses the whole form.
        ModalAnswerer answerer;
        // The server keeps its requests across tests, so only the difference from this count
        // matters.
        const int requests = m_server.requests().size();
        for (const char* name : kFields) {
            // Refilled on every pass, because the previous one left another field empty; exactly
            // one is blank at each click.
            fillAll(m_window, QStringLiteral("x"));
            child<QLineEdit>(m_window, name)->clear();
            child<QPushButton>(m_window, "m_applyPushButton")->click();
        }
        // One box per click. The cast is there because QCOMPARE wants both sides of the same type.
        QCOMPARE(answerer.texts().size(), int(std::size(kFields)));
        QCOMPARE(answerer.texts().count(QStringLiteral("请正确填写申请信息")), int(std::size(kFields)));
        QCOMPARE(answerer.boxes().first().title, QStringLiteral("新开模拟帐户"));
        QCOMPARE(m_server.requests().size(), requests);
    }

    void requestCarriesEveryFieldWhole()
    {
        // A success status whose body carries 未分配 as the login name and an empty password; the
        // window has to report this as a failed application.
        m_server.setReply("200 OK", R"({"logname":"未分配","logpwd":""})");
        ModalAnswerer answerer;
        // Blanks pass the check and go out as typed.
        fillAll(m_window, QStringLiteral(" "));
        // Each special character would damage an unescaped query: # would end it, & would start a
        // new item, and % could be read as an escape.
        const QString name = QStringLiteral("张#三&李=四 5%");
        child<QLineEdit>(m_window, "m_userNameLineEdit")->setText(name);
        child<QComboBox>(m_window, "m_sexComboBox")->setCurrentIndex(1);
        const int requests = m_server.requests().size();
        child<QPushButton>(m_window, "m_applyPushButton")->click();
        // The button is off while the request runs, so a second click cannot send another. The
        // event loop has not run since the click, so the reply cannot have been handled yet.
        QVERIFY(!child<QPushButton>(m_window, "m_applyPushButton")->isEnabled());
        QTRY_COMPARE(answerer.texts(), QStringList{QStringLiteral("申请模拟帐户出错")});
        // After a failure the window stays and the button works again, so the user can retry.
        QVERIFY(child<QPushButton>(m_window, "m_applyPushButton")->isEnabled());
        QVERIFY(!m_window.isNull());
        QCOMPARE(m_server.requests().size(), requests + 1);
        QVERIFY(m_server.requests().last().startsWith("GET /ajaxhandler/dataupdate.ashx?flag=17&subf=km&uname="));
        const QString blank = QStringLiteral(" ");
        // Order, keys and values are all compared. The value 10 belongs to the identity card entry
        // selected by default, and 男 to the index 1 chosen above.
        QCOMPARE(queryOf(m_server.requests().last()),
                 (QList<QPair<QString, QString>>{{QStringLiteral("flag"), QStringLiteral("17")},
                                                 {QStringLiteral("subf"), QStringLiteral("km")},
                                                 {QStringLiteral("uname"), name},
                                                 {QStringLiteral("umoblie"), blank},
                                                 {QStringLiteral("certype"), QStringLiteral("10")},
                                                 {QStringLiteral("cerid"), blank},
                                                 {QStringLiteral("usex"), QStringLiteral("男")},
                                                 {QStringLiteral("pstcd"), blank},
                                                 {QStringLiteral("uemail"), blank},
                                                 {QStringLiteral("fax"), blank},
                                                 {QStringLiteral("uaddr"), blank}}));
    }

    void accountFromTheCentreFillsTheLoginWindow()
    {
        // The window from init() would otherwise be counted with the one the login window opens.
        delete m_window.data();
        SimulatedCentre centre;
        SimulatedCentre::Ports ports;
        // Port 0 lets the system choose a free one; webPort() gives it after the start.
        ports.web = 0;
        QVERIFY(centre.start(ports));
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), centre.webPort());

        // Reached the way the login window reaches it, through its slot.
        QPointer<QOrvoClient_LoginWindow> login;
        {
            // Takes the boxes raised while the login window is built. It ends with this block, so
            // they do not mix with the texts checked later.
            ModalAnswerer noServerList;
            login = new QOrvoClient_LoginWindow(m_fixture.main);
        }
        // Calls the slot by name, which works whatever its access level; the result is false if no
        // such slot exists.
        QVERIFY(QMetaObject::invokeMethod(login, "slot_applySimular"));
        QCOMPARE(liveWidgets<QOrvoClient_SimulantApplyWindow>().size(), 1);
        // Held by the member, so cleanup() removes the window if a check fails before it closes.
        m_window = liveWidgets<QOrvoClient_SimulantApplyWindow>().first();
        QCOMPARE(m_window->parentWidget(), m_fixture.main);
        QVERIFY(m_window->isVisible());

        ModalAnswerer answerer;
        const QString name = QStringLiteral("王#小&明");
        fillAll(m_window, QStringLiteral("1"));
        child<QLineEdit>(m_window, "m_userNameLineEdit")->setText(name);
        child<QPushButton>(m_window, "m_applyPushButton")->click();
        QTRY_VERIFY(m_window.isNull());

        // The form asks for no login name or password, so the expected values are read from the
        // account the centre has just added.
        const CentreBook::User& opened = centre.book().users().last();
        QCOMPARE(opened.realName, name);
        // Both values go in with one arg() call, so a % in either is not taken for a marker.
        QCOMPARE(answerer.texts(),
                 QStringList{QStringLiteral("新开帐户\r\n用户名：%1\r\n密码：%2\r\n此帐户为模拟帐户请在登录界面选择模拟服务器登录")
                                 .arg(opened.loginName, opened.password)});
        QCOMPARE(child<QComboBox>(login, "m_userNameComboBox")->currentText(), opened.loginName);
        QCOMPARE(child<QLineEdit>(login, "m_passwordLineEdit")->text(), opened.password);
        QVERIFY(child<QCheckBox>(login, "m_rememberCheckBox")->isChecked());
        QString reason;
        // The centre itself accepts the pair shown to the user, so the account is usable and not
        // merely displayed.
        QVERIFY(centre.book().login(opened.loginName, opened.password, &reason) > 0);
        delete login.data();
        // The simulated centre ends with this function, so the address goes back to the server
        // that lives as long as the test object.
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_server.port());
    }

private:
    AccountWindowFixture m_fixture;
    TestHttpServer m_server;
    QPointer<QOrvoClient_SimulantApplyWindow> m_window;
};

QTEST_MAIN(TestSimulantApply)
#include "tst_simulantapply.moc"
