// The dialogs no command opens, constructed as a caller would: the price
// alarm dialog (scripts of user actions against what it hands the main
// window), the special order dialog (the sixteen values, the refusals and
// the results), the quantity dialog, and the keyboard they keep from the
// charts while shown. The main window is the real one, without links.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_OrderPutup.h"
#include "SpecialOrderDialog.h"
#include "SpecialWarnDialog.h"
#include "TestConfigFiles.h"
#include "ui_QOrvoClient_OrderPutup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Sets only the two fields the expected strings repeat: "B=beta/2/B/30" carries the code as key
// and again as a field, and the name right after the equals sign.
tMerpInfo commodity(const QString& code, const QString& name)
{
    tMerpInfo merp;
    merp.mpcode = code;
    merp.mpname = name;
    return merp;
}

// The watch a dialog hands the main window, as one line:
// "on 60 A=alpha/1/A/30 B=beta/2/B/60".
QString describe(const QMap<QString, WarnClock>& clocks, int seconds, bool on)
{
    // The period handed over as a whole comes before the list and each clock's own period ends its
    // entry, so "on 60 A=alpha/1/A/30" keeps the two apart.
    QStringList parts{on ? QStringLiteral("on") : QStringLiteral("off"), QString::number(seconds)};
    // QMap iterates in ascending key order, so the text does not depend on the order of saving.
    // The first arg() fills %1 and %2 in one pass; each later one fills the lowest number left, so
    // their order must stay fluctuation, code, seconds.
    for (auto it = clocks.cbegin(); it != clocks.cend(); ++it)
        parts << QStringLiteral("%1=%2/%3/%4/%5").arg(it.key(), it->name).arg(it->fluctuation).arg(it->code).arg(it->seconds);
    return parts.join(QLatin1Char(' '));
}

// Looks a widget up by object name and type at any depth below the parent. A renamed widget still
// compiles and shows up only here at run time. Asking for QWidget matches a widget of whatever
// class.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    // qFatal ends the whole test program instead of failing one test, which is why callers use the
    // result without checking it for null.
    if (!found)
        qFatal("no child %s", name);
    return found;
}

}

