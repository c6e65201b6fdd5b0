// The tick cache on the road of the main window's quotes, and the tick list
// and its dock that paint it.
#include "TickTestSupport.h"
#include "ClientTestHome.h"
#include "GoldenImage.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_GraphWidgetAssist.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_NumDockWidget.h"
#include "QOrvoClient_NumWidget.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>

namespace {
const QString kSilver = QStringLiteral("kmAg100");

// A tick as "hh:mm:ss price lots direction".
QString tickText(const tNumTick& tick)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(tick.time.localTime().toString(QStringLiteral("hh:mm:ss")))
        .arg(tick.price, 0, 'f', 2)
        .arg(tick.volume)
        .arg(tick.direction);
}

// The ticks of code as tickText lines, oldest first, as the readers walk them.
QStringList tickTexts(const QString& code)
{
    QStringList texts;
    const auto data = g_numDataCache->numData(code);
    if (!data)
        return {QStringLiteral("<none>")};
    for (const tNumTick& tick : data->ticks)
        texts << tickText(tick);
    return texts;
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    QHash<const QObject*, int> counts;
    int of(const QObject* widget) const { return counts.value(widget); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        return QObject::eventFilter(watched, event);
    }
};

bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                return false;
    return true;
}
}

class TestTicks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_answerer = new ModalAnswerer(this);
        m_main = openMainWindow();
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        QVERIFY(g_numDataCache);
    }

    void cleanupTestCase()
    {
        delete m_main;
        m_home.tearDown();
    }

    void init()
    {
        emit m_main->signal_Relogin();
        g_priceMap.clear();
        g_merpMap.clear();
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银100")));
        m_main->m_userId = 7;
    }

    // Each step is "volume:last price:direction"; every step is a new quote.
    void ticksFromQuotes_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("first quote is the baseline") << "1000:12:0" << QStringList();
        QTest::newRow("growth after the baseline")
            << "1000:12:0 1005:12.5:1" << QStringList{"10:15:03 12.50 5 1"};
        QTest::newRow("baseline 0 is none") << "0:12:0 5:12:0 9:12:0" << QStringList{"10:15:03 12.00 4 0"};
        QTest::newRow("negative baseline is none")
            << "-2147483647:12:0 2147483647:12:0 2147483647:12:0" << QStringList();
        QTest::newRow("growth from a negative baseline waits for a positive one")
            << "-5:12:0 10:12:0 15:12:0" << QStringList{"10:15:03 12.00 5 0"};
        QTest::newRow("largest growth") << "1:12:0 2147483647:12:0" << QStringList{"10:15:03 12.00 2147483646 0"};
        QTest::newRow("equal volume adds nothing") << "1000:12:0 1000:13:1 1000:12:-1" << QStringList();
        QTest::newRow("fall then rise")
            << "5000:12:0 20:12:0 25:12.25:1" << QStringList{"10:15:03 12.25 5 1"};
        QTest::newRow("direction from the flags")
            << "10:1:0 11:2:1 13:1.5:-1 16:1.5:0"
            << QStringList{"10:15:03 2.00 1 1", "10:15:03 1.50 2 -1", "10:15:03 1.50 3 0"};
    }

    void ticksFromQuotes()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, ticks);
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            const QStringList parts = step.split(QLatin1Char(':'));
            deliverQuote(m_main, kSilver, parts[0].toInt(), parts[1].toFloat(), parts[2].toInt());
        }
        QCOMPARE(tickTexts(kSilver), ticks);
    }

    void sameQuoteCountedOnce()
    {
        QSignalSpy changed(g_numDataCache, &QOrvoClient_NumDataCache::signal_DataChanged);
        deliverQuote(m_main, kSilver, 100, 12.0f, 0);
        m_main->applyQuote(quoteOf(kSilver, 12.5f, 12.0f, 104));
        emit m_main->signal_UpdatePriceData();  // the board's selection changed, no new quote
        QCOMPARE(changed.count(), 3);
        QCOMPARE(tickTexts(kSilver), QStringList{"09:05:07 12.50 4 1"});
    }

    // A quote counts into its own commodity's record and looks at no other
    // commodity: a quote of another commodity that sits in the latest-price
    // map without having been announced stays uncounted, and the quote
    // panels of other commodities neither take a quote nor repaint, however
    // many commodities there are.
    void aQuoteTouchesItsOwnCommodityOnly_data()
    {
        QTest::addColumn<int>("commodities");
        QTest::newRow("2") << 2;
        QTest::newRow("8") << 8;
        QTest::newRow("200") << 200;
    }
    void aQuoteTouchesItsOwnCommodityOnly()
    {
        QFETCH(int, commodities);
        const QStringList codes = codesAfter(kSilver, commodities);
        for (const QString& code : codes)
            deliverQuote(m_main, code, 100, 10.0f, 0);

        // Panels of silver, of the first other commodity and of the last.
        QWidget host;
        const QStringList shown{kSilver, codes.at(1), codes.last()};
        QList<QOrvoClient_GraphWidgetAssist*> panels;
        PaintCounter paints;
        for (int i = 0; i < shown.size(); ++i) {
            auto* panel = new QOrvoClient_GraphWidgetAssist(&host);
            panel->setGeometry(i * 200, 0, 200, 300);
            panel->setMpCode(shown.at(i));
            panel->installEventFilter(&paints);
            panels << panel;
        }
        host.resize(600, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(paints.of(panels.at(0)) > 0 && paints.of(panels.at(1)) > 0 && paints.of(panels.at(2)) > 0);
        QCoreApplication::processEvents();
        const QImage others = host.grab(QRect(200, 0, 400, 300)).toImage();
        paints.counts.clear();

        // The last commodity's quote is in the map but was never announced;
        // then silver quotes.
        const QString planted = codes.last();
        g_priceMap.insert(planted, quoteOf(planted, 11.0f, 12.0f, 150));
        m_main->applyQuote(quoteOf(kSilver, 12.5f, 12.0f, 104));
        QCOMPARE(tickTexts(kSilver), QStringList{"09:05:07 12.50 4 1"});
        for (const QString& code : codes.mid(1))
            QCOMPARE(g_numDataCache->numData(code)->ticks.size(), 0);
        QCOMPARE(g_numDataCache->numData(planted)->lastVolume, 100);

        // Silver's panel repaints; the others, served in the same pass had
        // they asked, do not, and still show their own last quote.
        QTRY_VERIFY(paints.of(panels.at(0)) > 0);
        QCoreApplication::processEvents();
        QCOMPARE(paints.of(panels.at(1)), 0);
        QCOMPARE(paints.of(panels.at(2)), 0);
        QCOMPARE(host.grab(QRect(200, 0, 400, 300)).toImage(), others);
    }

    // Readers see the newest ticks, oldest first, in the order they came,
    // for every count of ticks up to three rings' worth; one tick of the
    // largest growth sits where the ring keeps its oldest, its newest, just
    // outside it, or nowhere.
    void readersSeeTheNewestTicksAcrossTheWrap_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("extreme");  // index of the extreme tick, -1 none
        const int max = QOrvoClient_NumDataCache::kMaxTicks;
        for (int count = 0; count <= 3 * max; ++count)
            QTest::newRow(qPrintable(QStringLiteral("%1 ticks").arg(count))) << count << -1;
        for (int count : {1, max - 1, max, max + 1, 2 * max, 2 * max + 1, 3 * max}) {
            const int oldestKept = qMax(0, count - max);
            QTest::newRow(qPrintable(QStringLiteral("%1 ticks, extreme oldest kept").arg(count)))
                << count << oldestKept;
            QTest::newRow(qPrintable(QStringLiteral("%1 ticks, extreme newest").arg(count))) << count << count - 1;
            if (oldestKept > 0)
                QTest::newRow(qPrintable(QStringLiteral("%1 ticks, extreme just gone").arg(count)))
                    << count << oldestKept - 1;
        }
    }

    void readersSeeTheNewestTicksAcrossTheWrap()
    {
        QFETCH(int, count);
        QFETCH(int, extreme);
        constexpr qint32 kExtremeGrowth = 2000000000;
        QStringList sent;
        qint32 volume = 100;
        deliverQuote(m_main, kSilver, volume, 10.0f, 0, QTime(9, 0, 0));  // the baseline
        for (int i = 0; i < count; ++i) {
            const qint32 growth = i == extreme ? kExtremeGrowth : i + 1;
            volume += growth;
            const float price = 10.0f + 0.25f * float(i % 7);
            const int direction = i % 3 - 1;
            const QTime time = QTime(9, 0, 0).addSecs(i + 1);
            deliverQuote(m_main, kSilver, volume, price, direction, time);
            sent << QStringLiteral("%1 %2 %3 %4")
                        .arg(time.toString(QStringLiteral("hh:mm:ss")))
                        .arg(double(price), 0, 'f', 2)
                        .arg(growth)
                        .arg(direction);
        }
        const QStringList newest = sent.mid(qMax(0, count - QOrvoClient_NumDataCache::kMaxTicks));
        QCOMPARE(tickTexts(kSilver), newest);

        // By index, first and last agree with the walk.
        const auto data = g_numDataCache->numData(kSilver);
        QCOMPARE(data->ticks.size(), newest.size());
        QCOMPARE(data->ticks.isEmpty(), newest.isEmpty());
        for (int i = 0; i < data->ticks.size(); ++i)
            QCOMPARE(tickText(data->ticks.at(i)), newest.at(i));
        if (!newest.isEmpty()) {
            QCOMPARE(tickText(data->ticks.first()), newest.first());
            QCOMPARE(tickText(data->ticks.last()), newest.last());
        }
    }

    void keepsTheNewestTicks()
    {
        for (int i = 0; i <= QOrvoClient_NumDataCache::kMaxTicks + 1; ++i)
            deliverQuote(m_main, kSilver, 100 + i, 10.0f + i, 0, QTime(10, 0, i));
        const auto data = g_numDataCache->numData(kSilver);
        QCOMPARE(data->ticks.size(), 18);
        QCOMPARE(data->ticks.first().price, 12.0);  // the first of 19 ticks is gone
        QCOMPARE(data->ticks.last().price, 29.0);
    }

    void nothingWhileLoggedOut()
    {
        m_main->m_userId = 0;
        QSignalSpy changed(g_numDataCache, &QOrvoClient_NumDataCache::signal_DataChanged);
        deliverQuote(m_main, kSilver, 100, 12.0f, 0);
        deliverQuote(m_main, kSilver, 110, 12.0f, 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!g_numDataCache->numData(kSilver));
    }

    void clearedOnReturnToLogin()
    {
        deliverQuote(m_main, kSilver, 100, 12.0f, 0);
        deliverQuote(m_main, kSilver, 110, 12.0f, 0);
        const auto held = g_numDataCache->numData(kSilver);
        QSignalSpy changed(g_numDataCache, &QOrvoClient_NumDataCache::signal_DataChanged);
        emit m_main->signal_Relogin();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!g_numDataCache->numData(kSilver));
        QCOMPARE(held->ticks.size(), 1);  // a reader's record outlives the clear
    }

    void tickListPaintsTheCurrentCommodity()
    {
        QOrvoClient_NumWidget list;
        list.resize(220, 120);
        QVERIFY(allBlack(list.grab().toImage()));  // no host gives a code

        QString shown;
        connect(&list, &QOrvoClient_NumWidget::signal_GetCurMpCode, &list, [&shown](QString* code) { *code = shown; },
                Qt::DirectConnection);
        deliverQuote(m_main, kSilver, 100, 12.0f, 0, QTime(10, 15, 0));
        QVERIFY(allBlack(list.grab().toImage()));  // no code yet
        shown = kSilver;
        ORVO_COMPARE_GOLDEN(list.grab().toImage(), "client/quotes/goldens/ticklist_header.png");

        deliverQuote(m_main, kSilver, 105, 12.5f, 1, QTime(10, 15, 3));
        deliverQuote(m_main, kSilver, 112, 12.25f, -1, QTime(10, 15, 9));
        deliverQuote(m_main, kSilver, 1112, 12.25f, 0, QTime(10, 16, 0));
        ORVO_COMPARE_GOLDEN(list.grab().toImage(), "client/quotes/goldens/ticklist_three.png");

        emit m_main->signal_Relogin();
        QVERIFY(allBlack(list.grab().toImage()));
    }

    // A tick list repaints when the ticks of the commodity it shows change,
    // or it shows another one; quotes of other commodities, and a quote of
    // its own that makes no tick, paint nothing. Two lists, of silver and of
    // copper, in one window: the one that repaints shows the pass was served.
    void tickListRepaintsForItsOwnTicksOnly()
    {
        const QString copper = QStringLiteral("kmCu5T");
        QWidget host;
        QOrvoClient_NumWidget* lists[2] = {new QOrvoClient_NumWidget(&host), new QOrvoClient_NumWidget(&host)};
        QString shown[2] = {kSilver, copper};
        PaintCounter paints;
        for (int i = 0; i < 2; ++i) {
            connect(lists[i], &QOrvoClient_NumWidget::signal_GetCurMpCode, lists[i],
                    [&shown, i](QString* code) { *code = shown[i]; }, Qt::DirectConnection);
            lists[i]->setGeometry(i * 220, 0, 220, 160);
            lists[i]->installEventFilter(&paints);
        }
        deliverQuote(m_main, kSilver, 100, 12.0f, 0);
        deliverQuote(m_main, copper, 100, 50.0f, 0);
        host.resize(440, 160);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(paints.of(lists[0]) > 0 && paints.of(lists[1]) > 0);
        QCoreApplication::processEvents();

        const struct
        {
            const char* step;
            QList<QPair<QString, qint32>> quotes;  // code and day volume, in order
            int showsCopper;                       // -1: as before; else which list now shows copper
            bool repaints[2];
        } steps[] = {
            {"a copper tick", {{copper, 110}}, -1, {false, true}},
            {"silver without a tick, a copper tick", {{kSilver, 100}, {copper, 120}}, -1, {false, true}},
            {"a silver tick", {{kSilver, 105}}, -1, {true, false}},
            {"copper ticks, then silver without one", {{copper, 130}, {copper, 140}, {kSilver, 105}}, -1, {false, true}},
            {"the silver list shows copper", {}, 0, {true, false}},
            {"a copper tick shows in both", {{copper, 150}}, -1, {true, true}},
            {"a silver tick, shown by neither", {{kSilver, 111}, {copper, 150}}, -1, {false, false}},
        };
        for (const auto& step : steps) {
            paints.counts.clear();
            if (step.showsCopper >= 0)
                shown[step.showsCopper] = copper;
            for (const auto& quote : step.quotes)
                deliverQuote(m_main, quote.first, quote.second, 12.0f, 0);
            if (step.quotes.isEmpty())
                emit m_main->signal_UpdatePriceData();  // another row chosen on the board
            if (step.repaints[0] || step.repaints[1]) {
                QTRY_VERIFY2((!step.repaints[0] || paints.of(lists[0]) > 0)
                                 && (!step.repaints[1] || paints.of(lists[1]) > 0),
                             step.step);
            } else {
                // Nothing to wait for: the pass is served and what it asked painted.
                QCoreApplication::sendPostedEvents();
            }
            QCoreApplication::processEvents();
            for (int i = 0; i < 2; ++i)
                QVERIFY2((paints.of(lists[i]) > 0) == step.repaints[i], step.step);
        }
    }

    void dockHoldsOneTickList()
    {
        QOrvoClient_NumDockWidget dock;
        QCOMPARE(dock.windowTitle(), QStringLiteral("成交量"));
        QCOMPARE(dock.objectName(), QStringLiteral("QOrvoClient_NumDockWidget"));
        QVERIFY(!dock.features().testFlag(QDockWidget::DockWidgetClosable));
        QCOMPARE(int(dock.features()), 14);
        auto* list = qobject_cast<QOrvoClient_NumWidget*>(dock.widget());
        QVERIFY(list);
        QCOMPARE(list, dock.numWidget());
        QCOMPARE(list->objectName(), QStringLiteral("numW"));
        QCOMPARE(list->minimumHeight(), 150);
    }

private:
    ClientTestHome m_home;
    ModalAnswerer* m_answerer = nullptr;
    QOrvoClient_MainWindow* m_main = nullptr;
};

QTEST_MAIN(TestTicks)
#include "tst_ticks.moc"
