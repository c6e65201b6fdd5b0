// The saved-user file: its exact bytes, updates of a saved user, garbage
// files, and the folder, atomic write and permissions of a fresh machine.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "GbkText.h"
#include "FileSizeLimit.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "SavedUserFile.h"
#include "TestConfigFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemModel>
#include <QDir>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {
// XOR with a fixed byte undoes itself, so the same function also masks the text that the cases
// below write to the file.
QByteArray unmask(QByteArray bytes)
{
    for (char& byte : bytes)
        byte = char(byte ^ 0x5D);
    return bytes;
}

// Finds the window's input fields by object name. The window owns them, so a Form must not be used
// after its window is gone.
struct Form
{
    explicit Form(QOrvoClient_LoginWindow* window)
        : user(window->findChild<QComboBox*>(QStringLiteral("m_userNameComboBox")))
        , password(window->findChild<QLineEdit*>(QStringLiteral("m_passwordLineEdit")))
        , remember(window->findChild<QCheckBox*>(QStringLiteral("m_rememberCheckBox")))
        , autoLogin(window->findChild<QCheckBox*>(QStringLiteral("m_autoLoginCheckBox")))
    {
    }
    QComboBox* user;
    QLineEdit* password;
    QCheckBox* remember;
    QCheckBox* autoLogin;
};
}