// One main window serves all the tests, while the commodities and the watch it holds are reset
// before each data row. Tests that need a different state set it themselves, before constructing
// the dialog.
class TestSpecialDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failed check here keeps Qt Test from running any test function, so the tests may rely
        // on the home, the window and the user id being there.
        QVERIFY(m_home.setUp());
        TestConfigFiles::writeLocalServerList();
        m_main = new QOrvoClient_MainWindow(nullptr);
        // The fixture owns the window and deletes it at the end. If closing it deleted it too,
        // m_main would dangle and be deleted a second time.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        // Runs the event loop until the login window exists, so that the deletion below really
        // catches it and it cannot turn up in the middle of a later test.
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        // Stands in for a login. The order dialog is expected to show this number as "1001" in its
        // User_id label.
        m_main->m_userId = 1001;
    }

    // Qt Test calls this before each data row as well as before each plain test, so no row sees
    // the commodities or the watch of the row before it.
    void init()
    {
        // The alarm scripts pick by position and expect 0 to be A, 1 to be B, 2 to be C1 and 3 to
        // be C2. Adding or renaming a commodity here shifts those numbers and breaks the count of
        // four.
        g_merpMap.clear();
        g_merpMap.insert("A", commodity("A", QStringLiteral("alpha")));
        g_merpMap.insert("B", commodity("B", QStringLiteral("beta")));
        // Two commodities of one name.
        g_merpMap.insert("C1", commodity("C1", QStringLiteral("same")));
        g_merpMap.insert("C2", commodity("C2", QStringLiteral("same")));
        // Switches off a watch an earlier row left on. Without it, the rows that hand nothing over
        // would find priceAlarmOn() still true from the last row that switched on.
        m_main->slot_startwarn({}, 0, false);
    }

    void cleanup()
    {
        // The wait runs the event loop while the answerer is alive, so a message box left by a
        // test that stopped early is gone before the dialogs are deleted.
        ModalAnswerer answerer;
        QTRY_VERIFY(liveWidgets<QMessageBox>().isEmpty());
        // Dialogs on a test's stack are destroyed by now. What can remain are those on the heap,
        // such as the order dialog that stays open after a failed result.
        qDeleteAll(liveWidgets<SpecialWarnDialog>());
        qDeleteAll(liveWidgets<SpecialOrderDialog>());
        qDeleteAll(liveWidgets<QOrvoClient_OrderPutup>());
    }

    void cleanupTestCase()
    {
        // The window goes before the home it was created in. Deleting a null pointer does nothing,
        // so this also holds when initTestCase() stopped before creating it.
        delete m_main;
        m_home.tearDown();
    }

    // Actions separated by "|": "pick N" chooses the N-th commodity,
    // "time T" and "move M" type into the period and move boxes, "save"
    // and "warn" press the buttons. Out come the watches handed over, the
    // save button's state and the message line.
    void alarmScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("saveEnabled");
        QTest::addColumn<QString>("message");
        const QString watching = QStringLiteral("正在监控，可关闭面板");
        const QString badPeriod = QStringLiteral("时间周期须为不小于1的整数秒");
        const QString badMove = QStringLiteral("价格波动须为不小于0的数字");

        QTest::newRow("save, switch on") << "pick 1|time 30|move 2|save|warn" << QStringList{"on 30 B=beta/2/B/30"}
                                         << false << watching;
        QTest::newRow("decimal move") << "pick 0|time 5|move 1.5|save|warn" << QStringList{"on 5 A=alpha/1.5/A/5"}
                                      << false << watching;
        QTest::newRow("zero move") << "pick 0|time 5|move 0|save|warn" << QStringList{"on 5 A=alpha/0/A/5"}
                                   << false << watching;
        QTest::newRow("the last period is sent, each keeps its own")
            << "pick 0|time 30|move 1|save|pick 1|time 60|move 2|save|warn"
            << QStringList{"on 60 A=alpha/1/A/30 B=beta/2/B/60"} << false << watching;
        // The second pick types no period: choosing A again has to put the saved 30 back into the
        // box, so saving with move 3 gives A=alpha/3/A/30 in place of move 1.
        QTest::newRow("a second save replaces the first; picking refills the period")
            << "pick 0|time 30|move 1|save|pick 0|move 3|save|warn" << QStringList{"on 30 A=alpha/3/A/30"} << false
            << watching;
        // The combo box shows "same" twice, so the text of the choice cannot tell the two apart.
        // Both entries survive only if the settings are kept by code.
        QTest::newRow("one name, two codes") << "pick 2|time 10|move 1|save|pick 3|move 2|save|warn"
                                             << QStringList{"on 10 C1=same/1/C1/10 C2=same/2/C2/10"} << false
                                             << watching;
        // Switching off hands over the same clocks and period again with the flag false, so the
        // main window hears of both changes.
        QTest::newRow("off enables the save button")
            << "pick 0|time 5|move 1|save|warn|warn"
            << QStringList{"on 5 A=alpha/1/A/5", "off 5 A=alpha/1/A/5"} << true << QStringLiteral("已关闭监控");
        QTest::newRow("no switching on before a save") << "warn" << QStringList() << true
                                                       << QStringLiteral("请先保存商品设置");
        // The refused save stores nothing, so the press on "warn" finds no settings and its
        // message replaces the one about the period. "1.5" fails for not being whole,
        // "99999999999" for exceeding a 32-bit int, whose limit is 2147483647.
        for (const char* period : {"", "abc", "1.5", "0", "-3", "99999999999"})
            QTest::newRow(qPrintable(QStringLiteral("period '%1' refused").arg(period)))
                << QStringLiteral("pick 0|time %1|move 1|save|warn").arg(period) << QStringList() << true
                << QStringLiteral("请先保存商品设置");
        // Stops after the save, so the refusal's own message is still there to be read.
        QTest::newRow("refused period, message") << "pick 0|time 0|move 1|save" << QStringList() << true << badPeriod;
        for (const char* move : {"", "x", "-1", "1,5", "nan", "inf"})
            QTest::newRow(qPrintable(QStringLiteral("move '%1' refused").arg(move)))
                << QStringLiteral("pick 0|time 5|move %1|save").arg(move) << QStringList() << true << badMove;
        // The refused save leaves A's settings in place and the save button enabled. The watch
        // then goes on with the button still enabled, so switching on does not disable it by
        // itself.
        QTest::newRow("a refusal keeps the saved settings")
            << "pick 0|time 5|move 1|save|pick 1|move x|save|warn" << QStringList{"on 5 A=alpha/1/A/5"} << true
            << watching;
    }

    void alarmScripts()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, sent);
        QFETCH(bool, saveEnabled);
        QFETCH(QString, message);
        SpecialWarnDialog dialog;
        dialog.show();
        // The dialog lives in the test's thread, so the lambda runs inside the click that causes
        // it and the list is complete once the last action returns.
        QStringList handed;
        connect(&dialog, &SpecialWarnDialog::signal_startwarn, this,
                [&handed](QMap<QString, WarnClock> clocks, int seconds, bool on) {
                    handed << describe(clocks, seconds, on);
                });
        auto* combo = child<QComboBox>(&dialog, "comboBox_merp");
        // Four entries show that the dialog read the map while being constructed and did not merge
        // the two commodities named "same".
        QCOMPARE(combo->count(), 4);
        for (const QString& action : script.split(QLatin1Char('|'))) {
            const QString verb = action.section(QLatin1Char(' '), 0, 0);
            // Everything after the first blank is the argument, so "move " yields an empty string
            // and clears the box, which is how the rows with '' are typed.
            const QString argument = action.section(QLatin1Char(' '), 1);
            if (verb == QLatin1String("pick")) {
                combo->setCurrentIndex(argument.toInt());
                // setCurrentIndex() does not emit textActivated, which Qt reserves for a choice
                // made by the user, so the script sends it by hand.
                emit combo->textActivated(combo->currentText());
            } else if (verb == QLatin1String("time")) {
                child<QLineEdit>(&dialog, "lineEdit_time")->setText(argument);
            } else if (verb == QLatin1String("move")) {
                child<QLineEdit>(&dialog, "lineEdit_price")->setText(argument);
            } else if (verb == QLatin1String("save")) {
                // A click on a disabled button does nothing. Scripts that save twice therefore
                // also need the button to be enabled again by the time of the second save.
                QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_save"), Qt::LeftButton);
            } else if (verb == QLatin1String("warn")) {
                QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_warn"), Qt::LeftButton);
            } else {
                // A misspelt verb fails the row here; skipped silently, it would leave a script
                // that tests less than it says.
                QFAIL(qPrintable(action));
            }
        }
        QCOMPARE(handed, sent);
        QCOMPARE(child<QPushButton>(&dialog, "pushButton_save")->isEnabled(), saveEnabled);
        QCOMPARE(child<QLabel>(&dialog, "label_message")->text(), message);
        // The main window keeps the last watch handed over.
        QCOMPARE(m_main->priceAlarmOn(), !sent.isEmpty() && sent.last().startsWith(QLatin1String("on")));
    }

    // Period 5 and move 1 are both valid, so the missing commodity is the only reason left to
    // refuse the save. The map is emptied before the dialog is constructed, and init() fills it
    // again for the next test.
    void alarmWithoutCommodities()
    {
        g_merpMap.clear();
        SpecialWarnDialog dialog;
        child<QLineEdit>(&dialog, "lineEdit_time")->setText("5");
        child<QLineEdit>(&dialog, "lineEdit_price")->setText("1");
        QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_save"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(&dialog, "label_message")->text(), QStringLiteral("没有可设置的商品"));
        QVERIFY(child<QPushButton>(&dialog, "pushButton_save")->isEnabled());
    }

    // A dialog opened while the main window watches shows it, and its
    // button switches the watch off.
    void alarmOpensWithTheMainWindowsState()
    {
        // The flag alone makes the main window count as watching, even with no clocks. It is set
        // before the dialog exists because the label and button text are checked right after
        // construction.
        m_main->slot_startwarn({}, 60, true);
        SpecialWarnDialog dialog;
        QCOMPARE(SpecialWarnDialog::instance(), &dialog);
        QCOMPARE(child<QLabel>(&dialog, "label_message")->text(), QStringLiteral("正在监控，可关闭面板"));
        auto* warn = child<QPushButton>(&dialog, "pushButton_warn");
        QCOMPARE(warn->text(), QStringLiteral("关闭提醒"));
        // Nothing in the test connects the two, so the change in priceAlarmOn() shows that the
        // dialog itself reaches the main window.
        QTest::mouseClick(warn, Qt::LeftButton);
        QVERIFY(!m_main->priceAlarmOn());
        QCOMPARE(warn->text(), QStringLiteral("打开提醒"));
    }

    // Kind, the id and price typed, the variety chosen -> the sixteen values
    // emitted, or the box that refuses the input.
    void specialOrders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("variety");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sent");
        // The values follow the signal's order: code 123, two ones, price 12.5, type 2, seven
        // ones, user id 35, one, an empty text that leaves the double space, and one.
        QTest::newRow("kind 0") << 0 << "35" << 0 << "12.5" << "123 1 1 12.5 2 1 1 1 1 1 1 1 35 1  1";
        // Kind 1 takes its code from the variety chosen, sends type 3 and passes 0 as the user id,
        // so an empty id is no reason to refuse it.
        QTest::newRow("kind 1, crude oil") << 1 << "" << 1 << "500" << "XCY 1 1 500 3 1 1 1 1 1 1 1 0 1  1";
        QTest::newRow("kind 1, copper") << 1 << "" << 0 << " 500 " << "CU 1 1 500 3 1 1 1 1 1 1 1 0 1  1";
        // Refusals are written as title/text. The slash is also how specialOrders() tells them
        // from orders, so an expected order must not contain one.
        const QString badId = QStringLiteral("下单错误/请输入正确的用户id！");
        const QString badPrice = QStringLiteral("下单错误/下单价格必须大于0！");
        // Each refused row has one bad input only, which leaves no doubt about which check opened
        // the box.
        QTest::newRow("id not a number") << 0 << "abc" << 0 << "12.5" << badId;
        QTest::newRow("no id") << 0 << "" << 0 << "12.5" << badId;
        QTest::newRow("id 0") << 0 << "0" << 0 << "12.5" << badId;
        QTest::newRow("price not a number") << 0 << "35" << 0 << "x" << badPrice;
        QTest::newRow("no price") << 1 << "" << 0 << "" << badPrice;
        QTest::newRow("price 0") << 1 << "" << 0 << "0" << badPrice;
        QTest::newRow("negative price") << 0 << "35" << 0 << "-5" << badPrice;
    }

    void specialOrders()
    {
        QFETCH(int, kind);
        QFETCH(QString, id);
        QFETCH(int, variety);
        QFETCH(QString, price);
        QFETCH(QString, sent);
        SpecialOrderDialog dialog(kind);
        // The dialog must be shown before the visibility checks, since isVisible() is false for
        // any child of a hidden window.
        dialog.show();
        QCOMPARE(child<QLabel>(&dialog, "User_id")->text(), QStringLiteral("1001"));
        QCOMPARE(child<QLabel>(&dialog, "label")->text(), QStringLiteral("用户id显示:"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_id")->isVisible(), kind == 0);
        QCOMPARE(child<QComboBox>(&dialog, "VarietyControlComboBox")->isVisible(), kind == 1);
        QStringList orders;
        connect(&dialog, &SpecialOrderDialog::signal_addOrder, this,
                [&orders](QString code, int a, double b, double price, int type, int c, double d, double e, int f,
                          int g, int h, double i, int userId, int j, QString k, int l) {
                    QStringList values{code};
                    // Numbers pass through double and come out with at most six significant
                    // digits: 12.5 stays "12.5", but 1234567 would read "1.23457e+06". Keep the
                    // prices in the rows short enough to compare exactly.
                    for (double value : {double(a), b, price, double(type), double(c), d, e, double(f), double(g),
                                         double(h), i, double(userId), double(j)})
                        values << QString::number(value);
                    values << k << QString::number(l);
                    orders << values.join(QLatin1Char(' '));
                });
        if (kind == 0)
            child<QLineEdit>(&dialog, "lineEdit_id")->setText(id);
        child<QComboBox>(&dialog, "VarietyControlComboBox")->setCurrentIndex(variety);
        child<QLineEdit>(&dialog, "lineEdit_price")->setText(price);
        // Created before the click, so it is already there for a box the click opens.
        ModalAnswerer answerer;
        QTest::mouseClick(child<QPushButton>(&dialog, "pushButton"), Qt::LeftButton);

        const bool refused = sent.contains(QLatin1Char('/'));
        if (refused) {
            QTRY_COMPARE(answerer.boxes().size(), 1);
            QCOMPARE(answerer.boxes().first().title + QLatin1Char('/') + answerer.boxes().first().text, sent);
            QVERIFY(orders.isEmpty());
        } else {
            // Comparing the whole list also fails when one click emits the order twice.
            QCOMPARE(orders, QStringList{sent});
        }
        // An accepted order leaves the dialog waiting for its result; a refused one must leave it
        // free to be corrected and sent again.
        QCOMPARE(dialog.waiting(), !refused);
        // Waiting disables the inputs, the price box among them, not its label.
        for (const char* input : {"lineEdit_id", "lineEdit_price", "pushButton", "VarietyControlComboBox"})
            QVERIFY2(child<QWidget>(&dialog, input)->isEnabled() == refused, input);
        QVERIFY(child<QLabel>(&dialog, "label_price")->isEnabled());
    }

    // While it waits the next result is its own: 100 closes it, anything
    // else leaves it open with every input enabled again.
    void specialOrderResults_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("box");
        QTest::newRow("success") << 100 << QStringLiteral("成功/操作成功");
        QTest::newRow("failure") << 7 << QStringLiteral("失败/操作失败");
        QTest::newRow("an ordinary order's success") << 1 << QStringLiteral("失败/操作失败");
    }

    void specialOrderResults()
    {
        QFETCH(int, result);
        QFETCH(QString, box);
        // The dialog may delete itself on closing, so it has to live on the heap, and the QPointer
        // turns null when that happens instead of dangling.
        QPointer<SpecialOrderDialog> dialog = new SpecialOrderDialog(1, m_main);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        child<QComboBox>(dialog, "VarietyControlComboBox")->setCurrentIndex(1);
        child<QLineEdit>(dialog, "lineEdit_price")->setText("500");
        QTest::mouseClick(child<QPushButton>(dialog, "pushButton"), Qt::LeftButton);
        QVERIFY(dialog->waiting());

        // Emitting the main window's signal takes the place of an answer from the server.
        emit m_main->signal_addOrderResult(result);
        // No event loop has run since the emit, so waiting ends at once and not when the box is
        // answered. That is what lets the dialog ignore the second result.
        QVERIFY(!dialog->waiting());
        // A second result, while its box is still open, is not its own.
        emit m_main->signal_addOrderResult(result);
        // Created only now, so that the first box stays unanswered while the second result
        // arrives.
        ModalAnswerer answerer;
        QTRY_COMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes().first().title + QLatin1Char('/') + answerer.boxes().first().text, box);
        if (result == SpecialOrderDialog::kResultSuccess) {
            QTRY_VERIFY(!dialog);
        } else {
            // Carries out pending deleteLater() calls now. A dialog that had closed by mistake
            // would already be gone at the next check instead of passing it while its deletion was
            // still queued.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(dialog && dialog->isVisible());
            for (const char* input : {"lineEdit_id", "lineEdit_price", "pushButton", "VarietyControlComboBox"})
                QVERIFY2(child<QWidget>(dialog, input)->isEnabled(), input);
        }
        // Answering the box opened no second one.
        for (QMessageBox* open : liveWidgets<QMessageBox>())
            QVERIFY(!open->isVisible());
        QCOMPARE(answerer.boxes().size(), 1);
    }

    // Results name no request, so they reach every open dialog: an idle one
    // ignores them, the waiting one answers once, and one already deleted is
    // no longer reached.
    void specialOrderIgnoresResultsWhileIdle()
    {
        // Had its connection outlived it, the results emitted below would call into a deleted
        // dialog.
        delete new SpecialOrderDialog(1, m_main);
        SpecialOrderDialog idle(0);
        idle.show();
        {
            // The block ends this answerer's life before the second half, where a new one starts
            // counting boxes from zero.
            ModalAnswerer answerer;
            emit m_main->signal_addOrderResult(SpecialOrderDialog::kResultSuccess);
            emit m_main->signal_addOrderResult(7);
            QCoreApplication::processEvents();
            // Looks for a box that is still open, while the answerer's list below would show one
            // that had already been answered.
            QVERIFY(liveWidgets<QMessageBox>().isEmpty());
            QVERIFY(idle.isVisible());
            QVERIFY(answerer.boxes().isEmpty());
        }

        SpecialOrderDialog waiting(1);
        waiting.show();
        child<QComboBox>(&waiting, "VarietyControlComboBox")->setCurrentIndex(1);
        child<QLineEdit>(&waiting, "lineEdit_price")->setText("500");
        QTest::mouseClick(child<QPushButton>(&waiting, "pushButton"), Qt::LeftButton);
        QVERIFY(waiting.waiting());
        // The same signal reaches both dialogs, and only the waiting one may react.
        emit m_main->signal_addOrderResult(7);
        QVERIFY(!waiting.waiting());
        ModalAnswerer answerer;
        QTRY_COMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes().first().text, QStringLiteral("操作失败"));
        QVERIFY(idle.isVisible() && !idle.waiting());
        // Gives a second box, wrongly opened by the idle dialog, the chance to appear before the
        // count is checked again.
        QCoreApplication::processEvents();
        QCOMPARE(answerer.boxes().size(), 1);
    }

    // setOrderInfo(maximum, value, price, name, sell) -> what the dialog
    // shows; "确定" emits the locked value once and accepts.
    void quantity_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("sell");
        QTest::addColumn<QString>("shown");
        QTest::newRow("buy") << true << 5 << 3 << 12.5 << false << "白银|12.50元|买订立数量：|0..5|3|locked";
        QTest::newRow("sell") << true << 10 << 10 << 4000.0 << true << "白银|4000.00元|卖订立数量：|0..10|10|locked";
        // 9 is cut to the maximum 5, and the price 0.126 is rounded to two decimals, 0.13.
        QTest::newRow("value above the maximum") << true << 5 << 9 << 0.126 << false
                                                 << "白银|0.13元|买订立数量：|0..5|5|locked";
        // With nothing available the range shrinks to 0..0 and the 3 asked for becomes 0.
        QTest::newRow("maximum 0") << true << 0 << 3 << 1.0 << false << "白银|1.00元|买订立数量：|0..0|0|locked";
        // The lower bound is 0 once the dialog is filled, so -2 is raised to 0.
        QTest::newRow("negative value") << true << 5 << -2 << 1.0 << true << "白银|1.00元|卖订立数量：|0..5|0|locked";
        // setOrderInfo() is not called here: the row shows the dialog as constructed, with empty
        // name and price, the range 1..101 and a box the user can edit.
        QTest::newRow("not filled") << false << 0 << 0 << 0.0 << false << "||订货数量：|1..101|1|editable";
    }

    void quantity()
    {
        QFETCH(bool, filled);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(double, price);
        QFETCH(bool, sell);
        QFETCH(QString, shown);
        QOrvoClient_OrderPutup dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("定价"));
        if (filled)
            dialog.setOrderInfo(maximum, value, price, QStringLiteral("白银"), sell);
        dialog.show();
        auto* spin = child<QSpinBox>(&dialog, "mOrdernumSpB");
        const QStringList seen{child<QLabel>(&dialog, "label_merpName")->text(),
                               child<QLabel>(&dialog, "label_merpPrice")->text(),
                               child<QLabel>(&dialog, "label")->text(),
                               QStringLiteral("%1..%2").arg(spin->minimum()).arg(spin->maximum()),
                               QString::number(spin->value()),
                               spin->isReadOnly() ? QStringLiteral("locked") : QStringLiteral("editable")};
        QCOMPARE(seen.join(QLatin1Char('|')), shown);

        // The spy starts after filling and showing, so it counts only what the click on the button
        // causes.
        QSignalSpy sent(&dialog, &QOrvoClient_OrderPutup::sentValue);
        QTest::mouseClick(child<QPushButton>(&dialog, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().first().toInt(), spin->value());
        // A QDialog's result starts as Rejected, so this value shows that the button accepted the
        // dialog and did not merely hide it.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    // The dialog is filled with a valid quantity first, so there is a value it could have sent by
    // mistake.
    void quantityCancelSendsNothing()
    {
        QOrvoClient_OrderPutup dialog;
        dialog.setOrderInfo(5, 3, 12.5, QStringLiteral("白银"), false);
        dialog.show();
        QSignalSpy sent(&dialog, &QOrvoClient_OrderPutup::sentValue);
        QTest::mouseClick(child<QPushButton>(&dialog, "Btn_Canncel"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(sent.count(), 0);
    }

    // Each dialog keeps the keyboard from the charts while it is shown.
    void keyboardWhileShown_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("price alarm") << 0;
        QTest::newRow("special order") << 1;
        QTest::newRow("quantity") << 2;
    }

    void keyboardWhileShown()
    {
        QFETCH(int, which);
        // The checks are relative to this count, because other windows may hold the keyboard
        // already.
        const int before = g_dataManager->keyboardGetterCount();
        std::unique_ptr<QDialog> dialog;
        if (which == 0)
            dialog = std::make_unique<SpecialWarnDialog>();
        else if (which == 1)
            dialog = std::make_unique<SpecialOrderDialog>(0);
        else
            dialog = std::make_unique<QOrvoClient_OrderPutup>();
        // Constructing a dialog must not take the keyboard; only showing it does.
        QCOMPARE(g_dataManager->keyboardGetterCount(), before);
        dialog->show();
        QCOMPARE(g_dataManager->keyboardGetterCount(), before + 1);
        dialog->hide();
        QCOMPARE(g_dataManager->keyboardGetterCount(), before);
        // Shown a second time so that the reset below destroys a visible dialog, which has to give
        // the keyboard back without a hide() from the caller.
        dialog->show();
        QCOMPARE(g_dataManager->keyboardGetterCount(), before + 1);
        dialog.reset();
        QCOMPARE(g_dataManager->keyboardGetterCount(), before);
    }

private:
    ClientTestHome m_home;
    // Owned by the fixture: created in initTestCase(), deleted in cleanupTestCase(), and only
    // borrowed as parent or signal source by the tests between.
    QOrvoClient_MainWindow* m_main = nullptr;
};

// Creates the QApplication before the test object, as widgets need one. The class has Q_OBJECT and
// is defined in a .cpp, so its generated meta-object code must be included after it.
QTEST_MAIN(TestSpecialDialogs)
#include "tst_specialdialogs.moc"
