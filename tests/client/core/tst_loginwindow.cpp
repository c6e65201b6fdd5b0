// The login window offscreen: its form, the order of the login checks, the
// saved users in the boxes, and the hand-off to the main window.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "ConfigFolder.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "SavedUserFile.h"
#include "TestConfigFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Writes the saved-user file as another program does: on disk only, so
// nothing in this program hears of it but the file system. "rename" is the
// whole-file write of the client's own writer, "in place" rewrites the same
// file, "anew" removes it and makes a new one; a null array removes it.
void writeAsAnotherProgram(const QString& kind, const QByteArray& bytes)
{
    const QString path = SavedUserFile::path();
    if (kind == QLatin1String("rename") && !bytes.isNull()) {
        QVERIFY(ConfigFolder::writeWhole(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("in place") && !bytes.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    } else {
        TestConfigFiles::writeUserFile(bytes);
    }
}

const tUserInfo kUserA{QStringLiteral("甲"), QStringLiteral("pa"), false, true};
const tUserInfo kUserB{QStringLiteral("乙"), QStringLiteral("pb"), true, true};
// 甲 as another client saves it after a login with "记住密码" off.
const tUserInfo kUserAForgotten{QStringLiteral("甲"), QString(), false, false};

const QList<TestConfigFiles::Entry> kServers{
    {QStringLiteral("实盘服务器"), QStringLiteral("127.0.0.1"), 9, QStringLiteral("127.0.0.1"), 19},
    {QStringLiteral("模拟服务器"), QStringLiteral("127.0.0.1"), 29, QStringLiteral("127.0.0.2"), 39},
    {QStringLiteral("空"), QStringLiteral("0.0.0.0"), 1, QString(), 0},
    {QStringLiteral("无地址"), QString(), 1, QString(), 0},
    {QStringLiteral("无报价"), QStringLiteral("127.0.0.1"), 9, QString(), 0},
};
}

class TestLoginWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        TestConfigFiles::writeServerConfig(TestConfigFiles::serverList(kServers, kServers.at(0)));
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        // The main window opens its own login window once the loop runs.
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        QCOMPARE(liveWidgets<QOrvoClient_LoginWindow>().first()->parentWidget(), m_main);
        QVERIFY(liveWidgets<QOrvoClient_LoginWindow>().first()->isVisible());
        delete liveWidgets<QOrvoClient_LoginWindow>().first();
    }

    void cleanupTestCase()
    {
        delete m_main;
        m_home.tearDown();
    }

    void init()
    {
        TestConfigFiles::writeUserFile(QByteArray());
        m_main->m_loginName.clear();
        m_main->m_isSimulate = false;
        m_window = new QOrvoClient_LoginWindow(m_main);
    }

    void cleanup()
    {
        delete m_window.data();
        for (QOrvoClient_LoginWindow* login : liveWidgets<QOrvoClient_LoginWindow>())
            delete login;
    }

    void form()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("登陆"));
        QCOMPARE(m_window->size(), QSize(418, 253));
        QCOMPARE(m_window->minimumSize(), QSize(418, 253));
        QCOMPARE(m_window->maximumSize(), QSize(418, 253));
        QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
        QVERIFY(m_window->isWindow());
        QVERIFY(m_window->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(m_window->objectName(), QStringLiteral("QOrvoClient_LoginWindow"));
        QVERIFY(!child<QLabel>(m_window, "m_titleLabel")->pixmap(Qt::ReturnByValue).isNull());
        // The title picture shows the logo on the left, no blank white box.
        const QImage title = child<QLabel>(m_window, "m_titleLabel")->pixmap(Qt::ReturnByValue).toImage();
        int white = 0;
        for (int y = 16; y < 64; ++y)
            for (int x = 20; x < 68; ++x)
                white += title.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
        QVERIFY2(white < 100, qPrintable(QString::number(white)));
        QCOMPARE(child<QLabel>(m_window, "label_3")->text(), QStringLiteral("服务器："));
        QCOMPARE(child<QLabel>(m_window, "label")->text(), QStringLiteral("用户名："));
        QCOMPARE(child<QLabel>(m_window, "label_2")->text(), QStringLiteral("密  码："));
        QCOMPARE(child<QCheckBox>(m_window, "m_rememberCheckBox")->text(), QStringLiteral("记住密码"));
        QCOMPARE(child<QCheckBox>(m_window, "m_autoLoginCheckBox")->text(), QStringLiteral("自动登录"));
        QCOMPARE(child<QPushButton>(m_window, "m_loginPushButton")->text(), QStringLiteral("    登录    "));
        QCOMPARE(child<QPushButton>(m_window, "m_applySimularPushButton")->text(), QStringLiteral("申请模拟帐户"));
        QCOMPARE(child<QLineEdit>(m_window, "m_passwordLineEdit")->echoMode(), QLineEdit::Password);
        QVERIFY(child<QComboBox>(m_window, "m_userNameComboBox")->isEditable());
        m_window->show();
        QVERIFY(!child<QPushButton>(m_window, "m_applySimularPushButton")->isVisible());
        // The login button is centred in its row.
        QPushButton* login = child<QPushButton>(m_window, "m_loginPushButton");
        QVERIFY(qAbs(login->geometry().center().x() - m_window->width() / 2) <= 2);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("reserved name") << 0 << "KRAN" << "p" << "登录错误" << "该用户仅限于分析系统";
        QTest::newRow("reserved name, any case, spaces") << 2 << " kRaN " << "" << "登录错误" << "该用户仅限于分析系统";
        QTest::newRow("no server before empty fields") << 2 << "" << "" << "登录" << "请选择正确的服务器";
        QTest::newRow("empty address") << 3 << "u" << "p" << "登录" << "请选择正确的服务器";
        QTest::newRow("no price server") << 4 << "u" << "p" << "登录" << "请选择正确的服务器";
        QTest::newRow("empty name") << 0 << "   " << "p" << "登录" << "用户名不能为空.";
        QTest::newRow("empty password") << 0 << "u" << "  " << "登录" << "密码不能为空.";
    }

    void refusals()
    {
        QFETCH(int, server);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, title);
        QFETCH(QString, text);
        child<QComboBox>(m_window, "m_serverNameComboBox")->setCurrentIndex(server);
        child<QComboBox>(m_window, "m_userNameComboBox")->setEditText(user);
        child<QLineEdit>(m_window, "m_passwordLineEdit")->setText(password);
        ModalAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(m_window, "m_loginPushButton"), Qt::LeftButton);
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes().first().title, title);
        QCOMPARE(answerer.boxes().first().text, text);
        QVERIFY(TestConfigFiles::readUserFile().isEmpty());  // nothing saved
        QVERIFY(m_main->m_loginName.isEmpty());             // no login
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window.isNull());
    }

    // A list that names no servers leaves the default entry current, and it
    // names no price server: the login is refused instead of started.
    void emptyServerListRefusesTheLogin()
    {
        TestConfigFiles::writeServerConfig(TestConfigFiles::serverList({}, kServers.at(0)));
        QOrvoClient_LoginWindow window(m_main);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        TestConfigFiles::writeServerConfig(TestConfigFiles::serverList(kServers, kServers.at(0)));
        QCOMPARE(window.currentServer().Ip, kServers.at(0).ip);
        child<QComboBox>(&window, "m_userNameComboBox")->setEditText(QStringLiteral("u"));
        child<QLineEdit>(&window, "m_passwordLineEdit")->setText(QStringLiteral("p"));
        ModalAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&window, "m_loginPushButton"), Qt::LeftButton);
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("请选择正确的服务器")});
        QVERIFY(m_main->m_loginName.isEmpty());
        QVERIFY(TestConfigFiles::readUserFile().isEmpty());
    }

    void handOff_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<bool>("simulated");
        QTest::newRow("real") << 0 << false;
        QTest::newRow("simulated") << 1 << true;
    }

    void handOff()
    {
        QFETCH(int, server);
        QFETCH(bool, simulated);
        m_main->m_isSimulate = !simulated;
        child<QComboBox>(m_window, "m_serverNameComboBox")->setCurrentIndex(server);
        child<QComboBox>(m_window, "m_userNameComboBox")->setEditText(QStringLiteral(" 李四 "));
        child<QLineEdit>(m_window, "m_passwordLineEdit")->setText(QStringLiteral(" secret "));
        QTest::mouseClick(child<QPushButton>(m_window, "m_loginPushButton"), Qt::LeftButton);
        QCOMPARE(m_main->m_isSimulate, simulated);
        QCOMPARE(m_main->m_loginName, QStringLiteral("李四"));
        // The typed password goes on even though it is not remembered.
        QCOMPARE(m_main->m_password, QStringLiteral("secret"));
        QCOMPARE(m_main->m_priceServer, kServers.at(server).priceServer);
        QCOMPARE(m_main->m_pricePort, kServers.at(server).pricePort);
        QCOMPARE(m_main->m_graphServer, kServers.at(server).ip);
        QTRY_VERIFY(m_window.isNull());  // removed without a close event

        tUserInfo active;
        QList<tUserInfo> users;
        QVERIFY(SavedUserFile::decode(TestConfigFiles::readUserFile(), active, users));
        QCOMPARE(active.useName, QStringLiteral("李四"));
        QCOMPARE(active.password, QString());
    }

    void savedUsersInTheBoxes()
    {
        delete m_window.data();
        TestConfigFiles::writeUserFile(SavedUserFile::encode(
            tUserInfo{QStringLiteral("b"), QString(), true, false},
            {tUserInfo{QStringLiteral("a"), QStringLiteral("pa"), false, true},
             tUserInfo{QStringLiteral("b"), QStringLiteral("early"), false, true},
             tUserInfo{QStringLiteral("b"), QString(), true, false}}));
        m_window = new QOrvoClient_LoginWindow(m_main);
        auto* user = child<QComboBox>(m_window, "m_userNameComboBox");
        auto* password = child<QLineEdit>(m_window, "m_passwordLineEdit");
        auto* remember = child<QCheckBox>(m_window, "m_rememberCheckBox");
        auto* autoLogin = child<QCheckBox>(m_window, "m_autoLoginCheckBox");

        // The later of two equal names is selected; auto-login on with
        // remember off shows exactly that.
        QCOMPARE(m_window->currentUserIndex(), 2);
        QCOMPARE(user->currentText(), QStringLiteral("b"));
        QVERIFY(autoLogin->isChecked());
        QVERIFY(!remember->isChecked());
        QVERIFY(password->text().isEmpty());

        // Typing fills from the first entry of that name; an unknown name clears.
        user->setEditText(QStringLiteral("a"));
        QCOMPARE(password->text(), QStringLiteral("pa"));
        QVERIFY(remember->isChecked());
        user->setEditText(QStringLiteral("b"));
        QCOMPARE(password->text(), QStringLiteral("early"));
        user->setEditText(QStringLiteral("B"));
        QVERIFY(password->text().isEmpty());
        QVERIFY(!remember->isChecked());
        QVERIFY(!autoLogin->isChecked());

        // Choosing an entry copies it into the active user.
        user->setCurrentIndex(0);
        QCOMPARE(m_window->activeUser().useName, QStringLiteral("a"));
        QCOMPARE(password->text(), QStringLiteral("pa"));

        // A click on auto-login also checks remember; unchecking remember leaves it.
        remember->setChecked(false);
        autoLogin->setChecked(false);
        QTest::mouseClick(autoLogin, Qt::LeftButton);
        QVERIFY(remember->isChecked());
        QTest::mouseClick(remember, Qt::LeftButton);
        QVERIFY(!remember->isChecked());
        QVERIFY(autoLogin->isChecked());

        // An assigned simulated account lands in the fields.
        m_window->slot_simulate(QStringLiteral("sim01"), QStringLiteral("pw"));
        QCOMPARE(user->currentText(), QStringLiteral("sim01"));
        QCOMPARE(password->text(), QStringLiteral("pw"));
        QVERIFY(remember->isChecked());
    }

    // Another client writes the file while this window shows: each write
    // shows, also a second one after a rename replaced the file the first
    // watch was on, and a login sends no password the file forgot.
    void followsAnotherProgramsWrites_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("whole-file rename") << "rename";
        QTest::newRow("in place") << "in place";
        QTest::newRow("removed and made anew") << "anew";
    }

    void followsAnotherProgramsWrites()
    {
        QFETCH(QString, kind);
        openOverTwoSavedUsers();
        auto* user = child<QComboBox>(m_window, "m_userNameComboBox");
        auto* password = child<QLineEdit>(m_window, "m_passwordLineEdit");
        auto* remember = child<QCheckBox>(m_window, "m_rememberCheckBox");
        QCOMPARE(user->currentText(), kUserA.useName);
        QCOMPARE(password->text(), kUserA.password);
        QVERIFY(remember->isChecked());

        writeAsAnotherProgram(kind, SavedUserFile::encode(kUserAForgotten, {kUserAForgotten, kUserB}));
        QTRY_COMPARE(m_window->userList(), (QList<tUserInfo>{kUserAForgotten, kUserB}));
        QCOMPARE(user->currentText(), kUserA.useName);
        QVERIFY(password->text().isEmpty());
        QVERIFY(!remember->isChecked());

        const tUserInfo c{QStringLiteral("丙"), QStringLiteral("pc"), true, true};
        const QByteArray second = SavedUserFile::encode(c, {kUserAForgotten, kUserB, c});
        writeAsAnotherProgram(kind, second);
        QTRY_COMPARE(user->count(), 3);
        // Nothing was entered here: the window shows the new active user.
        QCOMPARE(m_window->activeUser(), c);
        QCOMPARE(user->currentText(), c.useName);
        QCOMPARE(password->text(), c.password);
        user->setCurrentIndex(0);
        QVERIFY(password->text().isEmpty());

        ModalAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(m_window, "m_loginPushButton"), Qt::LeftButton);
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("密码不能为空.")});
        QCOMPARE(TestConfigFiles::readUserFile(), second);
        QVERIFY(m_main->m_loginName.isEmpty());

        // The file gone, the window shows no saved user at all.
        writeAsAnotherProgram(kind, QByteArray());
        QTRY_VERIFY(m_window->userList().isEmpty());
        QCOMPARE(user->count(), 0);
        QVERIFY(password->text().isEmpty());
    }

    // The other client's write lands just before the click, ahead of the
    // file system's news of it: the login reads the file first. A password
    // entered in this window goes and is saved; one filled from the old
    // copy is not sent, nor written back.
    void aLoginAheadOfTheNewsRevivesNoPassword_data()
    {
        QTest::addColumn<QString>("typed");  // null: nothing typed
        QTest::addColumn<QString>("saved");  // what the file then holds for 甲; null: the login is refused
        QTest::newRow("nothing typed") << QString() << QString();
        QTest::newRow("the same password typed") << "pa" << "pa";
        QTest::newRow("another password typed") << "new" << "new";
    }

    void aLoginAheadOfTheNewsRevivesNoPassword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        openOverTwoSavedUsers();
        auto* password = child<QLineEdit>(m_window, "m_passwordLineEdit");
        QCOMPARE(password->text(), kUserA.password);
        if (!typed.isNull()) {
            password->selectAll();
            QTest::keyClicks(password, typed);
        }
        const QByteArray forgotten = SavedUserFile::encode(kUserAForgotten, {kUserAForgotten, kUserB});
        writeAsAnotherProgram(QStringLiteral("rename"), forgotten);
        ModalAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(m_window, "m_loginPushButton"), Qt::LeftButton);
        if (saved.isNull()) {
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("密码不能为空.")});
            QVERIFY(password->text().isEmpty());
            QCOMPARE(TestConfigFiles::readUserFile(), forgotten);
            QVERIFY(m_main->m_loginName.isEmpty());
            return;
        }
        QVERIFY(answerer.texts().isEmpty());
        QCOMPARE(m_main->m_loginName, kUserA.useName);
        QCOMPARE(m_main->m_password, saved);
        tUserInfo active;
        QList<tUserInfo> users;
        QVERIFY(SavedUserFile::load(active, users));
        // The choices shown when it was typed ("记住密码" on) go with it.
        const tUserInfo entered{kUserA.useName, saved, false, true};
        QCOMPARE(active, entered);
        QCOMPARE(users, (QList<tUserInfo>{entered, kUserB}));
    }

    void closingQuits()
    {
        QTimer::singleShot(0, m_window.data(), [this] { m_window->close(); });
        QTimer fallback;
        fallback.setSingleShot(true);
        connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        fallback.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QTRY_VERIFY(m_window.isNull());
    }

private:
    // A new window, shown, over a file that holds 甲 (active, password
    // remembered) and 乙.
    void openOverTwoSavedUsers()
    {
        delete m_window.data();
        TestConfigFiles::writeUserFile(SavedUserFile::encode(kUserA, {kUserA, kUserB}));
        m_window = new QOrvoClient_LoginWindow(m_main);
        m_window->show();
    }

    ClientTestHome m_home;
    QOrvoClient_MainWindow* m_main = nullptr;
    QPointer<QOrvoClient_LoginWindow> m_window;
};

QTEST_MAIN(TestLoginWindow)
#include "tst_loginwindow.moc"
