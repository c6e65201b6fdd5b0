// The price alarm of the main window: references, refreshes and breaches.
#include "ClientGlobals.h"
#include "ClientSound.h"
#include "ClientTestHome.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "SpecialWarnDialog.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

// Drives the main window's price alarm by writing quotes into the global latest-price map and
// calling the window's slots directly. Starting the alarm takes a reference price for each watched
// code that has a quote; a comparison then plays a sound when the latest price has moved too far
// from that reference. Sounds are recorded through an observer, so a test reads breaches from the
// list of played paths. Each test gets a new window, and prices must be set only after that
// window's start-up pass, which empties the map.
void setLastPrice(const QString& code, float price)
{
    auto quote = QSharedPointer<tPriceData>::create();
    quote->code = code;
    quote->lastPrice = price;
    g_priceMap.insert(code, quote);
}

// The fluctuation is the allowed move in price units, not a percentage: 0.5 around a reference of
// 10.0 allows 9.5 to 10.5.
WarnClock setting(const QString& name, double fluctuation)
{
    WarnClock clock;
    clock.name = name;
    clock.fluctuation = fluctuation;
    return clock;
}

}

class TestPriceAlarm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        // One observer serves all tests, so init empties the list before each of them. It captures
        // this object and is therefore taken out again in cleanupTestCase.
        ClientSound::setObserver([this](const QString& path) { m_plays << path; });
    }

    void cleanupTestCase()
    {
        ClientSound::setObserver({});
        m_home.tearDown();
    }

    void init()
    {
        g_priceMap.clear();
        m_plays.clear();
        m_window = new QOrvoClient_MainWindow(nullptr);
        // Let the start-up pass (which empties the latest prices and opens
        // the login window) happen before the test sets prices.
        QTRY_VERIFY(m_window->findChild<QOrvoClient_LoginWindow*>());
        m_window->findChild<QOrvoClient_LoginWindow*>()->close();
    }

    void cleanup()
    {
        // The QPointer turns null if the window has already been destroyed, and deleting null does
        // nothing.
        delete m_window.data();
        g_priceMap.clear();
    }

    void breachIsAMoveBeyondTheAllowedOne_data()
    {
        QTest::addColumn<float>("latest");
        QTest::addColumn<bool>("breach");
        QTest::newRow("fall beyond") << 9.4f << true;
        QTest::newRow("rise beyond") << 10.6f << true;
        // 9.5, 10.5 and 0.5 are exact in binary, so the move is exactly 0.5 here and the row pins
        // down that only a strictly larger move counts.
        QTest::newRow("fall equal") << 9.5f << false;
        QTest::newRow("rise equal") << 10.5f << false;
        QTest::newRow("unchanged") << 10.0f << false;
        // Comparisons with NaN are false, so such a price is no breach and the reference stays at
        // 10.0.
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << false;
    }
    void breachIsAMoveBeyondTheAllowedOne()
    {
        QFETCH(float, latest);
        QFETCH(bool, breach);
        setLastPrice("A", 10.0f);
        // The period of 60 keeps the regular refresh out of the test's way, so a changed reference
        // further down can only come from the breach.
        m_window->slot_startwarn({{"A", setting("alpha", 0.5)}}, 60, true);
        QCOMPARE(m_window->m_firstPriceMap.value("A").price, 10.0f);
        QCOMPARE(m_window->m_firstPriceMap.value("A").fluctuation, 0.5);
        QCOMPARE(m_window->m_firstPriceMap.value("A").name, QString("alpha"));

        setLastPrice("A", latest);
        // The slot is called by name, which also fails the test if it is no longer invokable.
        // Window and test share a thread, so the call is direct and the sound is already recorded
        // on return.
        QVERIFY(QMetaObject::invokeMethod(m_window, "slot_CompareMerpPrice"));
        QCOMPARE(m_plays, breach ? QStringList{"Sounds/Global.wav"} : QStringList());
        // A breach takes fresh references at the next pass of the event loop.
        QTRY_COMPARE(m_window->m_firstPriceMap.value("A").price, breach ? latest : 10.0f);
    }

    void commoditiesWithoutQuoteOrReferenceAreSkipped()
    {
        setLastPrice("A", 10.0f);
        setLastPrice("C", 20.0f);
        QMap<QString, WarnClock> watch{{"A", setting("a", 1)}, {"B", setting("b", 1)}, {"C", setting("c", 1)}};
        QList<QMap<QString, FirstPrice>> sent;
        connect(m_window, &QOrvoClient_MainWindow::signal_ComparePriceChange, this,
                [&sent](QMap<QString, FirstPrice> references) { sent << references; });
        m_window->slot_startwarn(watch, 60, true);
        // QMap returns its keys sorted, so the expected list does not depend on the order in which
        // references were taken. B is absent because it has no quote.
        QCOMPARE(m_window->m_firstPriceMap.keys(), (QStringList{"A", "C"}));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().keys(), (QStringList{"A", "C"}));
        QVERIFY(m_window->m_warnTimer && m_window->m_warnTimer->isActive());

        // C breaches though B before it has no quote.
        setLastPrice("C", 25.0f);
        m_window->slot_CompareMerpPrice();
        QCOMPARE(m_plays.size(), 1);

        // D is watched and quoted but has no reference yet.
        m_plays.clear();
        m_window->m_warnClockMap.insert("D", setting("d", 1));
        setLastPrice("D", 1.0f);
        // C still stands at 25 against its reference of 20, since no event loop has run to refresh
        // it. Left in, it would sound again and hide whether D was skipped.
        m_window->m_firstPriceMap.remove("C");
        m_window->slot_CompareMerpPrice();
        QVERIFY(m_plays.isEmpty());
    }

    void offStopsTheAlarm()
    {
        setLastPrice("A", 10.0f);
        // Off before any start changes only the flag.
        m_window->slot_startwarn({{"A", setting("a", 0.5)}}, 60, false);
        QVERIFY(!m_window->m_warnOn);
        QVERIFY(m_window->m_warnClockMap.isEmpty());
        QVERIFY(m_window->m_firstPriceMap.isEmpty());

        m_window->slot_startwarn({{"A", setting("a", 0.5)}}, 0, true);
        QPointer<QTimer> timer = m_window->m_warnTimer.data();
        QVERIFY(timer);
        // Switching off ignores the empty map passed along: the timer stops, but A stays in the
        // watch map.
        m_window->slot_startwarn({}, 0, false);
        QVERIFY(!timer->isActive());
        QVERIFY(m_window->m_warnClockMap.contains("A"));

        // A fall from 10 to 1 is far beyond the allowed 0.5, so silence here comes from the switch
        // alone.
        setLastPrice("A", 1.0f);
        m_window->slot_CompareMerpPrice();
        QVERIFY(m_plays.isEmpty());
        // With period 0 a running refresh would take over the price 1.0 within this wait, so a
        // reference still at 10.0 shows that refreshing has stopped too.
        QTest::qWait(50);
        QCOMPARE(m_window->m_firstPriceMap.value("A").price, 10.0f);
    }

    void refreshTakesTheThenLatestPrices()
    {
        setLastPrice("A", 10.0f);
        setLastPrice("B", 5.0f);
        m_window->slot_startwarn({{"A", setting("a", 0.5)}}, 0, true);
        // A code no longer watched keeps its reference in what is sent.
        QList<QMap<QString, FirstPrice>> sent;
        connect(m_window, &QOrvoClient_MainWindow::signal_ComparePriceChange, this,
                [&sent](QMap<QString, FirstPrice> references) { sent << references; });
        // A restart adds to the references instead of replacing them. The signal is emitted during
        // the call, so its content can be read straight after it.
        m_window->slot_startwarn({{"B", setting("b", 0.5)}}, 0, true);
        QCOMPARE(sent.last().keys(), (QStringList{"A", "B"}));

        // Period 0: the references follow the prices at every pass.
        setLastPrice("B", 7.0f);
        QTRY_COMPARE(m_window->m_firstPriceMap.value("B").price, 7.0f);
        // Restarts and breaches keep one refresh timer, not a growing pile.
        for (int i = 0; i < 5; ++i)
            m_window->slot_startwarn(m_window->m_warnClockMap, 0, true);
        // The wait lets zero-interval timers fire and be armed again, so what is counted is the
        // lasting state and not leftovers of the restarts.
        QTest::qWait(50);
        int active = 0;
        // Only direct children are searched, which leaves out timers belonging to widgets inside
        // the window.
        for (QTimer* timer : m_window->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (timer->isSingleShot() && timer->isActive() && timer->interval() == 0)
                ++active;
        }
        QCOMPARE(active, 1);
    }

    // The test makes no connection of its own: the emitted signal must reach the existing window
    // through wiring done by the time the dialog is built. The instance pointer is set only while
    // a dialog lives, hence the inner scope.
    void dialogStartsTheAlarm()
    {
        setLastPrice("A", 10.0f);
        QCOMPARE(SpecialWarnDialog::instance(), nullptr);
        {
            SpecialWarnDialog dialog;
            QCOMPARE(SpecialWarnDialog::instance(), &dialog);
            emit dialog.signal_startwarn({{"A", setting("a", 0.5)}}, 30, true);
            QVERIFY(m_window->m_warnOn);
            QCOMPARE(m_window->m_warnSeconds, 30);
            QCOMPARE(m_window->m_firstPriceMap.value("A").price, 10.0f);
        }
        QCOMPARE(SpecialWarnDialog::instance(), nullptr);
    }

private:
    ClientTestHome m_home;
    ModalAnswerer m_answerer;
    QPointer<QOrvoClient_MainWindow> m_window;
    QStringList m_plays;
};

QTEST_MAIN(TestPriceAlarm)
#include "tst_pricealarm.moc"
