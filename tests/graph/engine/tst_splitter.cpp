// The pane splitter: show, hide, drag and resize within the panes' limits,
// and the mouse driving a drag.
#include "TEVCLIENT_SpliterHelper.h"

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

namespace {
// The chart's three panes: price, volume, indicator.
const QList<int> kMinimums{80, 120, 120};
// The first pane's ceiling is far above any height used here, so it can always take spare room,
// while the other two must stay between 120 and 200. The expected positions below follow from this
// difference.
const QList<int> kMaximums{16777215, 200, 200};

// A synthetic mouse event sent straight to the owner.
void sendMouse(QWidget* owner, QEvent::Type type, const QPoint& point, Qt::MouseButtons buttons)
{
    // A move reports no button of its own; the buttons held during it travel in the separate
    // buttons argument. For a release the caller passes NoButton there, because the button is
    // already up.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, owner->mapToGlobal(point), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, without the event queue, so a test can check the splitter on the
    // next line.
    QApplication::sendEvent(owner, &event);
}

// The y of the separator below each pane. Hidden panes are listed too, with the position they last
// had, which is why the numbers expected below need not rise from pane to pane.
QList<int> positions(const TEVCLIENT_SpliterHelper& splitter)
{
    QList<int> result;
    for (int i = 0; i < splitter.itemCount(); ++i)
        result << splitter.getY(i);
    return result;
}
}