// Drives the real login window over a temporary home folder and compares the bytes in the file, or
// what a second window makes of them.
class TestSavedUserFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_home.setUp()); }
    void cleanupTestCase() { m_home.tearDown(); }

    // A fresh machine for every case: no configuration folder at all.
    void init() { QVERIFY(m_home.renewDataFolder()); }

    void roundTripIsByteExact()
    {
        const QString configDir = m_home.path() + QStringLiteral("/TevClient/kelmar/Config");
        // Makes sure that the folder found later was made by saving and not by the set-up.
        QVERIFY(!QDir(configDir).exists());
        ModalAnswerer answerer;  // the missing server list
        {
            auto window = std::make_unique<QOrvoClient_LoginWindow>(nullptr);
            Form form(window.get());
            // The spaces around name and password are there on purpose: the file and the next
            // window must show both without them.
            form.user->setEditText(QStringLiteral("  张三 "));
            form.password->setText(QStringLiteral(" pw1 "));
            form.remember->setChecked(true);
            form.autoLogin->setChecked(true);
            // The window goes away at the end of this block, so what the second one shows can only
            // have come from the file.
            QVERIFY(window->saveUserFile());
        }
        // The missing folder was made, and the file is its owner's alone.
        const QString path = configDir + QStringLiteral("/User.dat");
        QVERIFY(QFileInfo::exists(path));
        // Neither the group nor others may read the file, as it holds a password.
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOwner);

        const QByteArray name = Gbk::fromUnicode(QStringLiteral("张三"));
        // Fixes the GBK bytes by hand, so that an error in the conversion cannot hide by being in
        // both the file and the expected text.
        QCOMPARE(name, QByteArray("\xd5\xc5\xc8\xfd"));
        // The keys come in alphabetical order, spelled as the format has them, "remberpassword"
        // and "useName" included. Correcting the spelling here would only break the comparison.
        const QByteArray user = "{\"autoLogin\":true,\"password\":\"pw1\",\"remberpassword\":true,\"useName\":\"" + name + "\"}";
        // The active user is written out in full a second time, not as a reference into the list.
        const QByteArray expected = "{\"ActUser\":" + user + ",\"UserList\":[" + user + "]}\n";
        QCOMPARE(unmask(TestConfigFiles::readUserFile()), expected);

        // A new window shows the saved user.
        auto window = std::make_unique<QOrvoClient_LoginWindow>(nullptr);
        Form form(window.get());
        QCOMPARE(window->userList().size(), 1);
        QCOMPARE(window->activeUser().useName, QStringLiteral("张三"));
        QCOMPARE(form.user->currentText(), QStringLiteral("张三"));
        QCOMPARE(form.password->text(), QStringLiteral("pw1"));
        QVERIFY(form.remember->isChecked());
        QVERIFY(form.autoLogin->isChecked());

        // Saving the same name again updates that entry in place.
        form.remember->setChecked(false);
        form.autoLogin->setChecked(false);
        // With the remember box cleared, the typed password must not reach the file: the expected
        // entry has an empty one.
        form.password->setText(QStringLiteral("other"));
        QVERIFY(window->saveUserFile());
        const QByteArray forgotten = "{\"autoLogin\":false,\"password\":\"\",\"remberpassword\":false,\"useName\":\"" + name + "\"}";
        QCOMPARE(unmask(TestConfigFiles::readUserFile()),
                 "{\"ActUser\":" + forgotten + ",\"UserList\":[" + forgotten + "]}\n");
        // The name was already in the box, so saving it again must not add a second line.
        QCOMPARE(form.user->count(), 1);
    }

    void secondUserIsAppended()
    {
        ModalAnswerer answerer;
        // "a" and "A" are two users, as names are compared with their case. Together with "b" that
        // makes three.
        TestConfigFiles::writeUserFile(SavedUserFile::encode(
            tUserInfo{QStringLiteral("a"), QStringLiteral("1"), false, true},
            {tUserInfo{QStringLiteral("a"), QStringLiteral("1"), false, true},
             tUserInfo{QStringLiteral("A"), QString(), false, false}}));
        auto window = std::make_unique<QOrvoClient_LoginWindow>(nullptr);
        Form form(window.get());
        form.user->setEditText(QStringLiteral("b"));
        form.password->setText(QStringLiteral("2"));
        QVERIFY(window->saveUserFile());
        QList<tUserInfo> users;
        tUserInfo active;
        QVERIFY(SavedUserFile::decode(TestConfigFiles::readUserFile(), active, users));
        QCOMPARE(users.size(), 3);
        QCOMPARE(users.at(2).useName, QStringLiteral("b"));
        // The file's active user "a" is remembered, and the case does not touch the box; "b" must
        // still be saved without a password.
        QCOMPARE(users.at(2).password, QString());  // not remembered
        QCOMPARE(active.useName, QStringLiteral("b"));
        QCOMPARE(form.user->count(), 3);
        // The completer has a model of its own to keep in step, so the new name must arrive there
        // as well as in the box.
        QCOMPARE(form.user->completer()->model()->rowCount(), 3);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray("");
        // The length is given because the bytes contain a NUL, at which a plain C string would
        // end.
        QTest::newRow("garbage") << QByteArray("\x01\xfe\x5d\x00\x7f garbage \xff\xff", 16);
        QTest::newRow("not an object") << unmask("[1,2,3]\n");
        // Brackets nested 100000 deep must be refused by the parser; following them by recursion
        // could use up the stack.
        QTest::newRow("deep nesting") << unmask(QByteArray(100000, '['));
        // The text ends at the first NUL, so the proper object behind it is not seen and the file
        // counts as unreadable.
        QTest::newRow("NUL first") << unmask(QByteArray("\0{\"ActUser\":{}}", 15));
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        ModalAnswerer answerer;
        TestConfigFiles::writeUserFile(bytes);
        auto window = std::make_unique<QOrvoClient_LoginWindow>(nullptr);
        // Besides the false result, no user and no password may be left over from a half-read
        // file.
        QVERIFY(!window->loadUserFile());
        QVERIFY(window->userList().isEmpty());
        QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("m_passwordLineEdit"))->text().isEmpty());
    }

    void decodeRules()
    {
        // Text after the first NUL is ignored, comments are accepted, wrong
        // types read as empty; an ActUser without a list gives no users.
        const QByteArray text = "/* saved */ {\"ActUser\":{\"useName\":\"x\",\"password\":7,\"autoLogin\":1,"
                                "\"remberpassword\":true},\"UserList\":{}}\n";
        tUserInfo active;
        // Starts with an old entry to show that decode() empties the list even when the file
        // brings no users.
        QList<tUserInfo> users{tUserInfo{QStringLiteral("old"), QString(), false, false}};
        QVERIFY(SavedUserFile::decode(unmask(text + QByteArray("\0junk", 5)), active, users));
        QCOMPARE(active.useName, QStringLiteral("x"));
        // The file has the number 7 here. It is not turned into the text "7", just as the 1 given
        // for autoLogin is not taken as true.
        QCOMPARE(active.password, QString());
        QVERIFY(!active.autoLogin);
        QVERIFY(active.remberpassword);
        QVERIFY(users.isEmpty());
    }

    void unwritableFileStopsTheLogin()
    {
        ModalAnswerer answerer;
        // A folder where the file should be: it cannot be written.
        QVERIFY(QDir().mkpath(TestConfigFiles::configDir() + QStringLiteral("/User.dat")));
        auto window = std::make_unique<QOrvoClient_LoginWindow>(nullptr);
        Form form(window.get());
        form.user->setEditText(QStringLiteral("u"));
        form.password->setText(QStringLiteral("p"));
        // The failure has to reach the caller as false, while the entry has already been added to
        // the window's list.
        QVERIFY(!window->saveUserFile());
        QCOMPARE(window->userList().size(), 1);  // kept in memory
    }

    // A write cut short (a full disk) leaves the saved file as it was.
    void shortWriteKeepsTheOldFile()
    {
        ModalAnswerer answerer;
        auto window = std::make_unique<QOrvoClient_LoginWindow>(nullptr);
        Form form(window.get());
        form.user->setEditText(QStringLiteral("u"));
        form.password->setText(QStringLiteral("p"));
        form.remember->setChecked(true);
        QVERIFY(window->saveUserFile());
        // The bytes of a good save, against which the file is compared after the failed one.
        const QByteArray before = TestConfigFiles::readUserFile();

        // The name is written twice, under ActUser and in the list, so the new file needs over
        // 4000 bytes, far more than the old size plus 16.
        form.user->setEditText(QString(2000, QLatin1Char('x')));
        {
            // The limit holds only inside this block and is gone before the file is read back.
            FileSizeLimit limit(before.size() + 16);
            QVERIFY(!window->saveUserFile());
        }
        QCOMPARE(TestConfigFiles::readUserFile(), before);
    }

private:
    // Shared by all cases. The home is set up once, and init() gives each case a new data folder
    // in it.
    ClientTestHome m_home;
};

// The windows and input fields need a full application object, which this macro creates.
QTEST_MAIN(TestSavedUserFile)
#include "tst_saveduserfile.moc"
