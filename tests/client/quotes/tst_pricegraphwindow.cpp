// The simple price window: its bars from a JSON bar list, live JSON quotes
// that advance the newest bar or open one, scrolling, its painting (golden
// images) and the close that removes its own page only.
#include "ClientGlobals.h"
#include "GbkText.h"
#include "ClientLook.h"
#include "GoldenImage.h"
#include "QOrvoClient_GraphMdiArea.h"

#include <QTabWidget>
#include "QOrvoClient_ImmediatelyGraphWindow.h"
#include "QOrvoClient_PriceGraphWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

namespace {
// Fields stand in the order time, open, close, low, high, and the tests fill them by position, so
// {"…", 1, 2, 0.5, 3} means low 0.5 and high 3. Moving a field would silently change every bar
// written that way.
struct Bar
{
    QString time;
    double first, last, min, max;
};

// Turns one bar into the object form the window reads. The JSON names the high before the low
// while Bar holds the low first, so the last two arguments are crossed over on purpose. Time and
// code go in through one two-argument call, so a percent sign in the time cannot be taken for a
// later placeholder.
QByteArray barJson(const QString& code, const Bar& b)
{
    return QStringLiteral(R"({"time":"%1","code":"%2","name":"n","firstPrice":%3,"lastPrice":%4,"maxPrice":%5,"minPrice":%6})")
        .arg(b.time, code)
        .arg(b.first)
        .arg(b.last)
        .arg(b.max)
        .arg(b.min)
        .toUtf8();
}

// Wraps the bars in the reply form, "npcode" for the code and "para" for the list, in the order
// given; callers pass the newest first. An empty list gives an empty "para" array.
QByteArray listJson(const QString& code, const QList<Bar>& bars)
{
    QByteArray json = "{\"npcode\":\"" + code.toUtf8() + "\",\"para\":[";
    for (int i = 0; i < bars.size(); ++i)
        json += (i ? "," : "") + barJson(code, bars.at(i));
    return json + "]}";
}

// n bars an hour apart, newest first from 2024-06-03 15:00, rising and
// falling in turn; none of them flat.
QList<Bar> wave(int n)
{
    QList<Bar> bars;
    // Tests pick their quote times against this moment: 15:00:30 falls inside the newest
    // one-minute bar, and 17:00 lies past the end of a one-hour bar.
    const QDateTime newest(QDate(2024, 6, 3), QTime(15, 0));
    for (int i = 0; i < n; ++i) {
        const double mid = 100 + 8 * std::sin(i * 0.45) + (i % 7);
        // The remainder is 0 just when i is a multiple of three, so bar 0 falls, bars 1 and 2
        // rise, bar 3 falls. Bar 0 has mid 100, hence open 101.5, close 98.5, low 97 and high 103.
        // The low and high lie at least 3 from the middle and the body ends at 1.5, so every bar
        // has a wick on both sides.
        const bool rise = (i * 5) % 3 != 0;
        const double open = rise ? mid - 1.5 : mid + 1.5;
        const double close = rise ? mid + 1.5 : mid - 1.5;
        bars << Bar{newest.addSecs(-3600 * i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), open, close,
                    mid - 3 - (i % 3), mid + 3 + (i % 2)};
    }
    return bars;
}

// A quote carries a code, a price and a time but no name, which is why a bar opened by a quote is
// expected to have an empty one.
QByteArray quoteJson(const QString& code, double price, const QString& time)
{
    return QStringLiteral(R"({"mpcode":"%1","newprice":%2,"time":"%3"})").arg(code).arg(price).arg(time).toUtf8();
}

// With list true the text goes to the bar list slot, otherwise to the quote slot. Both are called
// directly, without an event loop, so callers read bars() as soon as this returns.
void feed(QOrvoClient_PriceGraphWindow* w, QByteArray text, bool list)
{
    if (list)
        w->slot_newGraphData(text);
    else
        w->slot_newQuotePrice(text);
}
}

// Most tests follow one path: newWindow makes a window for a code and a period, feed hands it a
// bar list and then quotes, and bars(), startIndex() or a grabbed image shows the result. Bar 0 is
// the newest throughout.
class TestPriceGraphWindow : public QObject
{
    Q_OBJECT
private:
    QWidget m_host;  // the windows are children, so that they keep the size a test gives them

