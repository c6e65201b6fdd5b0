// The bank window offscreen: each channel's gateway page with its check
// values (computed here apart from the client's code), the amounts it
// takes, its refusals, and the tool bar commands that open it.
#include "AccountCommands.h"
#include "AccountWindowFixture.h"
#include "CentreHosts.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "QOrvoClient_SignupBank.h"
#include "SimulatedCentre.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextCodec>

namespace {
// Finds a widget by object name at any depth. A name or type that does not match gives null, which
// callers dereference unchecked, so names here must follow the form.
template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Receives what the window hands to the user's web browser.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    // In the order opened. Tests expect exactly one entry per accepted click, so it has to be
    // cleared before each of them.
    QList<QUrl> opened;
public slots:
    // setUrlHandler() is given this slot's name as text and calls it through the meta-object.
    // Renaming it alone still compiles, but pages would no longer arrive here.
    void open(const QUrl& url) { opened << url; }
};

// The query's keys and values in order, the values read as GBK bytes.
QList<QPair<QString, QString>> gbkQuery(const QUrl& url)
{
    QList<QPair<QString, QString>> items;
    // FullyEncoded keeps the percent escapes, so an & inside a value is still %26 and the split
    // cuts only between items.
    for (const QByteArray& item : url.query(QUrl::FullyEncoded).toLatin1().split('&')) {
        const int equals = item.indexOf('=');
        // Cut at the first '=', then unescaped to bytes before the GBK decoding: %D5%C5 becomes
        // the bytes D5 C5, which are 张. Letting QUrl decode the value would read those bytes as
        // UTF-8 and lose the character.
        items.append({QString::fromLatin1(item.left(equals)),
                      QTextCodec::codecForName("GBK")->toUnicode(QByteArray::fromPercentEncoding(item.mid(equals + 1)))});
    }
    return items;
}

// Keeps order and repeats, so comparing the result with a fixed list catches a missing, extra or
// moved parameter.
QStringList keysOf(const QList<QPair<QString, QString>>& items)
{
    QStringList keys;
    for (const auto& item : items)
        keys << item.first;
    return keys;
}

// Returns the first match. A missing key gives a null string, which compares equal to an empty
// one, so presence has to be checked through keysOf().
QString valueOf(const QList<QPair<QString, QString>>& items, const char* key)
{
    for (const auto& item : items) {
        if (item.first == QLatin1String(key))
            return item.second;
    }
    return QString();
}
}

