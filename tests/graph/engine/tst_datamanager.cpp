// The data manager: charts per commodity, live prices, replies, link state,
// keyboard getters; and the on-screen debug log.
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_DebugLog.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QSharedPointer<tNewData> price(const QString& code, const QDateTime& time, double last, int volume)
{
    auto data = QSharedPointer<tNewData>::create();
    data->code = code;
    data->text = QStringLiteral("白银");
    data->time = LocalInstant::fromDateTime(time);
    data->price = last;
    data->volume = volume;
    return data;
}

// Counts the events of one type that reach an object.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

const QDateTime kNow = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 10));
}

class TestDataManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        qApp->setProperty("CONF_STR", QStringLiteral("kelmar"));
    }

    void init()
    {
        m_manager = TEVCLIENT_DataManager::initGlobalDM(7);
        QCOMPARE(TEVCLIENT_DataManager::mGlobalDM, m_manager);
        QCOMPARE(TEVCLIENT_DataManager::instance(), m_manager);
    }

    void cleanup()
    {
        for (const auto& entry : m_manager->products())
            delete entry->chart;
        TEVCLIENT_DataManager::deleteGlobalDM();
        QVERIFY(TEVCLIENT_DataManager::mGlobalDM == nullptr);
        QVERIFY(TEVCLIENT_DataManager::instance() == nullptr);
        QVERIFY(TEVCLIENT_DebugLog::current() == nullptr);
    }

    void serverTime()
    {
        QDateTime t;
        TEVCLIENT_DataManager::getDatetime(28800, t);
        QCOMPARE(t.toMSecsSinceEpoch(), qint64(0));
        TEVCLIENT_DataManager::getDatetime(1709632800ull, t);  // 2024-03-05 10:00 counted as UTC
        QCOMPARE(t, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    }

    void sameChartForSameCode()
    {
        QSignalSpy typeChanged(m_manager, SIGNAL(signal_GraphTypeChanged(TEVCLIENT_GraphWidget*, int, int)));
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::H1);
        QVERIFY(chart);
        QCOMPARE(chart->getTimeType(), int(ChartPeriod::H1));
        QCOMPARE(chart->windowTitle(), QStringLiteral("AG - H1"));
        QCOMPARE(chart->sizeIndex(), 2);
        QVERIFY(chart->settingsWord() & TEVCLIENT_ChartSettings::GridHidden);
        tProductEntry* entry = m_manager->product(QStringLiteral("AG"));
        QVERIFY(entry->caches[ChartPeriod::H1].isOpen());

        QCOMPARE(m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1), chart);
        QCOMPARE(chart->getTimeType(), int(ChartPeriod::D1));
        QVERIFY(!entry->caches[ChartPeriod::H1].isOpen());
        QVERIFY(entry->caches[ChartPeriod::D1].isOpen());
        QCOMPARE(m_manager->products().size(), 1);
        QCOMPARE(typeChanged.count(), 2);
        QCOMPARE(typeChanged.last().at(2).toInt(), int(ChartPeriod::D1));

        // A period outside 0..9 keeps the chart's period.
        QCOMPARE(m_manager->showWidget(QStringLiteral("AG"), 12), chart);
        QCOMPARE(chart->getTimeType(), int(ChartPeriod::D1));
        TEVCLIENT_GraphWidget* other = m_manager->showWidget(QStringLiteral("CU"), -1);
        QCOMPARE(other->getTimeType(), int(ChartPeriod::M1));
        QVERIFY(other != chart);
    }

    void closingAChart()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        QSignalSpy closed(m_manager, SIGNAL(signal_graphWindowClose(QString)));
        QPointer<TEVCLIENT_GraphWidget> guard(chart);
        chart->close();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(), QStringLiteral("AG"));
        tProductEntry* entry = m_manager->product(QStringLiteral("AG"));
        QVERIFY(entry);
        QVERIFY(entry->chart == nullptr);
        QVERIFY(!entry->caches[ChartPeriod::M1].isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 2000);
        // Opening again gives a new chart over the same entry.
        QVERIFY(m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1));
        QCOMPARE(m_manager->products().size(), 1);
    }

    void livePrices()
    {
        const QString code = QStringLiteral("AG");
        // Without a link prices are dropped.
        m_manager->slot_NewData(price(code, kNow, 100.0, 10));
        QVERIFY(m_manager->latestPrices().isEmpty());

        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), 1);
        QVERIFY(m_manager->link());
        QCOMPARE(TEVCLIENT_DataManager::currentLink(), m_manager->link());
        // A code without an entry: stored only.
        m_manager->slot_NewData(price(code, kNow, 100.0, 10));
        QCOMPARE(m_manager->latestPrices().value(code)->price, 100.0);
        QVERIFY(m_manager->products().isEmpty());

        // With a chart (link down but present): merged into all ten caches.
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(code, ChartPeriod::M5);
        QTRY_VERIFY_WITH_TIMEOUT(!chart->repaintPending(), 2000);
        m_manager->slot_NewData(price(code, kNow.addSecs(5), 101.0, 12));
        tProductEntry* entry = m_manager->product(code);
        QCOMPARE(entry->text, QStringLiteral("白银"));
        for (int i = 0; i < ChartPeriod::Count; ++i)
            QCOMPARE(entry->caches[i].totalCount(), 1);
        // The chart, never shown, starts no frame: its image is marked for
        // a whole redraw at its first paint.
        QVERIFY(!chart->repaintPending());
        QVERIFY(!chart->settings().testBit(TEVCLIENT_ChartSettings::BufferValid));
        // The same price again changes nothing and repaints nothing.
        m_manager->slot_NewData(price(code, kNow.addSecs(6), 101.0, 12));
        QVERIFY(!chart->repaintPending());

        m_manager->stopGraphServer();
        QVERIFY(m_manager->latestPrices().isEmpty());
        m_manager->slot_NewData(price(code, kNow.addSecs(7), 105.0, 13));
        QVERIFY(m_manager->latestPrices().isEmpty());
        QCOMPARE(entry->caches[ChartPeriod::M5].atoms().last()->lastPrice, 101.0);

        // A new address brings a new link; prices flow again.
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), 1);
        m_manager->slot_NewData(price(code, kNow.addSecs(8), 106.0, 14));
        QCOMPARE(entry->caches[ChartPeriod::M5].atoms().last()->lastPrice, 106.0);
    }

    // While prices come a hand-off at a time, a shown chart draws its
    // frames in the turns that bring them: a frame that has fallen due is
    // drawn in the turn of the next prices, whichever commodity's, not on a
    // wake-up of its own; once they stop, the last price is drawn all the
    // same, and a frame asked for then waits no longer than its interval.
    void framesComeWithThePrices()
    {
        const QString code = QStringLiteral("AG");
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), 1);
        m_manager->setQuoteFrameMs(16);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(code, ChartPeriod::M5);
        chart->stopWaitingTimer();
        chart->resize(480, 300);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        EventCounter paints(QEvent::Paint);
        chart->installEventFilter(&paints);
        m_manager->slot_NewData(price(code, kNow, 100.0, 10));
        QTRY_VERIFY(paints.count > 0 && !chart->repaintPending());

        for (int step = 1; step <= 3; ++step) {
            // A price after a quiet spell is drawn at the end of its turn.
            QThread::msleep(60);
            m_manager->slot_NewData(price(code, kNow.addSecs(step), 100.0 + step, 10 + step));
            QVERIFY(chart->repaintPending());
            m_manager->endOfQuoteTurn();
            QVERIFY(!chart->repaintPending());
            // A price right after that frame: its own frame waits on the
            // timer, and the end of its turn leaves it waiting.
            m_manager->slot_NewData(price(code, kNow.addSecs(step), 100.5 + step, 11 + step));
            m_manager->endOfQuoteTurn();
            QVERIFY(chart->repaintPending());
            QVERIFY(chart->repaintTimer().interval() > 0);
            // The frame falls due while the thread does other work (nothing
            // runs the timer), then another commodity's price comes: at the
            // end of that turn the frame is drawn at once, not from a timer.
            QThread::msleep(60);
            m_manager->slot_NewData(price(QStringLiteral("CU"), kNow.addSecs(step), 50.0 + step, step));
            QVERIFY(chart->repaintPending());
            const int before = paints.count;
            m_manager->endOfQuoteTurn();
            QVERIFY(!chart->repaintPending());
            QTRY_VERIFY(paints.count > before);
            // A turn that brought no prices draws nothing (the paint may
            // have asked for a frame of its own).
            const bool pending = chart->repaintPending();
            m_manager->endOfQuoteTurn();
            QCOMPARE(chart->repaintPending(), pending);
        }

        // The prices stop after one more: it is drawn.
        const int before = paints.count;
        m_manager->slot_NewData(price(code, kNow.addSecs(9), 120.0, 30));
        QTRY_VERIFY(paints.count > before && !chart->repaintPending());
        QCOMPARE(m_manager->product(code)->caches[ChartPeriod::M5].atoms().last()->lastPrice, 120.0);
        QThread::msleep(40);
        QVERIFY(!m_manager->quotesFlowing());
        chart->needUpdate(false);
        QVERIFY(chart->repaintPending());
        QVERIFY(chart->repaintTimer().interval() <= 50);
        QTRY_VERIFY(!chart->repaintPending());
        m_manager->setQuoteFrameMs(0);
        QVERIFY(!m_manager->quotesFlowing());
    }

    // A frame that falls due by the end of a turn of prices joins the
    // window's one paint of that turn, with whatever else the prices
    // changed: the chart and a widget beside it updated in the same turn
    // paint in the same update of their window.
    void aDueFrameJoinsTheTurnsPaint()
    {
        const QString code = QStringLiteral("AG");
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), 1);
        m_manager->setQuoteFrameMs(16);
        QWidget window;
        window.resize(480, 340);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(code, ChartPeriod::M5);
        chart->stopWaitingTimer();
        chart->setParent(&window);
        chart->setGeometry(0, 0, 480, 300);
        QWidget beside(&window);
        beside.setGeometry(0, 300, 480, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_manager->slot_NewData(price(code, kNow, 100.0, 10));
        m_manager->endOfQuoteTurn();
        QTRY_VERIFY(!chart->repaintPending());

        // Each widget's paints, stamped with the window's update they came in.
        struct Stamps : QObject
        {
            QWidget* window = nullptr;
            int updates = 0;
            QHash<QObject*, int> lastPaint;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (watched == window && event->type() == QEvent::UpdateRequest)
                    ++updates;
                else if (event->type() == QEvent::Paint)
                    lastPaint[watched] = updates;
                return false;
            }
        } stamps;
        stamps.window = &window;
        for (QObject* watched : {static_cast<QObject*>(&window), static_cast<QObject*>(chart),
                                 static_cast<QObject*>(&beside)})
            watched->installEventFilter(&stamps);
        for (int step = 1; step <= 3; ++step) {
            QThread::msleep(60);  // the chart's frame falls due
            stamps.lastPaint.clear();
            beside.update();
            m_manager->slot_NewData(price(code, kNow.addSecs(step), 100.0 + step, 10 + step));
            m_manager->endOfQuoteTurn();
            QTRY_VERIFY(stamps.lastPaint.contains(chart) && stamps.lastPaint.contains(&beside));
            QCOMPARE(stamps.lastPaint.value(chart), stamps.lastPaint.value(&beside));
        }
        chart->setParent(nullptr);
        m_manager->setQuoteFrameMs(0);
    }

    void historyReplies()
    {
        const QString code = QStringLiteral("AG");
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), 1);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(code, ChartPeriod::M1);
        tProductEntry* entry = m_manager->product(code);
        auto reply = QSharedPointer<tResponseData>::create();
        reply->code = code;
        reply->timeType = ChartPeriod::M1;
        for (int i = 0; i < 3; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(kNow.addSecs(-600 + 60 * i));
            atom->minPrice = 1;
            atom->maxPrice = 2;
            reply->atoms << atom;
        }
        QTest::ignoreMessage(QtDebugMsg, "no cached data");
        QVERIFY(QMetaObject::invokeMethod(m_manager, "slot_ResponseData",
                                          Q_ARG(QSharedPointer<tResponseData>, reply)));
        QCOMPARE(entry->caches[ChartPeriod::M1].atoms().size(), 3);
        QVERIFY(chart->repaintPending());

        // Out-of-range time types are dropped, not used as an index.
        for (int bad : {12, -1, 10}) {
            reply->timeType = bad;
            QVERIFY(QMetaObject::invokeMethod(m_manager, "slot_ResponseData",
                                              Q_ARG(QSharedPointer<tResponseData>, reply)));
        }
        QCOMPARE(entry->caches[ChartPeriod::M1].atoms().size(), 3);

        // With a latest price the reply is followed by it.
        m_manager->slot_NewData(price(code, kNow, 100.0, 10));
        reply->timeType = ChartPeriod::M5;
        QVERIFY(QMetaObject::invokeMethod(m_manager, "slot_ResponseData",
                                          Q_ARG(QSharedPointer<tResponseData>, reply)));
        QCOMPARE(entry->caches[ChartPeriod::M5].totalCount(), 2);  // 09:50 and 10:00 (live)

        // A reply for an unknown code changes no cache.
        reply->code = QStringLiteral("ZZ");
        QTest::ignoreMessage(QtDebugMsg, "no cached data");
        QVERIFY(QMetaObject::invokeMethod(m_manager, "slot_ResponseData",
                                          Q_ARG(QSharedPointer<tResponseData>, reply)));
        QVERIFY(!m_manager->product(QStringLiteral("ZZ")));
    }

    void linkLossResetsRequests()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        m_manager->showWidget(QStringLiteral("CU"), ChartPeriod::M1)->close();
        for (const auto& entry : m_manager->products())
            for (TEVCLIENT_DataAtom& cache : entry->caches)
                cache.setRequestState(TEVCLIENT_DataAtom::RequestReceived);
        QVERIFY(QMetaObject::invokeMethod(m_manager, "slot_NetState", Q_ARG(int, 1)));
        QVERIFY(!chart->isWaiting());
        QVERIFY(QMetaObject::invokeMethod(m_manager, "slot_NetState", Q_ARG(int, 0)));
        for (const auto& entry : m_manager->products())
            for (TEVCLIENT_DataAtom& cache : entry->caches)
                QCOMPARE(cache.requestState(), int(TEVCLIENT_DataAtom::RequestNone));
        QVERIFY(chart->isWaiting());
        QVERIFY(chart->repaintPending());
    }

    void openTimeMovesTheDay()
    {
        m_manager->slot_SetOpenTime(20, 24);
        QCOMPARE(m_manager->openTime(), 20);
        QCOMPARE(m_manager->openSpan(), 24);
        const QDateTime t(QDate(2024, 3, 5), QTime(9, 30));
        QCOMPARE(TEVCLIENT_DataAtom::periodStartOf(t, ChartPeriod::D1, true),
                 QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    }

    void rememberedBoundsFollowTheOpening_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("start");
        // Opening 09:00, then 07:00: the second price opens the next period.
        QTest::newRow("D1") << int(ChartPeriod::D1) << "2024-03-05 08:00:00" << "2024-03-05 08:30:00"
                            << "2024-03-05 00:00:00";
        QTest::newRow("W1") << int(ChartPeriod::W1) << "2024-03-03 08:00:00" << "2024-03-03 08:30:00"
                            << "2024-03-03 00:00:00";
        QTest::newRow("MN") << int(ChartPeriod::MN) << "2024-03-01 08:00:00" << "2024-03-01 08:30:00"
                            << "2024-03-01 00:00:00";
    }

    void rememberedBoundsFollowTheOpening()
    {
        QFETCH(int, type);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, start);
        const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        TEVCLIENT_DataAtom cache(type);
        cache.createCache();
        m_manager->slot_SetOpenTime(18, 26);
        QVERIFY(cache.updateData(price(QStringLiteral("AG"), QDateTime::fromString(first, format), 10, 1)));
        QVERIFY(cache.atoms().lastKey().toDateTime() < QDateTime::fromString(start, format));
        m_manager->slot_SetOpenTime(14, 26);
        QVERIFY(cache.updateData(price(QStringLiteral("AG"), QDateTime::fromString(second, format), 11, 2)));
        QCOMPARE(cache.atoms().lastKey().toDateTime(), QDateTime::fromString(start, format));
    }

    void keyboardGetters()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        EventCounter counter(QEvent::KeyPress);
        chart->installEventFilter(&counter);
        // The router takes keys only within the chart's own window.
        QWidget window;
        QLineEdit other(&window);
        chart->setParent(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        m_manager->setFocusWidget(chart);
        QVERIFY(m_manager->chartHasKeyboard());
        QTest::keyClick(&other, Qt::Key_Up);
        QCOMPARE(counter.count, 1);
        QVERIFY(other.text().isEmpty());

        {
            TEVCLIENT_KeyboardGetter outer(m_manager);
            QVERIFY(!m_manager->chartHasKeyboard());
            {
                TEVCLIENT_KeyboardGetter inner(nullptr);  // finds the live manager
                QCOMPARE(m_manager->keyboardGetterCount(), 2);
            }
            QCOMPARE(m_manager->keyboardGetterCount(), 1);
            QVERIFY(!m_manager->chartHasKeyboard());
            QTest::keyClicks(&other, QStringLiteral("ab"));
            QCOMPARE(other.text(), QStringLiteral("ab"));
            QCOMPARE(counter.count, 1);
            // Focusing a chart while a getter lives does not take the keys.
            m_manager->setFocusWidget(chart);
            QVERIFY(!m_manager->chartHasKeyboard());
        }
        QCOMPARE(m_manager->keyboardGetterCount(), 0);
        QVERIFY(m_manager->chartHasKeyboard());
        QTest::keyClick(&other, Qt::Key_C);
        QCOMPARE(counter.count, 2);
        QCOMPARE(other.text(), QStringLiteral("ab"));
        chart->setParent(nullptr);  // cleanup deletes the chart
    }

    void getterOutlivesManager()
    {
        m_manager->setFocusWidget(m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1));
        auto* getter = new TEVCLIENT_KeyboardGetter(m_manager);
        for (const auto& entry : m_manager->products())
            delete entry->chart;
        TEVCLIENT_DataManager::deleteGlobalDM();
        QVERIFY(TEVCLIENT_DataManager::mGlobalDM == nullptr);
        delete getter;  // finds no manager and does nothing
        m_manager = TEVCLIENT_DataManager::initGlobalDM(7);
        TEVCLIENT_KeyboardGetter fresh(m_manager);
        QCOMPARE(m_manager->keyboardGetterCount(), 1);
    }

    void debugLog()
    {
        TEVCLIENT_DebugLog* log = m_manager->debugLog();
        QCOMPARE(TEVCLIENT_DebugLog::current(), log);
        log->append(QStringLiteral("ignored"));
        QVERIFY(log->lines().isEmpty());

        log->setEnabled(1);
        for (int i = 0; i < 25; ++i)
            log->append(QStringLiteral("line %1").arg(i));
        QCOMPARE(log->lines().size(), 20);
        QVERIFY(log->lines().first().endsWith(QStringLiteral(" line 5")));
        QVERIFY(log->lines().last().endsWith(QStringLiteral(" line 24")));
        const int firstNumber = log->lines().first().section(QLatin1Char(' '), 0, 0).toInt();
        QCOMPARE(log->lines().last().section(QLatin1Char(' '), 0, 0).toInt(), firstNumber + 19);

        // A 60-pixel rectangle holds two lines, the newest lowest.
        const QRect rect(0, 100, 300, 61);
        QCOMPARE(rect.bottom() - rect.top(), 60);
        const auto placed = log->layout(rect);
        QCOMPARE(placed.size(), 2);
        QCOMPARE(placed[0].first, rect.bottom() - 20);
        QVERIFY(placed[0].second.endsWith(QStringLiteral("line 24")));
        QCOMPARE(placed[1].first, rect.bottom() - 40);
        // A tiny rectangle still shows the newest line.
        QCOMPARE(log->layout(QRect(0, 0, 10, 5)).size(), 1);
        QImage image(300, 200, QImage::Format_ARGB32);
        QPainter painter(&image);
        log->draw(painter, rect);
    }

private:
    QTemporaryDir m_dataHome;
    TEVCLIENT_DataManager* m_manager = nullptr;
};

QTEST_MAIN(TestDataManager)
#include "tst_datamanager.moc"