    // The caller owns the window and holds it in a QScopedPointer. Both setters ask for bars
    // through a signal, but at this point no test has connected to it, so settersAskForBars counts
    // only the requests of its own later calls.
    QOrvoClient_PriceGraphWindow* newWindow(const QString& code, const QString& period, QSize size = QSize(300, 160))
    {
        auto* w = new QOrvoClient_PriceGraphWindow(&m_host);
        // Closing must not delete the window, because the caller's scoped pointer does.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setTimeType(period);
        w->setMerpCode(code);
        w->resize(size);
        return w;
    }

private slots:
    // The look is applied before the first window is built, since the golden images are drawn with
    // it.
    void initTestCase() { ClientLook::apply(*qApp); }

    // Each row is a second text sent to a window that already holds three bars. A text that cannot
    // be read, or that names another code, leaves those bars alone; a readable reply for the
    // window's own code replaces them, even with nothing when "para" is empty or absent.
    void barList_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");  // -1: the three bars kept
        const QByteArray bar = barJson("AG", {"2024-06-03 10:00:00", 1, 2, 0.5, 3});
        QTest::newRow("replaces") << "{\"npcode\":\"AG\",\"para\":[" + bar + "," + bar + "]}" << 2;
        QTest::newRow("other code") << "{\"npcode\":\"CU\",\"para\":[" + bar + "]}" << -1;
        QTest::newRow("empty para") << QByteArray(R"({"npcode":"AG","para":[]})") << 0;
        QTest::newRow("no para") << QByteArray(R"({"npcode":"AG"})") << 0;
        QTest::newRow("non-objects skipped") << "{\"npcode\":\"AG\",\"para\":[1,\"x\",null," + bar + ",[]]}" << 1;
        // The zero byte is appended as a QByteArray of length one, because a C string literal
        // would end at it. What follows must be ignored, so the one bar before it still counts.
        QTest::newRow("cut at zero byte") << "{\"npcode\":\"AG\",\"para\":[" + bar + "]}" + QByteArray(1, '\0') + "junk" << 1;
        QTest::newRow("script read as data") << QByteArray("(function(){while(true){}})()") << -1;
        QTest::newRow("not json") << QByteArray("<html>") << -1;
    }

    void barList()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        QScopedPointer<QOrvoClient_PriceGraphWindow> w(newWindow("AG", "M1"));
        feed(w.data(), listJson("AG", wave(3)), true);
        QCOMPARE(w->bars().size(), 3);
        feed(w.data(), text, true);
        QCOMPARE(w->bars().size(), count < 0 ? 3 : count);
        // Rows with bars all begin with the same one, whose four prices differ, so a mix-up of any
        // two fields shows here.
        if (count > 0) {
            const tPriceBar& b = w->bars().first();
            QCOMPARE(b.time, QStringLiteral("2024-06-03 10:00:00"));
            QCOMPARE(b.firstPrice, 1.0);
            QCOMPARE(b.lastPrice, 2.0);
            QCOMPARE(b.minPrice, 0.5);
            QCOMPARE(b.maxPrice, 3.0);
        }
    }

    // The code itself holds Chinese characters, so a wrong decoding of the GBK bytes would make it
    // differ from the window's code and the text would be turned away. The quote comes 30 seconds
    // into the newest one-minute bar and so moves its close to 150.
    void gbkText()
    {
        const QString code = QStringLiteral("白银1");
        QScopedPointer<QOrvoClient_PriceGraphWindow> w(newWindow(code, "M1"));
        feed(w.data(), Gbk::fromUnicode(QString::fromUtf8(listJson(code, wave(2)))), true);
        QCOMPARE(w->bars().size(), 2);
        feed(w.data(), Gbk::fromUnicode(QString::fromUtf8(quoteJson(code, 150, "2024-06-03 15:00:30"))), false);
        QCOMPARE(w->bars().first().lastPrice, 150.0);
    }

    // The rows sit on both sides of each period's end. Minute and hour periods go by elapsed
    // seconds: 59 s still belongs to an M1 bar, 60 s opens the next.
    void liveQuote_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("barTime");
        QTest::addColumn<QString>("quoteTime");
        QTest::addColumn<int>("outcome");  // 0 nothing, 1 update, 2 new bar
        const QString ten = QStringLiteral("2024-06-03 10:00:00");
        QTest::newRow("M1 59 s") << "M1" << ten << "2024-06-03 10:00:59" << 1;
        QTest::newRow("M1 60 s") << "M1" << ten << "2024-06-03 10:01:00" << 2;
        QTest::newRow("M5 299 s") << "M5" << ten << "2024-06-03 10:04:59" << 1;
        QTest::newRow("M30 1800 s") << "M30" << ten << "2024-06-03 10:30:00" << 2;
        QTest::newRow("H4 4 h less 1 s") << "H4" << ten << "2024-06-03 13:59:59" << 1;
        QTest::newRow("H4 4 h") << "H4" << ten << "2024-06-03 14:00:00" << 2;
        // A gap of several periods opens a single bar, stamped with the quote's own time; the
        // periods in between are not filled in.
        QTest::newRow("H4 10 h") << "H4" << ten << "2024-06-03 20:00:00" << 2;
        QTest::newRow("D1 same day") << "D1" << ten << "2024-06-03 23:59:59" << 1;
        // Days go by the calendar date: these two times are two seconds apart and still open a new
        // bar.
        QTest::newRow("D1 next day 00:00:01") << "D1" << "2024-06-03 23:59:59" << "2024-06-04 00:00:01" << 2;
        QTest::newRow("W1 6 days") << "W1" << ten << "2024-06-09 23:00:00" << 1;
        // Weeks count dates too. From 3 June 10:00 to 10 June 00:00 only 6 days and 14 hours pass,
        // but the dates are seven apart, so a bar is opened.
        QTest::newRow("W1 7 days") << "W1" << ten << "2024-06-10 00:00:00" << 2;
        QTest::newRow("MN 29 days") << "MN" << ten << "2024-07-02 10:00:00" << 1;
        QTest::newRow("MN 30 days") << "MN" << ten << "2024-07-03 10:00:00" << 2;
        QTest::newRow("S1 never") << "S1" << ten << "2024-06-04 10:00:00" << 0;
        QTest::newRow("unknown period") << "X" << ten << "2024-06-03 10:00:30" << 0;
        QTest::newRow("quote time unreadable") << "M1" << ten << "10:00:30" << 0;
        QTest::newRow("bar time unreadable") << "M1" << "bad" << "2024-06-03 10:00:30" << 0;
    }

    void liveQuote()
    {
        QFETCH(QString, period);
        QFETCH(QString, barTime);
        QFETCH(QString, quoteTime);
        QFETCH(int, outcome);
        QScopedPointer<QOrvoClient_PriceGraphWindow> w(newWindow("AG", period));
        // The newest bar has open 10, close 11, low 9 and high 12. The price of 13 sent next
        // therefore shows in both close and high when the bar is updated, and in neither when the
        // quote is ignored.
        feed(w.data(), listJson("AG", {{barTime, 10, 11, 9, 12}, {"2024-06-01 10:00:00", 8, 10, 7, 10}}), true);
        feed(w.data(), quoteJson("AG", 13, quoteTime), false);  // above the high
        const tPriceBar& b = w->bars().first();
        if (outcome == 2) {
            QCOMPARE(w->bars().size(), 3);
            QCOMPARE(b.time, quoteTime);
            QCOMPARE(b.code, QStringLiteral("AG"));
            QVERIFY(b.name.isEmpty());
            // A new bar starts flat, with all four prices at the quote's.
            QCOMPARE((QList<double>{b.firstPrice, b.lastPrice, b.minPrice, b.maxPrice}), (QList<double>{13, 13, 13, 13}));
            return;
        }
        QCOMPARE(w->bars().size(), 2);
        QCOMPARE(b.firstPrice, 10.0);
        QCOMPARE(b.lastPrice, outcome == 1 ? 13.0 : 11.0);
        QCOMPARE(b.maxPrice, outcome == 1 ? 13.0 : 12.0);
        if (outcome == 1) {  // and a price below the low lowers it
            feed(w.data(), quoteJson("AG", 5, quoteTime), false);
            QCOMPARE(w->bars().first().minPrice, 5.0);
            QCOMPARE(w->bars().first().maxPrice, 13.0);
        }
    }

    void quotesThatChangeNothing()
    {
        QScopedPointer<QOrvoClient_PriceGraphWindow> w(newWindow("AG", "M1"));
        feed(w.data(), quoteJson("AG", 13, "2024-06-03 10:00:30"), false);  // no bars yet
        QVERIFY(w->bars().isEmpty());
        feed(w.data(), listJson("AG", wave(2)), true);
        // The time lies within the newest bar, so the other code is the only reason to ignore this
        // quote.
        feed(w.data(), quoteJson("CU", 13, "2024-06-03 15:00:30"), false);
        QCOMPARE(w->bars().first().lastPrice, wave(2).first().last);
    }

    // A new bar normally makes the list longer by one. The rows cover the two cases where the
    // length stays: a flat current bar is replaced, and a full list gives up its oldest bar. A
    // reply longer than the limit is kept whole and loses one bar per new one; it is not cut down
    // to the limit.
    void newBarsKeepTheListShort_data()
    {
        QTest::addColumn<int>("bars");
        QTest::addColumn<bool>("flatPair");  // bars 0 and 1 flat at one price
        QTest::addColumn<int>("after");
        QTest::newRow("flat current bar replaced") << 3 << true << 3;
        QTest::newRow("500 stay 500") << 500 << false << 500;
        QTest::newRow("700 from a reply lose one") << 700 << false << 700;
    }

    void newBarsKeepTheListShort()
    {
        QFETCH(int, bars);
        QFETCH(bool, flatPair);
        QFETCH(int, after);
        QList<Bar> list = wave(bars);
        // Both bars are flat at 50, so the test can tell that only bar 0 gave way to the quote:
        // bar 1 must still close at 50.
        if (flatPair)
            list[0] = list[1] = Bar{list[0].time, 50, 50, 50, 50};
        QScopedPointer<QOrvoClient_PriceGraphWindow> w(newWindow("AG", "H1"));
        feed(w.data(), listJson("AG", list), true);
        QCOMPARE(w->bars().size(), bars);
        // Read before the quote arrives, because this bar should be the last one once the oldest
        // is gone.
        const QString secondOldest = w->bars().at(bars - 2).time;
        feed(w.data(), quoteJson("AG", 60, "2024-06-03 17:00:00"), false);
        QCOMPARE(w->bars().size(), after);
        QCOMPARE(w->bars().first().lastPrice, 60.0);
        if (flatPair)
            QCOMPARE(w->bars().at(1).lastPrice, 50.0);
        else if (bars >= QOrvoClient_PriceGraphWindow::kMaxBars)
            QCOMPARE(w->bars().last().time, secondOldest);  // the oldest went
    }

    void settersAskForBars()
    {
        QScopedPointer<QOrvoClient_PriceGraphWindow> w(newWindow("AG", "M1", QSize(621, 200)));
        QList<QStringList> asked;
        // The signal passes its strings by non-const reference, so the lambda has to take them
        // that way.
        connect(w.data(), &QOrvoClient_PriceGraphWindow::signal_requestGraphData, this,
                [&asked](QString& code, QString& period) { asked << QStringList{code, period}; });
        feed(w.data(), listJson("AG", wave(100)), true);
        w->grab();  // a paint stores the plot area: 50 bars in view
        for (int i = 0; i < 12; ++i)
            w->moveToOlder();
        // Three moves further down give 15, five bars a move, so twelve would reach 60; scrolling
        // back stops at 51.
        QCOMPARE(w->startIndex(), 51);
        QVERIFY(!w->isAtStart());
        w->setMerpCode("CU");
        QCOMPARE(w->windowTitle(), QStringLiteral("CU M1"));
        QVERIFY(w->bars().isEmpty());
        QCOMPARE(w->startIndex(), 51);  // the code keeps the scroll position
        w->setTimeType("D1");
        QCOMPARE(w->windowTitle(), QStringLiteral("CU D1"));
        QCOMPARE(w->startIndex(), 0);  // the period does not
        // Exactly one request for each setter, and the second already carries the new code.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked, (QList<QStringList>{{"CU", "M1"}, {"CU", "D1"}}));
        feed(w.data(), listJson("CU", wave(100)), true);
        w->grab();
        for (int i = 0; i < 3; ++i)
            w->moveToOlder();
        QCOMPARE(w->startIndex(), 15);
        // Three moves would be enough to come back from 15; the fourth checks that the index stops
        // at 0.
        for (int i = 0; i < 4; ++i)
            w->moveToNewer();
        QCOMPARE(w->startIndex(), 0);
        QVERIFY(w->isAtStart());
    }

    // The type numbers select the drawing: 0 for bars, 1 for the close line, 2 for candles. The
    // last row feeds no list at all.
    void paint_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("bars");
        QTest::addColumn<QString>("golden");
        QTest::newRow("candles") << 2 << "H1" << 24 << "client/quotes/goldens/price_candles.png";
        QTest::newRow("bars") << 0 << "D1" << 24 << "client/quotes/goldens/price_bars.png";
        QTest::newRow("close line") << 1 << "H1" << 12 << "client/quotes/goldens/price_closeline.png";
        QTest::newRow("empty") << 2 << "H1" << 0 << "client/quotes/goldens/price_empty.png";
    }

    void paint()
    {
        QFETCH(int, type);
        QFETCH(QString, period);
        QFETCH(int, bars);
        QFETCH(QString, golden);
        QScopedPointer<QOrvoClient_PriceGraphWindow> w(newWindow("AG", period));
        w->setGraphType(type);
        if (bars > 0)
            feed(w.data(), listJson("AG", wave(bars)), true);
        // The image depends on the default window size, the fixed formula in wave and the look
        // applied at the start. Changing any of them means new golden images.
        ORVO_COMPARE_GOLDEN(w->grab().toImage(), golden);
    }

    // A shorter list arriving while scrolled back leaves no bar in view:
    // frame and grid only, no bar, scale or marker.
    void noBarInView()
    {
        QScopedPointer<QOrvoClient_PriceGraphWindow> w(newWindow("AG", "H1"));
        feed(w.data(), listJson("AG", wave(100)), true);
        w->grab();
        for (int i = 0; i < 10; ++i)
            w->moveToOlder();
        // The index must lie beyond the ten bars of the next list, or some of them would still be
        // in view.
        QVERIFY(w->startIndex() > 10);
        feed(w.data(), listJson("AG", wave(10)), true);
        const QImage image = w->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y) & 0xffffff);
        // The mask drops the alpha byte, leaving black, white and grey. Any bar, scale text or
        // marker in another colour would add an entry to the set.
        QCOMPARE(colours, (QSet<QRgb>{0x000000, 0xffffff, 0x808080}));
    }

    // The window itself tells the client's chart area that it closed.
    void closeRemovesItsOwnPage()
    {
        QOrvoClient_GraphMdiArea area;
        QOrvoClient_GraphMdiArea* const before = g_graphMdiArea;
        // The global points at the local area only while the window is built. It is put back
        // before the first check, since a failing check returns at once and would leave it
        // pointing at a destroyed object.
        g_graphMdiArea = &area;
        area.addWidgetWindow(new QWidget, Qt::SubWindow, QStringLiteral("AG"), QStringLiteral("AG"), false);  // the chart of the same code
        auto* w = new QOrvoClient_PriceGraphWindow(nullptr);
        g_graphMdiArea = before;
        w->setMerpCode("AG");
        area.addWidgetWindow(w, Qt::SubWindow, w->pageKey(), w->windowTitle(), false);
        QPointer<QOrvoClient_PriceGraphWindow> alive(w);
        QTabWidget* tabs = area.tabWidget();
        QCOMPARE(tabs->count(), 2);
        w->close();
        // This window is not made by newWindow, so it still deletes itself on close. That happens
        // later in the event loop, hence the wait.
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("AG"));
        // Both pages belong to code AG; the property shows that the one left is the chart's.
        QCOMPARE(tabs->widget(0)->property("mpcode").toString(), QStringLiteral("AG"));
    }

    void immediateWindowIsItsForm()
    {
        QOrvoClient_ImmediatelyGraphWindow w;
        QCOMPARE(w.objectName(), QStringLiteral("QOrvoClient_ImmediatelyGraphWindow"));
        QCOMPARE(w.size(), QSize(400, 300));
        auto* button = w.findChild<QPushButton*>(QStringLiteral("pushButton"));
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(80, 40, 75, 23));
        QCOMPARE(button->text(), QStringLiteral("PushButton"));
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(w.children().size(), 1);  // nothing beyond the button
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPriceGraphWindow)
#include "tst_pricegraphwindow.moc"