// The tests lay panes out on an owner widget and compare separator positions, visibility and the
// number of update signals. Most cases are rows of the commands table; the slots after it cover
// return values, rectangles and real mouse events.
class TestSplitter : public QObject
{
    Q_OBJECT
private slots:
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }

    // Each step is "hide i", "show i", "drag i c", "resize old new" or
    // "sizes a b c", on an owner 500 pixels high whose panes start at 80,
    // 200 and 320.
    void commands_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<int>("updates");
        const QList<bool> all{true, true, true};
        const QList<bool> priceOnly{true, false, false};
        const QList<bool> noIndicator{true, true, false};
        QTest::newRow("fresh") << QStringList() << QList<int>{80, 200, 320} << all << 0;
        // 80 + 120 + 120 = 320: pane 0 ends where the last pane ended, and panes 1 and 2 keep
        // their old 200 and 320. Each hide signals once.
        QTest::newRow("hidden panes give their room to the price pane")
            << QStringList{"hide 1", "hide 2"} << QList<int>{320, 200, 320} << priceOnly << 2;
        QTest::newRow("growing grows the price pane by the whole difference")
            << QStringList{"hide 1", "hide 2", "resize 500 700"} << QList<int>{520, 200, 320} << priceOnly << 3;
        // The layout ends at 500, so the 120 for pane 2 leaves 380 to pane 0. Pane 1 is still
        // hidden and keeps 200. All four steps signal.
        QTest::newRow("showing in a full window takes the minimum from the price pane")
            << QStringList{"hide 1", "hide 2", "resize -1 500", "show 2"} << QList<int>{380, 200, 500}
            << QList<bool>{true, false, true} << 4;
        // Hiding pane 2 first gives 200 and 320. Of the 250 to be removed, pane 0 can give 120
        // before it reaches 80, and pane 1 is already at its minimum, so the layout stops at 200
        // although the window is shorter still.
        QTest::newRow("shrinking takes from the panes in order down to their minimums")
            << QStringList{"hide 2", "resize 500 250"} << QList<int>{80, 200, 320} << noIndicator << 2;
        // Pane 1 ends at 320 and needs 120, so separator 0 stops at 200 instead of 300. Only the
        // hide is counted: calling drag directly sends no signal.
        QTest::newRow("drag down: volume pane no smaller than 120")
            << QStringList{"hide 2", "drag 0 50", "drag 0 300"} << QList<int>{200, 320, 320} << noIndicator << 1;
        // The limit comes from the pane below: 320 - 200 = 120, although pane 0 could itself
        // shrink to 80.
        QTest::newRow("drag up: volume pane no larger than 200")
            << QStringList{"hide 2", "drag 0 50"} << QList<int>{120, 320, 320} << noIndicator << 1;
        QTest::newRow("the last separator does not move")
            << QStringList{"drag 2 400"} << QList<int>{80, 200, 320} << all << 0;
        QTest::newRow("a hidden pane's separator does not move")
            << QStringList{"hide 2", "drag 2 100"} << QList<int>{200, 320, 320} << noIndicator << 1;
        // The refused third hide leaves the layout alone and sends no signal, hence two updates
        // for three steps.
        QTest::newRow("the last visible pane is never hidden")
            << QStringList{"hide 1", "hide 2", "hide 0"} << QList<int>{320, 200, 320} << priceOnly << 2;
        // All 400 pixels go to pane 0, from 80 to 480; the other panes keep their 120 and only
        // move down.
        QTest::newRow("growing gives the room to the first pane that has it")
            << QStringList{"resize 500 900"} << QList<int>{480, 600, 720} << all << 1;
        QTest::newRow("same extent changes nothing")
            << QStringList{"resize 500 500"} << QList<int>{80, 200, 320} << all << 0;
        // The owner's own layout: no spreading, no signal; a hidden pane
        // keeps its position.
        QTest::newRow("sizes lay the panes out as given")
            << QStringList{"sizes 300 120 0"} << QList<int>{300, 420, 320} << noIndicator << 0;
        // Positions are running sums of the sizes: 200, 200 + 150, 350 + 150. The single update
        // belongs to the hide.
        QTest::newRow("sizes show a hidden pane again")
            << QStringList{"hide 1", "sizes 200 150 150"} << QList<int>{200, 350, 500} << all << 1;
        QTest::newRow("sizes that show no pane change nothing")
            << QStringList{"sizes 0 0 0"} << QList<int>{80, 200, 320} << all << 0;
    }

    void commands()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, expected);
        QFETCH(QList<bool>, visible);
        QFETCH(int, updates);
        QWidget owner;
        // The owner is never shown here, and Qt holds back the resize event of a hidden widget
        // until it is shown. The panes therefore start at their minimums, 320 in all, and only the
        // steps change them.
        owner.resize(600, 500);
        TEVCLIENT_SpliterHelper splitter(kMinimums, kMaximums, &owner);
        // Without mouse tracking the owner would get moves only while a button is down, and the
        // cursor could not change on hovering.
        QVERIFY(owner.testAttribute(Qt::WA_MouseTracking));
        // Connected after construction, so only signals caused by the steps are counted.
        QSignalSpy spy(&splitter, &TEVCLIENT_SpliterHelper::signal_NeedUpdate);
        for (const QString& step : steps) {
            const QStringList word = step.split(QLatin1Char(' '));
            if (word[0] == QLatin1String("hide") || word[0] == QLatin1String("show"))
                splitter.setItemVisible(word[1].toInt(), word[0] == QLatin1String("show"));
            else if (word[0] == QLatin1String("drag"))
                splitter.drag(word[1].toInt(), word[2].toInt());
            else if (word[0] == QLatin1String("sizes"))
                splitter.setItemSizes(QVector<int>{word[1].toInt(), word[2].toInt(), word[3].toInt()});
            else
                splitter.resizeValue(word[1].toInt(), word[2].toInt());
        }
        QCOMPARE(positions(splitter), expected);
        QList<bool> shown;
        int last = -1;
        for (int i = 0; i < 3; ++i) {
            shown << splitter.isItemVisible(i);
            if (shown.last())
                last = i;
        }
        QCOMPARE(shown, visible);
        QCOMPARE(splitter.getLastVisibleItem(), last);
        QCOMPARE(splitter.getVisibleItemCount(), int(visible.count(true)));
        QCOMPARE(spy.count(), updates);
    }

    // Laying the panes out tells whether anything changed.
    void sizesTellAChange()
    {
        QWidget owner;
        owner.resize(600, 500);
        TEVCLIENT_SpliterHelper splitter(kMinimums, kMaximums, &owner);
        // These are the sizes the panes already have, so nothing changes and the call returns
        // false.
        QVERIFY(!splitter.setItemSizes({80, 120, 120}));
        QVERIFY(splitter.setItemSizes({380, 120, 0}));
        QVERIFY(!splitter.setItemSizes({380, 120, 0}));
        QVERIFY(splitter.setItemSizes({500, 0, 0}));
        QCOMPARE(splitter.getLastVisibleItem(), 0);
        QCOMPARE(splitter.getVisibleItemCount(), 1);
        // All zeros would leave no pane visible; the call is refused and pane 0 keeps its 500, as
        // the last check shows.
        QVERIFY(!splitter.setItemSizes({0, 0, 0}));
        QCOMPARE(splitter.getH(0), 500);
    }

    void rectangles()
    {
        QWidget owner;
        owner.resize(600, 500);
        TEVCLIENT_SpliterHelper splitter(kMinimums, kMaximums, &owner);
        // QRect built from two points includes both corners, so a pane ending at separator 80 has
        // 79 as its bottom row. The right edge is the owner's width less 2.
        QCOMPARE(splitter.getRect(0), QRect(QPoint(0, 0), QPoint(598, 79)));
        QCOMPARE(splitter.getRect(2), QRect(QPoint(0, 200), QPoint(598, 319)));
        QCOMPARE(splitter.getH(1), 120);
        splitter.setItemVisible(1, false);
        // With inclusive corners, a bottom right of (-1, -1) gives width and height 0, which is
        // what isNull tests.
        QCOMPARE(splitter.getRect(1), QRect(QPoint(0, 0), QPoint(-1, -1)));
        QVERIFY(splitter.getRect(1).isNull());
        QCOMPARE(splitter.getH(1), 0);
        // The search looks only at panes before the given one: pane 1 is hidden, so pane 2 finds
        // pane 0, and pane 0 finds none and gets -1.
        QCOMPARE(splitter.getLastVisibleIdx(2), 0);
        QCOMPARE(splitter.getLastVisibleIdx(0), -1);
        // Pane 2 now starts at the price pane's separator.
        QCOMPARE(splitter.getRect(2).top(), splitter.getY(0));
    }

    void mouseDragsASeparator()
    {
        QWidget owner;
        owner.resize(600, 500);
        TEVCLIENT_SpliterHelper splitter(kMinimums, kMaximums, &owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Shown at 500 pixels: the first pane took the free room.
        QCOMPARE(positions(splitter), (QList<int>{260, 380, 500}));
        QSignalSpy spy(&splitter, &TEVCLIENT_SpliterHelper::signal_NeedUpdate);

        // Separator 1 is at 380; one pixel beside it still counts as on it.
        sendMouse(&owner, QEvent::MouseMove, QPoint(10, 381), Qt::NoButton);
        QCOMPARE(owner.cursor().shape(), Qt::SizeVerCursor);
        sendMouse(&owner, QEvent::MouseButtonPress, QPoint(10, 381), Qt::LeftButton);
        QVERIFY(splitter.isMoveStarted());
        sendMouse(&owner, QEvent::MouseMove, QPoint(10, 350), Qt::LeftButton);
        // The indicator pane grows to 150; the volume pane keeps its minimum
        // by pushing the price pane's separator up.
        QCOMPARE(positions(splitter), (QList<int>{230, 350, 500}));
        // The one move signals once, though it shifted two separators.
        QCOMPARE(spy.count(), 1);
        sendMouse(&owner, QEvent::MouseButtonRelease, QPoint(10, 350), Qt::NoButton);
        QVERIFY(!splitter.isMoveStarted());
        QCOMPARE(owner.cursor().shape(), Qt::ArrowCursor);

        // Away from the separators: no drag starts.
        sendMouse(&owner, QEvent::MouseMove, QPoint(10, 100), Qt::NoButton);
        // Separator 0 is now at 230, so y 100 lies well inside the price pane.
        sendMouse(&owner, QEvent::MouseButtonPress, QPoint(10, 100), Qt::LeftButton);
        QVERIFY(!splitter.isMoveStarted());
        sendMouse(&owner, QEvent::MouseButtonRelease, QPoint(10, 100), Qt::NoButton);
        // The last separator shows the cursor though it cannot be dragged.
        sendMouse(&owner, QEvent::MouseMove, QPoint(10, 499), Qt::NoButton);
        QCOMPARE(owner.cursor().shape(), Qt::SizeVerCursor);

        // Resizing the owner reaches the splitter through its event filter.
        spy.clear();
        owner.resize(600, 400);
        // The resize event may arrive only once the event loop runs, so the check waits for the
        // signal. The 100 pixels lost come out of pane 0, from 230 to 130; the panes below keep
        // 120 and 150.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(positions(splitter), (QList<int>{130, 250, 400}));
    }
};

QTEST_MAIN(TestSplitter)
#include "tst_splitter.moc"