// The tests press the window's buttons and read what comes out on two sides: URLs caught by
// m_browser and message boxes caught by a ModalAnswerer. A click that is accepted opens one page
// and the window goes; a refused click shows one box, opens nothing and leaves the window in
// place.
class TestSignupBank : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A Chinese locale must not change how amounts are read.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QVERIFY(m_fixture.setUp());
        // The handler holds for the whole process: from here on, http addresses opened through
        // QDesktopServices go to m_browser. It has to be unset before m_browser is destroyed with
        // the test object.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        m_fixture.tearDown();
    }

    void init()
    {
        // The main window is shared by all tests, and they change its login name, simulated flag
        // and state.
        m_fixture.resetUser();
        m_browser.opened.clear();
        m_window = new QOrvoClient_SignupBank(m_fixture.main);
        m_window->showCentered();
    }

    // Most accepted clicks have already deleted the window; the pointer is then null and nothing
    // happens.
    void cleanup() { delete m_window.data(); }

    void form()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("出入金申请"));
        QCOMPARE(m_window->size(), QSize(228, 385));
        // The maximum equals the current size, so the window cannot be enlarged.
        QCOMPARE(m_window->maximumSize(), QSize(228, 385));
        QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(child<QLineEdit>(m_window, "m_moneyLineEdit")->text(), QStringLiteral("0.00"));
        QCOMPARE(child<QLineEdit>(m_window, "m_moneyLineEdit_2")->text(), QStringLiteral("0.00"));
        auto* banks = child<QComboBox>(m_window, "m_bankTypeComboBox");
        QCOMPARE(banks->count(), 3);
        QCOMPARE(banks->currentText(), QStringLiteral("中国建设银行"));
        QCOMPARE(child<QComboBox>(m_window, "m_bankTypeComboBox_2")->currentText(), QStringLiteral("中国农业银行"));
        // This tells something only because init() has shown the window: in a window not yet
        // shown, isVisible() is false for every button.
        QVERIFY(!child<QPushButton>(m_window, "m_signUpPushButton")->isVisible());
        QVERIFY(!child<QPushButton>(m_window, "m_endAgreementPushButton")->isVisible());
        for (const char* name : {"m_inputMoneyPushButton", "m_outputMoneyPushButton", "m_inputMoneyPushButton_2",
                                 "m_outputMoneyPushButton_2", "m_signUpPushButton_2", "m_endAgreementPushButton_2"})
            QVERIFY(child<QPushButton>(m_window, name)->isVisible());
    }

    void pages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("letter");
        QTest::newRow("channel 1 deposit") << "m_inputMoneyPushButton" << "/Paiement.aspx" << "I";
        QTest::newRow("channel 1 withdrawal") << "m_outputMoneyPushButton" << "/Paiement.aspx" << "O";
        QTest::newRow("channel 2 deposit") << "m_inputMoneyPushButton_2" << "/OrderApply.aspx" << "I";
        QTest::newRow("channel 2 withdrawal") << "m_outputMoneyPushButton_2" << "/OrderApply.aspx" << "O";
        QTest::newRow("sign up") << "m_signUpPushButton_2" << "/SignUpReq.aspx" << "";
        QTest::newRow("sign off") << "m_endAgreementPushButton_2" << "/SignOffReq.aspx" << "";
    }

    void pages()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(QString, letter);
        // A name with Chinese characters and URL delimiters: its GBK bytes are hashed and sent.
        const QString name = QStringLiteral("张三&1=#");
        m_fixture.main->m_loginName = name;
        // Moves away from the default bank, so the ICBC code expected below proves that the
        // selection is used.
        child<QComboBox>(m_window, "m_bankTypeComboBox")->setCurrentIndex(1);
        // The two channels get different amounts, so a button that read the other channel's field
        // would show. Both also need padding: 100 goes out as 100.00 and 12.5 as 12.50.
        child<QLineEdit>(m_window, "m_moneyLineEdit")->setText(QStringLiteral("100"));
        child<QLineEdit>(m_window, "m_moneyLineEdit_2")->setText(QStringLiteral("12.5"));
        // The page carries the time of the click, which the test cannot know exactly, so it is
        // bracketed by the times just before and after.
        const QDateTime before = QDateTime::currentDateTime();
        child<QPushButton>(m_window, button.toLatin1().constData())->click();
        const QDateTime after = QDateTime::currentDateTime();
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(m_browser.opened.size(), 1);
        const QUrl url = m_browser.opened.first();
        QCOMPARE(url.path(), path);
        const auto items = gbkQuery(url);
        // Compares times as text, which works because the formats are fixed-width digits from year
        // down. The length check comes first, since text order means nothing between different
        // lengths. With a click between 09:14:59 and 09:15:01, the minute format accepts both 0914
        // and 0915.
        const auto within = [&](const QString& time, const QString& format) {
            return time.size() == format.size() && time >= before.toString(format) && time <= after.toString(format);
        };
        const auto mac = &AccountWindowFixture::gbkDigest;
        if (path == QLatin1String("/Paiement.aspx")) {
            QCOMPARE(url.host(), QString::fromUtf8(CentreHosts::kBankHostPayment));
            QCOMPARE(url.port(), 8088);
            // Compared as a list, so the order of the parameters counts as well as their names.
            QCOMPARE(keysOf(items), QString("macs tradeTmac tradeT mkt bktype lgid amount type").split(' '));
            const QString tradeTime = valueOf(items, "tradeT");
            QVERIFY(within(tradeTime, QStringLiteral("yyyyMMddHHmm")));
            // One digest covers market, bank, name, amount and letter joined without separators.
            // For a deposit the hashed text is KMICBC张三&1=#100.00I, using the padded amount and
            // the name before any URL escaping.
            QCOMPARE(valueOf(items, "macs"), mac(QStringLiteral("KMICBC") + name + QStringLiteral("100.00") + letter));
            // The time is not part of macs but has a digest of its own, taken over exactly the
            // twelve digits sent.
            QCOMPARE(valueOf(items, "tradeTmac"), mac(tradeTime));
            QCOMPARE(valueOf(items, "mkt"), QStringLiteral("KM"));
            QCOMPARE(valueOf(items, "bktype"), QStringLiteral("ICBC"));
            QCOMPARE(valueOf(items, "lgid"), name);
            QCOMPARE(valueOf(items, "amount"), QStringLiteral("100.00"));
            QCOMPARE(valueOf(items, "type"), letter);
        } else {
            QCOMPARE(url.host(), QString::fromUtf8(CentreHosts::kBankHostOrder));
            QCOMPARE(url.port(), 8098);
            const QString time = valueOf(items, "rTime");
            // These pages send seconds too, fourteen digits against the twelve of the other
            // channel.
            QVERIFY(within(time, QStringLiteral("yyyyMMddHHmmss")));
            QCOMPARE(valueOf(items, "lgId"), name);
            if (path == QLatin1String("/OrderApply.aspx")) {
                QCOMPARE(keysOf(items), QString("rtmac lgmac otypemac oamountmac rTime orderType lgId oamount").split(' '));
                // This page has a separate digest for each field and carries only its first 16
                // characters.
                QCOMPARE(valueOf(items, "rtmac"), mac(time).left(16));
                QCOMPARE(valueOf(items, "lgmac"), mac(name).left(16));
                QCOMPARE(valueOf(items, "otypemac"), mac(letter).left(16));
                // Hashed as sent, 12.50, not as typed, 12.5.
                QCOMPARE(valueOf(items, "oamountmac"), mac(QStringLiteral("12.50")).left(16));
                QCOMPARE(valueOf(items, "orderType"), letter);
                QCOMPARE(valueOf(items, "oamount"), QStringLiteral("12.50"));
            } else {
                // Sign up and sign off send no amount or letter, and their two digests go out
                // whole, not cut to 16 characters as on the order page.
                QCOMPARE(keysOf(items), QString("lgId lgmac rTime rtmac").split(' '));
                QCOMPARE(valueOf(items, "lgmac"), mac(name));
                QCOMPARE(valueOf(items, "rtmac"), mac(time));
            }
        }
        // The simulated centre's gateway finds the same check values.
        QVERIFY(QString::fromUtf8(SimulatedCentre::gatewayPage(url).body).contains(QStringLiteral("申请已受理")));
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");  // empty: refused
        QTest::newRow("whole") << "1000" << "1000.00";
        QTest::newRow("decimals") << "12.34" << "12.34";
        QTest::newRow("one decimal") << "0.5" << "0.50";
        QTest::newRow("group separator") << "1,000.00" << "";
        QTest::newRow("zero") << "0" << "";
        // This is the text a new window starts with, so pressing a button without typing an amount
        // is refused.
        QTest::newRow("initial zero") << "0.00" << "";
        QTest::newRow("negative") << "-5" << "";
        // More than two decimals is refused, not rounded to 1.23.
        QTest::newRow("three decimals") << "1.234" << "";
        QTest::newRow("not a number") << "abc" << "";
        QTest::newRow("empty") << "" << "";
    }

    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // Runs each amount through both channels' deposit buttons. Every pass needs its own
        // window, because an accepted amount makes the window delete itself; the one from init()
        // stays unused until cleanup().
        for (const char* field : {"m_moneyLineEdit", "m_moneyLineEdit_2"}) {
            QPointer<QOrvoClient_SignupBank> window = new QOrvoClient_SignupBank(m_fixture.main);
            window->showCentered();
            // Without this the second pass would also count the page opened by the first.
            m_browser.opened.clear();
            ModalAnswerer answerer;
            child<QLineEdit>(window, field)->setText(typed);
            // Wrapping the literal in QLatin1String makes == compare the characters; two plain
            // char pointers would be compared by address.
            const char* button = field == QLatin1String("m_moneyLineEdit") ? "m_inputMoneyPushButton"
                                                                           : "m_inputMoneyPushButton_2";
            child<QPushButton>(window, button)->click();
            if (sent.isEmpty()) {
                QCOMPARE(answerer.texts(), QStringList{QStringLiteral("请输入正确的金额！")});
                QCOMPARE(answerer.boxes().first().title, QStringLiteral("出入金申请"));
                QVERIFY(m_browser.opened.isEmpty());
                QVERIFY(!window.isNull());
                // A refused window stays open and no member holds it, so it is deleted here before
                // the next pass.
                delete window.data();
            } else {
                QVERIFY(answerer.texts().isEmpty());
                QTRY_VERIFY(window.isNull());
                QCOMPARE(m_browser.opened.size(), 1);
                const auto items = gbkQuery(m_browser.opened.first());
                // The channels name the amount differently: amount for the first, oamount for the
                // second.
                QCOMPARE(valueOf(items, field == QLatin1String("m_moneyLineEdit") ? "amount" : "oamount"), sent);
            }
        }
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("simulated");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");  // empty: the page opens
        const QString simulatedText = QStringLiteral("模拟帐户不能出入金！");
        const QString stateText = QStringLiteral("账户禁止出入金，请联系代理商！");
        for (const char* button : {"m_inputMoneyPushButton", "m_outputMoneyPushButton", "m_inputMoneyPushButton_2",
                                   "m_outputMoneyPushButton_2", "m_signUpPushButton_2", "m_endAgreementPushButton_2"}) {
            // Channel 1 buttons are the ones without the _2 suffix.
            const bool channel1 = !QByteArray(button).endsWith("_2");
            QTest::addRow("simulated %s", button) << true << 0 << button << simulatedText;
            // State 4 bars only channel 1, so two of these six rows expect the refusal and the
            // four _2 rows expect a page. A simulated account is refused on all six buttons, sign
            // up and sign off included.
            QTest::addRow("state 4 %s", button) << false << 4 << button << (channel1 ? stateText : QString());
        }
    }

    void refusals()
    {
        QFETCH(bool, simulated);
        QFETCH(int, state);
        QFETCH(QString, button);
        QFETCH(QString, text);
        // Set after init() has built the window, so this also requires the window to read the
        // account at the click and not keep what it saw when it was created.
        m_fixture.main->m_isSimulate = simulated;
        m_fixture.main->m_userInfo.state = state;
        // Valid amounts in both fields, so a refusal can come only from the account.
        child<QLineEdit>(m_window, "m_moneyLineEdit")->setText(QStringLiteral("10"));
        child<QLineEdit>(m_window, "m_moneyLineEdit_2")->setText(QStringLiteral("10"));
        ModalAnswerer answerer;
        child<QPushButton>(m_window, button.toLatin1().constData())->click();
        if (text.isEmpty()) {
            QTRY_VERIFY(m_window.isNull());
            QCOMPARE(m_browser.opened.size(), 1);
        } else {
            QCOMPARE(answerer.texts(), QStringList{text});
            QCOMPARE(answerer.boxes().first().title, QStringLiteral("系统错误"));
            QVERIFY(m_browser.opened.isEmpty());
            QVERIFY(!m_window.isNull());
        }
    }

    // A desktop without a web browser opens no page: the window tells the
    // user the page's address and goes only once that box is answered.
    void aDesktopWithoutABrowserIsTold()
    {
        child<QLineEdit>(m_window, "m_moneyLineEdit_2")->setText(QStringLiteral("10"));
        // With no handler registered, QDesktopServices turns to the platform to open the address.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // No ModalAnswerer here: the click has to return with the box still open, so that the test
        // can look at it.
        child<QPushButton>(m_window, "m_inputMoneyPushButton_2")->click();
        // Put back before the first check, because a failing check leaves the function at once and
        // later tests would then run without the handler.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
        // Carries out any deletion already pending. Otherwise a window that had closed too early
        // would still exist here and the next check would pass wrongly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window.isNull());
        QVERIFY(m_browser.opened.isEmpty());
        const QList<QMessageBox*> boxes = m_window->findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first()->isVisible());
        const QString text = boxes.first()->text();
        // The address is what follows the first line break in the box's text.
        const QString address = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
        QCOMPARE(QUrl(address).path(), QStringLiteral("/OrderApply.aspx"));
        QCOMPARE(QUrl(address).host(), QString::fromUtf8(CentreHosts::kBankHostOrder));
        boxes.first()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(m_window.isNull());
    }

    void toolBarCommands()
    {
        // The counts of live windows below must not include the one init() made.
        delete m_window.data();
        ModalAnswerer answerer;
        m_fixture.main->m_isSimulate = true;
        AccountCommands::openBankWindow();
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("模拟帐户不能出入金！")});
        QVERIFY(liveWidgets<QOrvoClient_SignupBank>().isEmpty());

        m_fixture.main->m_isSimulate = false;
        // Both commands return while their windows are open; if the first one blocked, the second
        // window could not be live beside it.
        AccountCommands::openBankWindow();
        AccountCommands::openChangePassword();
        QCOMPARE(liveWidgets<QOrvoClient_SignupBank>().size(), 1);
        QCOMPARE(liveWidgets<QOrvoClient_ChangePasswordWindow>().size(), 1);
        // The list takes both pointers before the loop starts, so deleting a window inside it does
        // not disturb the iteration. The casts give the two classes the common element type the
        // list needs.
        for (QWidget* window : {static_cast<QWidget*>(liveWidgets<QOrvoClient_SignupBank>().first()),
                                static_cast<QWidget*>(liveWidgets<QOrvoClient_ChangePasswordWindow>().first())}) {
            QCOMPARE(window->parentWidget(), m_fixture.main);
            QVERIFY(window->isVisible());
            // Centred by whole-pixel halves.
            QVERIFY((window->geometry().center() - m_fixture.main->geometry().center()).manhattanLength() <= 3);
            // m_window does not hold these windows, so cleanup() would not remove them.
            delete window;
        }
    }

private:
    AccountWindowFixture m_fixture;
    // Outlives each single test, unlike the window, so init() empties it.
    BrowserStandIn m_browser;
    QPointer<QOrvoClient_SignupBank> m_window;
};

QTEST_MAIN(TestSignupBank)
#include "tst_signupbank.moc"
