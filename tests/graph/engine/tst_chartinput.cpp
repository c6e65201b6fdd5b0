// The chart's keys, mouse, zoom, double click, drawing-tool routing, hidden
// sequence, context menu, and the keyboard router.
#include "ChartLayout.h"
#include "ChartSettingsFile.h"
#include "ChartTestFixture.h"
#include "TEVCLIENT_AnalysisAlgorithmsPool.h"
#include "TEVCLIENT_DataAtom.h"
#include "TestGraphServer.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_SpliterHelper.h"
#include "TEVCLIENT_UiTexts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <QEnterEvent>
#include <QtTest>

namespace {
typedef TEVCLIENT_ChartSettings S;

// Records what the chart hands to the drawing tools; consumes releases on request.
class RecordingPool : public TEVCLIENT_AnalysisAlgorithmsPool
{
public:
    using TEVCLIENT_AnalysisAlgorithmsPool::TEVCLIENT_AnalysisAlgorithmsPool;
    bool consumeRelease = false;
    int releases = 0;
    int deletes = 0;
    bool mouseRelease(const QPoint&) override
    {
        ++releases;
        return consumeRelease;
    }
    bool deleteSelectedElements() override
    {
        ++deletes;
        return true;
    }
    void addMenu(QMenu* menu) override { menu->addMenu(QStringLiteral("TOOLS"))->addAction(QStringLiteral("tool")); }
};

// A flat series at one row of the chart.
class FakeIndicant : public TEVCLIENT_IndicantInterface
{
public:
    FakeIndicant(const QString& name, int y, quint8 flags) : m_name(name), m_y(y) { m_flags = flags; }
    QString name() const override { return m_name; }
    void calculate(TEVCLIENT_GraphWidget*) override {}
    void draw(QPainter*, TEVCLIENT_GraphWidget*) override {}
    int getYPosFromXPos(int, TEVCLIENT_GraphWidget*, double* factor) override
    {
        if (factor)
            *factor = 1.0;
        return m_y;
    }
    bool showSettingDialog(TEVCLIENT_GraphWidget*) override
    {
        ++dialogs;
        return true;
    }
    QColor defaultColor() const override { return Qt::white; }
    int dialogs = 0;

private:
    QString m_name;
    int m_y;
};

// Counts the key presses that reach an object.
class KeyCounter : public QObject
{
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 0));

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& pos)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void sendKey(QWidget* w, QEvent::Type type, int key, bool autoRepeat)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &event);
}

const quint8 kMain = TEVCLIENT_IndicantInterface::Visible;
const int kSubEntry = 1000;  // context-menu tables: the SUB indicator's entry
const int kC = 2000;         // context-menu tables: C + k
const quint8 kSub = TEVCLIENT_IndicantInterface::Visible | TEVCLIENT_IndicantInterface::SubChart;
}

class TestChartInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        ChartTestHome::configureApplication();
    }

    void init()
    {
        m_manager = TEVCLIENT_DataManager::initGlobalDM(0);
        QFile::remove(ChartSettingsFile::path(QStringLiteral("AG")));  // every test starts from the defaults
        m_chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        m_chart->resize(600, 400);
        m_chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    }

    void cleanup()
    {
        for (const auto& entry : m_manager->products())
            delete entry->chart;
        TEVCLIENT_DataManager::deleteGlobalDM();
    }

    // Releasing a scroll key or the tool bar's button with no key scroller running.
    void releaseWithoutScroller_data()
    {
        QTest::addColumn<int>("timeType");
        QTest::addColumn<bool>("dragging");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("intraday Left") << int(ChartPeriod::S1) << false << true;
        QTest::newRow("empty chart Right") << int(ChartPeriod::M1) << false << true;
        QTest::newRow("during a drag") << int(ChartPeriod::M1) << true << true;
        QTest::newRow("tool bar button over an empty chart") << int(ChartPeriod::M5) << false << false;
    }
    void releaseWithoutScroller()
    {
        QFETCH(int, timeType);
        QFETCH(bool, dragging);
        QFETCH(bool, byKey);
        m_chart->setTimeType(timeType);
        m_chart->setScrollingFlags(dragging, false);
        if (byKey) {
            QTest::keyPress(m_chart, Qt::Key_Left);
            QTest::keyRelease(m_chart, Qt::Key_Left);
        } else {
            m_chart->startKeyScroll(1);  // no visible candles: nothing starts
            m_chart->stopKeyScroll();
        }
        QVERIFY(!m_chart->keyScroller());
        QVERIFY(!m_chart->settings().testBit(S::KeyScrolling));
        QCOMPARE(m_chart->settings().testBit(S::DragScrolling), dragging);
    }

    // The drag ends on a left release whether the drawing tools take it or not.
    void dragEndsOnEveryRelease_data()
    {
        QTest::addColumn<bool>("consumed");
        QTest::newRow("chart's own release") << false;
        QTest::newRow("release taken by the tools") << true;
    }
    void dragEndsOnEveryRelease()
    {
        QFETCH(bool, consumed);
        auto* pool = new RecordingPool(m_chart);
        pool->consumeRelease = consumed;
        m_chart->setAnalysisPool(m_chart->getTimeType(), pool);
        m_chart->setScrollingFlags(true, false);
        QTest::mouseRelease(m_chart, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(pool->releases, 1);
        QVERIFY(!m_chart->settings().testBit(S::DragScrolling));
        // Left and Right are accepted again afterwards: no drag bit refuses them.
        QTest::keyClick(m_chart, Qt::Key_Right);
        QVERIFY(!m_chart->settings().testBit(S::KeyScrolling));
    }

    // Holding Left: one anchor, 10-pixel steps, auto-repeats ignored; the
    // release drops the anchor only while the newest candle is in view.
    void keyScroll_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("anchorKept");
        QTest::newRow("released at the newest candle") << 0 << false;
        QTest::newRow("released far back") << 60 << true;
    }
    void keyScroll()
    {
        QFETCH(int, steps);
        QFETCH(bool, anchorKept);
        fillCache(300);
        sendKey(m_chart, QEvent::KeyPress, Qt::Key_Left, false);
        const QSharedPointer<tScrollAnchor> anchor = m_chart->anchor();
        QVERIFY(anchor);
        QVERIFY(m_chart->settings().testBit(S::KeyScrolling));
        _KeyScrollHelper* scroller = m_chart->keyScroller();
        QVERIFY(scroller && scroller->isRunning());
        QCOMPARE(anchor->x, int(m_chart->firstCandleX()) + 10);  // one step at once
        sendKey(m_chart, QEvent::KeyPress, Qt::Key_Left, true);
        QCOMPARE(m_chart->anchor(), anchor);
        QCOMPARE(m_chart->keyScroller(), scroller);
        const int before = anchor->x;
        scroller->slot_Timeout();
        QCOMPARE(anchor->x, before + 10);
        for (int i = 0; i < steps; ++i) {
            scroller->slot_Timeout();
            m_chart->repaint();  // the window follows the anchor
        }
        sendKey(m_chart, QEvent::KeyRelease, Qt::Key_Left, true);  // auto-repeat release: ignored
        QVERIFY(m_chart->keyScroller());
        sendKey(m_chart, QEvent::KeyRelease, Qt::Key_Left, false);
        QVERIFY(!m_chart->keyScroller());
        QVERIFY(!m_chart->settings().testBit(S::KeyScrolling));
        QCOMPARE(bool(m_chart->anchor()), anchorKept);
    }

    // The real timer moves the view too.
    void keyScrollTimer()
    {
        fillCache(300);
        m_chart->startKeyScroll(-1);
        const QSharedPointer<tScrollAnchor> anchor = m_chart->anchor();
        QVERIFY(anchor);
        m_chart->setAttribute(Qt::WA_UpdatesDisabled);  // no re-pinning while we watch x
        const int start = anchor->x;
        QTRY_VERIFY(anchor->x >= start + 20);
        QCOMPARE((anchor->x - start) % 10, 0);
        m_chart->setAttribute(Qt::WA_UpdatesDisabled, false);
        m_chart->stopKeyScroll();
    }

    void dragScroll()
    {
        fillCache(300);
        const int y = m_chart->splitter()->getRect(TEVCLIENT_GraphWidget::PricePane).center().y();
        sendMouse(m_chart, QEvent::MouseButtonPress, QPoint(300, y));
        QVERIFY(m_chart->settings().testBit(S::DragScrolling));
        const QSharedPointer<tScrollAnchor> anchor = m_chart->anchor();
        QVERIFY(anchor);
        const int x = anchor->x;
        sendMouse(m_chart, QEvent::MouseMove, QPoint(340, y));
        QCOMPARE(anchor->x, x + 40);
        QCOMPARE(anchor->direction, -1);
        sendMouse(m_chart, QEvent::MouseMove, QPoint(330, y));
        QCOMPARE(anchor->direction, 1);
        sendMouse(m_chart, QEvent::MouseButtonRelease, QPoint(330, y));
        QVERIFY(!m_chart->settings().testBit(S::DragScrolling));
        // Left and Right work again after the drag.
        sendKey(m_chart, QEvent::KeyPress, Qt::Key_Right, false);
        QVERIFY(m_chart->settings().testBit(S::KeyScrolling));
        sendKey(m_chart, QEvent::KeyRelease, Qt::Key_Right, false);
    }

    // Dragging back to the oldest candle asks for one page; an empty page ends paging.
    void pagingWhileDragging()
    {
        TestGraphServer server;
        QVERIFY(server.start());
        server.setNow(kNow);
        server.setHistoryDepth(300);
        server.setFirstCount(300);
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), server.port());
        TEVCLIENT_DataAtom* cache = m_chart->currentCache();
        QTRY_COMPARE(cache->requestState(), int(TEVCLIENT_DataAtom::RequestReceived));
        QTRY_COMPARE(cache->atoms().size(), 300);
        const int y = m_chart->splitter()->getRect(TEVCLIENT_GraphWidget::PricePane).center().y();
        auto pages = [&] {
            int n = 0;
            for (const auto& request : server.requests())
                n += request.page ? 1 : 0;
            return n;
        };
        for (int drag = 0; drag < 8; ++drag) {
            sendMouse(m_chart, QEvent::MouseButtonPress, QPoint(60, y));
            for (int x = 80; x <= 540; x += 20) {
                sendMouse(m_chart, QEvent::MouseMove, QPoint(x, y));
                m_chart->repaint();
            }
            sendMouse(m_chart, QEvent::MouseButtonRelease, QPoint(540, y));
            if (cache->requestState() != TEVCLIENT_DataAtom::RequestReceived)
                break;
        }
        QTRY_COMPARE(pages(), 1);
        QTRY_COMPARE(cache->requestState(), int(TEVCLIENT_DataAtom::RequestExhausted));
        for (int drag = 0; drag < 2; ++drag) {
            sendMouse(m_chart, QEvent::MouseButtonPress, QPoint(60, y));
            sendMouse(m_chart, QEvent::MouseMove, QPoint(400, y));
            m_chart->repaint();
            sendMouse(m_chart, QEvent::MouseButtonRelease, QPoint(400, y));
        }
        QCOMPARE(cache->requestState(), int(TEVCLIENT_DataAtom::RequestExhausted));  // a send would change it
        QCOMPARE(pages(), 1);
        QCOMPARE(cache->atoms().size(), 300);
        m_manager->stopGraphServer();
    }

    void deleteReachesTools()
    {
        auto* pool = new RecordingPool(m_chart);
        m_chart->setAnalysisPool(m_chart->getTimeType(), pool);
        QTest::keyClick(m_chart, Qt::Key_Delete);
        QCOMPARE(pool->deletes, 1);
        QTest::keyClick(m_chart, Qt::Key_Up);
        QCOMPARE(pool->deletes, 1);
    }

    void zoomThroughAllSizes()
    {
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(m_chart, Qt::Key_Down);
            seen << m_chart->sizeIndex();
        }
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(m_chart, Qt::Key_Up);
            seen << m_chart->sizeIndex();
        }
        m_chart->changeSize(-5);
        seen << m_chart->sizeIndex();
        QCOMPARE(seen, (QList<int>{1, 0, 0, 1, 2, 3, 4, 5, 5, 0}));
    }

    // Double click over a pane, by manager flags and period; the sub-chart
    // indicator is hidden, so the chart falls back on it.
    void doubleClick_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<bool>("volumeBefore");
        QTest::addColumn<bool>("indicatorBefore");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<bool>("intraday");
        QTest::addColumn<bool>("volumeAfter");
        QTest::addColumn<bool>("indicatorAfter");
        QTest::newRow("price, none shown, no flags") << 0 << false << false << 0u << false << false << true;
        QTest::newRow("price, none shown, 0x20") << 0 << false << false << 0x20u << false << true << true;
        QTest::newRow("price, none shown, 0x10") << 0 << false << false << 0x10u << false << false << false;
        QTest::newRow("price, none shown, 0x30") << 0 << false << false << 0x30u << false << true << false;
        QTest::newRow("price, none shown, intraday 0x20") << 0 << false << false << 0x20u << true << true << false;
        QTest::newRow("price, volume shown") << 0 << true << false << 0x20u << false << false << false;
        QTest::newRow("price, both shown") << 0 << true << true << 0u << false << false << false;
        QTest::newRow("volume pane") << 1 << true << true << 0u << false << false << true;
        QTest::newRow("indicator pane") << 2 << true << true << 0x10u << false << true << false;
        QTest::newRow("indicator pane, intraday") << 2 << false << true << 0u << true << false << false;
    }
    void doubleClick()
    {
        QFETCH(int, pane);
        QFETCH(bool, volumeBefore);
        QFETCH(bool, indicatorBefore);
        QFETCH(unsigned, flags);
        QFETCH(bool, intraday);
        QFETCH(bool, volumeAfter);
        QFETCH(bool, indicatorAfter);
        m_chart->indicantList()->registerIndicant(new FakeIndicant(QStringLiteral("SUB"), -1, kSub & ~kMain));
        m_manager->setFlag(0x30, false);
        m_manager->setFlag(flags, true);
        if (intraday)
            m_chart->setTimeType(ChartPeriod::S1);
        TEVCLIENT_SpliterHelper* split = m_chart->splitter();
        split->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volumeBefore);
        split->setItemVisible(TEVCLIENT_GraphWidget::IndicatorPane, indicatorBefore);
        const QPoint at = split->getRect(pane).center();
        QTest::mouseDClick(m_chart, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(split->isItemVisible(TEVCLIENT_GraphWidget::VolumePane), volumeAfter);
        QCOMPARE(split->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane), indicatorAfter);
    }

    // The indicator pane as the chart's height changes, step by step: "menu"
    // clicks the indicator's entry of the context menu, "volume" and "hide
    // volume" show and hide the volume pane, "height h" resizes the chart,
    // "dclick" double-clicks the price pane, "intraday" switches to the
    // intraday period, "period n" clicks the period entry of UI text n in
    // the context menu, "on" switches the indicator on by its name as the
    // client's indicator button does; "pane b" and "tick b" check the pane's
    // visibility and the entry's tick.
    void indicatorPaneAndHeight_data()
    {
        QTest::addColumn<int>("indicator");
        QTest::addColumn<QStringList>("steps");
        const int rsi = UiText::RsiName;
        const int macd = UiText::MacdName;
        QTest::newRow("back when the chart grows again")
            << rsi << QStringList{"menu", "pane 1", "height 150", "pane 0", "tick 1", "height 700", "pane 1", "tick 1"};
        QTest::newRow("back beside the volume pane")
            << macd << QStringList{"volume", "menu", "height 300", "pane 0", "height 600", "pane 1", "tick 1"};
        QTest::newRow("back once its minimum fits")
            << rsi << QStringList{"menu", "height 150", "height 199", "pane 0", "height 200", "pane 1", "tick 1"};
        QTest::newRow("back when the volume pane leaves room")
            << macd << QStringList{"volume", "menu", "height 300", "pane 0", "hide volume", "pane 1", "tick 1"};
        QTest::newRow("one click on a folded entry turns it off")
            << rsi << QStringList{"menu", "height 150", "menu", "tick 0", "height 700", "pane 0", "tick 0"};
        QTest::newRow("turned on in a low chart, shown when it grows")
            << rsi << QStringList{"height 150", "menu", "pane 0", "tick 1", "height 700", "pane 1", "tick 1"};
        QTest::newRow("hidden by a double click stays hidden")
            << rsi << QStringList{"volume", "menu", "height 300", "dclick", "height 700", "pane 0", "tick 0"};
        QTest::newRow("no pane on an intraday chart")
            << rsi << QStringList{"menu", "height 150", "intraday", "height 700", "pane 0"};
        const QString m5 = QStringLiteral("period %1").arg(UiText::PeriodM5);
        const QString day = QStringLiteral("period %1").arg(UiText::PeriodIntraday);
        QTest::newRow("back from the intraday chart")
            << rsi << QStringList{"height 700", "menu", "pane 1", day, "pane 0", m5, "pane 1", "tick 1",
                                  "menu", "pane 0", "tick 0"};
        QTest::newRow("back from the intraday chart beside the volume pane")
            << macd << QStringList{"volume", "height 700", "menu", day, "pane 0", m5, "pane 1", "tick 1"};
        QTest::newRow("intraday in a low chart, back when it grows")
            << rsi << QStringList{"menu", "height 150", day, "height 700", "pane 0", m5, "pane 1", "tick 1"};
        QTest::newRow("low again after the intraday chart")
            << rsi << QStringList{"height 700", "menu", day, "height 150", m5, "pane 0", "tick 1", "height 700",
                                  "pane 1", "tick 1"};
        QTest::newRow("switched on while intraday")
            << rsi << QStringList{"height 700", day, "on", "pane 0", m5, "pane 1", "tick 1"};
        QTest::newRow("turned off after the intraday chart")
            << rsi << QStringList{"height 700", "menu", day, m5, "menu", "tick 0", "pane 0", day, m5, "pane 0"};
    }
    void indicatorPaneAndHeight()
    {
        QFETCH(int, indicator);
        QFETCH(QStringList, steps);
        const QString name = UiText::text(indicator);
        m_manager->setFlag(0x200, true);  // the intraday period in the menu
        TEVCLIENT_SpliterHelper* split = m_chart->splitter();
        for (const QString& step : steps) {
            const QStringList word = step.split(QLatin1Char(' '));
            if (word[0] == "menu") {
                QVERIFY2(menuEntry(name, true), qPrintable(step));
            } else if (word[0] == "volume") {
                split->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
            } else if (word[0] == "hide") {
                split->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, false);
            } else if (word[0] == "height") {
                m_chart->resize(600, word[1].toInt());
                QCoreApplication::processEvents();
                QCOMPARE(m_chart->height(), word[1].toInt());
            } else if (word[0] == "dclick") {
                QTest::mouseDClick(m_chart, Qt::LeftButton, Qt::NoModifier, split->getRect(0).center());
            } else if (word[0] == "intraday") {
                m_chart->setTimeType(ChartPeriod::S1);
            } else if (word[0] == "period") {
                QVERIFY2(menuEntry(UiText::text(word[1].toInt()), true), qPrintable(step));
            } else if (word[0] == "on") {
                m_chart->setIndicantVisible(name, true);
            } else if (word[0] == "pane") {
                QVERIFY2(split->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane) == (word[1] == "1"),
                         qPrintable(step));
            } else if (word[0] == "tick") {
                bool ticked = false;
                QVERIFY2(menuEntry(name, false, &ticked), qPrintable(step));
                QVERIFY2(ticked == (word[1] == "1"), qPrintable(step));
                QCOMPARE(m_chart->getIndicantVisible(name), ticked);
            }
            // Whatever is shown lies inside the chart.
            if (split->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane))
                QVERIFY2(split->getY(split->getLastVisibleItem()) <= m_chart->height(), qPrintable(step));
        }
    }

    // A lower pane switched through every road (the splitter, the indicator
    // menu's entry, a double click in the price pane or in the pane) at
    // every height, folded for lack of room or shown: the chart is laid out
    // as the layout function lays out the panes switched on, at that height
    // and when it grows to 900 and shrinks back; and the menu ticks MACD
    // exactly while it and its pane are on.
    void paneSwitchesOnEveryRoad()
    {
        using namespace ChartLayout;
        m_manager->setFlag(TEVCLIENT_DataManager::FlagNoIndicatorPane, false);
        m_manager->setFlag(TEVCLIENT_DataManager::FlagVolumePaneOnDoubleClick, true);
        const QString macd = UiText::text(UiText::MacdName);
        TEVCLIENT_SpliterHelper* split = m_chart->splitter();
        // MACD, once hidden through the menu, is the one a double click brings back.
        QVERIFY(menuEntry(macd, true));
        QVERIFY(menuEntry(macd, true));
        bool on[PaneCount] = {true, false, false};
        bool macdOn = false;  // its own switch, apart from its pane's
        const QStringList roads{"volume on",  "indicator on", "dclick price", "dclick price", "menu",
                                "volume off", "menu",         "dclick price", "indicator off", "volume on",
                                "dclick volume", "indicator on", "dclick indicator", "menu", "menu", "dclick price"};
        const auto laidOutAsWished = [&](const QString& where) {
            Input input;
            input.size = m_chart->size();
            std::copy(std::begin(on), std::end(on), std::begin(input.on));
            const Result layout = compute(input);
            for (int pane = 0; pane < PaneCount; ++pane) {
                if (split->getH(pane) != layout.height[pane])
                    return QStringLiteral("%1, %2 px: pane %3 is %4 high, not %5")
                        .arg(where).arg(m_chart->height()).arg(pane).arg(split->getH(pane)).arg(layout.height[pane]);
            }
            return QString();
        };
        for (int height = 100; height <= 900; height += 4) {
            m_chart->resize(600, height);
            for (const QString& road : roads) {
                const QString where = QStringLiteral("%1 at %2 px").arg(road).arg(height);
                if (road == "volume on" || road == "volume off") {
                    on[Volume] = road.endsWith("on");
                    split->setItemVisible(Volume, on[Volume]);
                } else if (road == "indicator on" || road == "indicator off") {
                    on[Indicator] = road.endsWith("on");
                    split->setItemVisible(Indicator, on[Indicator]);
                } else if (road == "menu") {
                    bool ticked = false;
                    QVERIFY2(menuEntry(macd, true, &ticked), qPrintable(where));
                    QVERIFY2(ticked == (macdOn && on[Indicator]), qPrintable(where + ": the tick"));
                    macdOn = on[Indicator] = !ticked;
                } else if (road == "dclick price") {
                    QTest::mouseDClick(m_chart, Qt::LeftButton, Qt::NoModifier, split->getRect(Price).center());
                    const bool hide = on[Volume] || on[Indicator];
                    on[Volume] = on[Indicator] = !hide;
                    macdOn = macdOn || !hide;
                } else {
                    const int pane = road.endsWith("volume") ? Volume : Indicator;
                    if (!split->isItemVisible(pane))
                        continue;  // folded: nothing to click
                    QTest::mouseDClick(m_chart, Qt::LeftButton, Qt::NoModifier, split->getRect(pane).center());
                    on[pane] = false;
                }
                QString broken = laidOutAsWished(where);
                m_chart->resize(600, 900);
                broken += laidOutAsWished(where + ", grown");
                m_chart->resize(600, height);
                broken += laidOutAsWished(where + ", shrunk back");
                QVERIFY2(broken.isEmpty(), qPrintable(broken));
                bool ticked = false;
                QVERIFY(menuEntry(macd, false, &ticked));
                QVERIFY2(ticked == (macdOn && on[Indicator]), qPrintable(where + ": the tick"));
                QCOMPARE(m_chart->getIndicantVisible(macd), ticked);
            }
        }
    }

    void hiddenSequence_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("debugOn");
        QTest::newRow("sequence") << "brantoveq6194" << true;
        QTest::newRow("twice") << "brantoveq6194brantoveq6194" << false;
        QTest::newRow("one wrong key inside") << "brantXoveq6194" << false;
        QTest::newRow("restart after a wrong key") << "braXbrantoveq6194" << true;
    }
    void hiddenSequence()
    {
        QFETCH(QString, typed);
        QFETCH(bool, debugOn);
        QTest::keyClicks(m_chart, typed);
        QCOMPARE(bool(m_chart->settings().debugByte() & 1), debugOn);
        QCOMPARE(m_chart->settings().debugByte() >> 1, 0);
    }

    // The built menu (texts with their data, in order) and what a chosen data value does.
    // Menus list the chart's whole indicator list: %IND stands for the
    // indicator submenu and %C0.. for the colour entry's data and those after
    // it; a chosen value of kSub picks SUB's entry, kC + k the data C + k.
    void contextMenu_data()
    {
        QTest::addColumn<int>("timeType");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<int>("selected");  // 0 none, 1 selected, 2 selected with a dialog, 3 anchored
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("after");
        const QString periods9 = "1分=5 5分=6 15分=7 30分=8 1小时=9 4小时=10 1天=11 1周=12 月=13 ";
        const QString head = "主图类型[K线=0 竹节图=1 线图=2 ] 大小[放大=3 缩小=4 ] 周期切换[";
        const QString tail = "] 显示网格=14 显示十字准线=15 显示当前价线=16 常用指标[%IND] 颜色设置=%C0";
        QTest::newRow("candles") << 0 << 0u << 0 << head + periods9 + tail << 1
                                 << "g1 s2 t0 grid1 cross1 line1 MAIN1 SUB0";
        QTest::newRow("zoom in") << 0 << 0u << 0 << QString() << 3 << "g0 s3 t0 grid1 cross1 line1 MAIN1 SUB0";
        QTest::newRow("zoom out") << 0 << 0u << 0 << QString() << 4 << "g0 s1 t0 grid1 cross1 line1 MAIN1 SUB0";
        QTest::newRow("period") << 0 << 0u << 0 << QString() << 11 << "g0 s2 t6 grid1 cross1 line1 MAIN1 SUB0";
        QTest::newRow("grid") << 0 << 0u << 0 << QString() << 14 << "g0 s2 t0 grid0 cross1 line1 MAIN1 SUB0";
        QTest::newRow("cross") << 0 << 0u << 0 << QString() << 15 << "g0 s2 t0 grid1 cross0 line1 MAIN1 SUB0";
        QTest::newRow("price line") << 0 << 0u << 0 << QString() << 16 << "g0 s2 t0 grid1 cross1 line0 MAIN1 SUB0";
        QTest::newRow("indicator on") << 0 << 0u << 0 << QString() << kSubEntry
                                      << "g0 s2 t0 grid1 cross1 line1 MAIN1 SUB1";
        QTest::newRow("flag 0x200")
            << 0 << 0x200u << 0
            << head + periods9 + "分时图=14 ] 显示网格=15 显示十字准线=16 显示当前价线=17 常用指标[%IND] 颜色设置=%C0"
            << 14 << "g0 s2 t9 grid1 cross1 line1 MAIN1 SUB0";
        QTest::newRow("flag 0x10") << 0 << 0x10u << 0
                                   << head + periods9 + "] 显示网格=14 显示十字准线=15 显示当前价线=16 颜色设置=17" << -1
                                   << "g0 s2 t0 grid1 cross1 line1 MAIN1 SUB0";
        QTest::newRow("intraday")
            << 9 << 0x200u << 0
            << "周期切换[1分=0 5分=1 15分=2 30分=3 1小时=4 4小时=5 1天=6 1周=7 月=8 分时图=9 ] 显示十字准线=11 "
               "显示当前价线=12 颜色设置=13"
            << 2 << "g0 s2 t2 grid1 cross1 line1 MAIN1 SUB0";
        QTest::newRow("selected without a dialog") << 0 << 0u << 1 << "删除指标=%C1 " + head + periods9 + tail
                                                   << kC + 1 << "g0 s2 t0 grid1 cross1 line1 MAIN0 SUB0";
        QTest::newRow("selected with a dialog")
            << 0 << 0u << 2 << "删除指标=%C2 " + head + periods9 + tail + " 设置...=%C1" << kC + 1
            << "g0 s2 t0 grid1 cross1 line1 MAIN1 SUB0 dialog1 colours";
        QTest::newRow("anchored") << 0 << 0u << 3 << head + periods9 + tail + " 显示最新数据=%C1" << kC + 1
                                  << "g0 s2 t0 grid1 cross1 line1 MAIN1 SUB0";
        QTest::newRow("anchor kept by another choice") << 0 << 0u << 3 << QString() << 15
                                                      << "g0 s2 t0 grid1 cross0 line1 MAIN1 SUB0 anchor";
    }
    void contextMenu()
    {
        QFETCH(int, timeType);
        QFETCH(unsigned, flags);
        QFETCH(int, selected);
        QFETCH(QString, menu);
        QFETCH(int, choose);
        QFETCH(QString, after);
        m_manager->setFlag(flags, true);
        m_chart->setTimeType(timeType);
        m_chart->setAnalysisPool(timeType, new RecordingPool(m_chart));
        const int row = 60;
        quint8 mainFlags = kMain;
        if (selected == 3) {
            fillCache(300);
            m_chart->startKeyScroll(-1);
            m_chart->setScrollingFlags(false, false);
            m_chart->stopKeyScroll();  // leaves the anchor: no tryResetAnchor without the scroll bit
            QVERIFY(m_chart->anchor());
        } else if (selected)
            mainFlags |= TEVCLIENT_IndicantInterface::Selected;
        if (selected == 2)
            mainFlags |= TEVCLIENT_IndicantInterface::HasSettings;
        auto* main = new FakeIndicant(QStringLiteral("MAIN"), row, mainFlags);
        auto* sub = new FakeIndicant(QStringLiteral("SUB"), -1, kSub & ~kMain);
        m_chart->indicantList()->registerIndicant(main);
        m_chart->indicantList()->registerIndicant(sub);
        QFile::remove(TEVCLIENT_ColorTable::filePath());

        // The numbering that depends on the chart's indicator list.
        const bool intraday = timeType == ChartPeriod::S1;
        const int periodEnd = (intraday ? 0 : 5) + ((flags & 0x200) ? 10 : 9);
        const QList<TEVCLIENT_IndicantInterface*>& items = m_chart->indicantList()->items();
        const bool listed = !intraday && !(flags & 0x10);
        const int colorData = periodEnd + 3 + (listed ? items.size() : 0);
        QString indicators;
        for (int i = 0; i < items.size(); ++i) {
            if (!items.at(i)->parent())
                indicators += QStringLiteral("%1=%2 ").arg(items.at(i)->name()).arg(periodEnd + 3 + i);
        }
        menu.replace("%IND", indicators);
        for (int k = 0; k < 3; ++k)
            menu.replace(QStringLiteral("%C%1").arg(k), QString::number(colorData + k));
        if (choose == kSubEntry)
            choose = periodEnd + 3 + items.indexOf(sub);
        else if (choose >= kC)
            choose = colorData + choose - kC;

        QString built;
        m_chart->setMenuRunner([&](QMenu& shown, const QPoint&) -> QAction* {
            built = describe(shown);
            return findData(shown, choose);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, row), m_chart->mapToGlobal(QPoint(100, row)));
        QApplication::sendEvent(m_chart, &event);
        if (!menu.isEmpty()) {
            // The drawing tools add their submenu to every menu but the intraday one.
            QCOMPARE(built.trimmed(), timeType == ChartPeriod::S1 ? menu : menu + " TOOLS[tool=0 ]");
        }

        QString state = QStringLiteral("g%1 s%2 t%3 grid%4 cross%5 line%6 MAIN%7 SUB%8")
                            .arg(m_chart->getGraphType())
                            .arg(m_chart->sizeIndex())
                            .arg(m_chart->getTimeType())
                            .arg(int(!m_chart->settings().testBit(S::GridHidden)))
                            .arg(int(!m_chart->settings().testBit(S::CrossHidden)))
                            .arg(int(!m_chart->settings().testBit(S::PriceLineHidden)))
                            .arg(int(main->isVisible()))
                            .arg(int(sub->isVisible()));
        if (m_chart->anchor())
            state += QStringLiteral(" anchor");
        if (main->dialogs)
            state += QStringLiteral(" dialog%1").arg(main->dialogs);
        if (QFile::exists(TEVCLIENT_ColorTable::filePath()))
            state += QStringLiteral(" colours");
        QCOMPARE(state, after);
    }

    // Which keys the router takes from their receiver for the focused chart.
    void keyboardRouting_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("chartPresses");
        QTest::newRow("the chart's open menu") << "menu" << 0;
        QTest::newRow("a modal dialog's spin box") << "modal" << 0;
        QTest::newRow("another top-level window") << "other" << 0;
        QTest::newRow("the chart's own window") << "own" << 1;
    }
    void keyboardRouting()
    {
        QFETCH(QString, target);
        QFETCH(int, chartPresses);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* sibling = new QLineEdit(&window);
        layout->addWidget(sibling);
        m_chart->setParent(&window);
        layout->addWidget(m_chart);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        KeyCounter counter;
        m_chart->installEventFilter(&counter);
        m_manager->setFocusWidget(m_chart);
        QVERIFY(m_manager->chartHasKeyboard());

        QMenu menu(m_chart);
        menu.addAction(QStringLiteral("a"));
        QDialog dialog(&window);
        auto* spin = new QSpinBox(&dialog);
        QLineEdit other;
        QWidget* receiver = sibling;
        if (target == "menu") {
            menu.popup(m_chart->mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            receiver = &menu;
        } else if (target == "modal") {
            dialog.setModal(true);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            receiver = spin;
        } else if (target == "other") {
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            receiver = &other;
        }
        QTest::keyClick(receiver, Qt::Key_Up);
        QCOMPARE(counter.presses, chartPresses);
        if (target == "modal")
            QCOMPARE(spin->value(), 1);
        m_chart->setParent(nullptr);  // cleanup deletes the chart
    }

    // The one candle whose values the MA panel, the MACD legend, the
    // information line with the volume title, and the cross-hair show, for
    // the pointer over every region of the chart and off each side of it:
    // the candle under the pointer while it is over a drawn candle in a
    // pane, otherwise the newest candle whose column is drawn. With a short
    // history (most of the price pane empty) and a long one, following the
    // newest candle or scrolled back (the window then holds candles past
    // the pane's right edge), with a quote's rebuild after the pointer
    // settled or none (a quiet market).
    void oneCandleForEveryValue_data()
    {
        QTest::addColumn<int>("candles");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<bool>("quote");
        QTest::newRow("short history, quiet") << 40 << false << false;
        QTest::newRow("short history, a quote") << 40 << false << true;
        QTest::newRow("long history, quiet") << 300 << false << false;
        QTest::newRow("long history, a quote") << 300 << false << true;
        QTest::newRow("scrolled back, quiet") << 300 << true << false;
        QTest::newRow("scrolled back, a quote") << 300 << true << true;
    }
    void oneCandleForEveryValue()
    {
        QFETCH(int, candles);
        QFETCH(bool, scrolled);
        QFETCH(bool, quote);
        m_chart->resize(600, 520);
        m_chart->stopWaitingTimer();  // no repaints of their own
        m_chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        m_chart->setIndicantVisible(UiText::text(UiText::MaName), true);
        m_chart->setIndicantVisible(UiText::text(UiText::MacdName), true);
        fillCache(candles);
        if (QTest::currentTestFailed())
            return;
        if (scrolled) {
            // Pinned 150 candles back, in the middle of the pane.
            auto anchor = QSharedPointer<tScrollAnchor>::create();
            const QVector<QSharedPointer<tAtom>>& visible = m_chart->visibleAtoms();
            anchor->time = m_chart->currentCache()->atoms().values().at(candles - 150)->time;
            anchor->x = m_chart->firstCandleX() + visible.size() / 2 * m_chart->getSpace();
            m_chart->setScrollAnchor(anchor);
        }
        leaveChart();
        m_chart->needUpdate(true);
        QTRY_VERIFY(m_chart->settings().testBit(S::BufferValid));
        QVERIFY(m_chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        TEVCLIENT_FlowingWidget* panel = m_chart->findChild<TEVCLIENT_FlowingWidget*>();
        QVERIFY(panel);

        const QVector<QSharedPointer<tAtom>> visible = m_chart->visibleAtoms();
        const QRect price = m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const QRect volume = m_chart->getRect(TEVCLIENT_GraphWidget::VolumePane, false);
        const QRect indicator = m_chart->getRect(TEVCLIENT_GraphWidget::IndicatorPane, false);
        const int space = m_chart->getSpace();
        const auto centre = [&](int i) { return m_chart->firstCandleX() + i * space; };
        const auto drawn = [&](int i) { return centre(i) > price.left() && centre(i) < price.right(); };
        int newest = visible.size() - 1;
        while (newest >= 0 && !drawn(newest))
            --newest;
        QVERIFY(newest > 20);
        // What each history shows the rule: an empty part of the price pane,
        // or candles in the window that are not drawn.
        if (candles < 100)
            QVERIFY(centre(newest) < price.left() + price.width() / 2);
        QCOMPARE(newest < visible.size() - 1, scrolled);
        // The rule, from the candle getAtomFromXPos finds under a column.
        const auto rule = [&](const QPoint& point) {
            const bool inPane = price.contains(point) || volume.contains(point) || indicator.contains(point);
            int x = 0;
            const QSharedPointer<tAtom> under = m_chart->getAtomFromXPos(point.x(), &x);
            if (inPane && under && x > price.left() && x < price.right())
                return under;
            return visible.at(newest);
        };
        QTRY_VERIFY(!panel->textPending());
        const QImage away = m_chart->grab().toImage();
        QCOMPARE(m_chart->hoveredAtom(), visible.at(newest));

        const int middle = newest / 2;
        const int right = m_chart->width() - 1;
        const int bottom = m_chart->height() - 1;
        const QList<QPair<QString, QPoint>> places{
            {"price pane, a candle", QPoint(centre(middle), price.center().y())},
            {"price pane, the newest drawn candle", QPoint(centre(newest), price.top() + 3)},
            {"price pane, right of the newest drawn candle", QPoint(centre(newest) + space, price.center().y())},
            {"price pane, its last column", QPoint(price.right() - 1, price.center().y())},
            {"price pane, its right frame", QPoint(price.right(), price.center().y())},
            {"price pane, its left frame", QPoint(price.left(), price.bottom())},
            {"volume pane, a candle", QPoint(centre(middle + 3), volume.center().y())},
            {"indicator pane, a candle", QPoint(centre(middle - 3), indicator.bottom() - 1)},
            {"above the price pane", QPoint(centre(middle), price.top() - 8)},
            {"between the panes", QPoint(centre(middle), volume.top() - 8)},
            {"over the time axis", QPoint(centre(middle), indicator.bottom() + 8)},
            {"over the price axis", QPoint(price.right() + 20, price.center().y())},
            {"left of the panes", QPoint(4, price.center().y())},
            {"off the left side", QPoint(-20, price.center().y())},
            {"off the right side", QPoint(right + 20, price.center().y())},
            {"off the top", QPoint(centre(middle), -20)},
            {"off the bottom", QPoint(centre(middle), bottom + 20)},
        };
        const int previous = middle + 6;
        qRegisterMetaType<QSharedPointer<tAtom>>();
        const QPoint overPrevious(centre(previous), price.center().y());
        for (const auto& place : places) {
            const QString& name = place.first;
            const QPoint& point = place.second;
            // From another candle, so that every value has to change.
            moveTo(overPrevious);
            QCOMPARE(m_chart->hoveredAtom(), visible.at(previous));
            QSignalSpy told(m_chart, &TEVCLIENT_GraphWidget::signal_UnderMouseItemChanged);
            if (m_chart->rect().contains(point))
                moveTo(point);
            else
                leaveChart(point);
            if (quote) {
                m_chart->needUpdate(true);
                QTRY_VERIFY(m_chart->settings().testBit(S::BufferValid));
            }
            const QSharedPointer<tAtom> expected = rule(point);
            QVERIFY2(m_chart->hoveredAtom() == expected,
                     qPrintable(name + QStringLiteral(": candle %1, not %2")
                                           .arg(m_chart->hoveredAtom() ? m_chart->hoveredAtom()->screenIndex : -1)
                                           .arg(expected->screenIndex)));
            // Off the chart the whole picture is compared, the panel's text
            // included: it waits for its coalescing timer and the chart's tick.
            const bool off = !m_chart->rect().contains(point);
            if (off)
                QTRY_VERIFY(!panel->textPending());
            const QImage shown = m_chart->grab().toImage();
            QCOMPARE(m_chart->hoveredAtom(), expected);
            // The panels were told the candle (their text follows the last
            // candle told, see the panels' own tests).
            QVERIFY2(!told.isEmpty(), qPrintable(name));
            QCOMPARE(told.last().at(0).value<QSharedPointer<tAtom>>(), expected);

            // The information line, the volume title and the MACD legend as
            // the pointer over the expected candle shows them; the time box
            // too where the pointer is over that candle's column, and none
            // where it is not over a drawn candle.
            const bool overCandle = expected != visible.at(newest) || rule(point) == m_chart->getAtomFromXPos(point.x());
            moveTo(QPoint(centre(expected->screenIndex), price.center().y()));
            const QImage reference = m_chart->grab().toImage();
            // Left of the price axis, where the value box stands.
            const QList<QRect> strips{
                QRect(QPoint(0, 0), QPoint(price.right() - 1, price.top() - 5)),
                QRect(QPoint(0, volume.top() - 17), QPoint(price.right() - 1, volume.top() - 1)),
                QRect(QPoint(0, indicator.top() - 17), QPoint(price.right() - 1, indicator.top() - 1)),
            };
            for (const QRect& strip : strips)
                QVERIFY2(shown.copy(strip) == reference.copy(strip), qPrintable(name));
            const QRect timeAxis(QPoint(0, indicator.bottom() + 1), QPoint(right, bottom));
            const bool inPane = price.contains(point) || volume.contains(point) || indicator.contains(point);
            if (inPane && point.x() == centre(expected->screenIndex))
                QVERIFY2(shown.copy(timeAxis) == reference.copy(timeAxis), qPrintable(name));
            else if (!inPane || !overCandle)
                QVERIFY2(shown.copy(timeAxis) == away.copy(timeAxis), qPrintable(name));
            // Off the chart: no cross-hair is left behind, the whole picture
            // is the one of a chart never pointed at.
            if (off)
                QVERIFY2(shown == away, qPrintable(name));
        }
        // The panel's text, once its coalescing timer and the chart's tick
        // passed: the newest drawn candle's, where the pointer left.
        QTRY_VERIFY(!panel->textPending());
        const QString panelText = panel->labelText();
        panel->updateText(visible.at(newest).data());
        QCOMPARE(panelText, panel->labelText());
        panel->updateText(visible.at(previous).data());
        QVERIFY(panelText != panel->labelText());
    }

    // The pointer's place comes from the chart's own mouse events: an enter
    // (which carries it), a move, a press and release, a wheel turn, a
    // leave. While the pointer rests, quote frames keep the cross-hair and
    // the values where the last event put them, wherever the window system
    // would say the cursor is (it is put elsewhere, and the events that
    // would tell the chart and its window are held back): no frame asks the
    // window system.
    void thePointerComesFromItsEvents_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("inside");
        QTest::newRow("enter") << "enter" << true;
        QTest::newRow("enter, move") << "enter move" << true;
        QTest::newRow("enter, press, release") << "enter press release" << true;
        QTest::newRow("enter, wheel") << "enter wheel" << true;
        QTest::newRow("enter, move, leave") << "enter move leave" << false;
        QTest::newRow("enter, leave, enter") << "enter leave enter" << true;
    }
    void thePointerComesFromItsEvents()
    {
        QFETCH(QString, events);
        QFETCH(bool, inside);
        m_chart->stopWaitingTimer();  // no repaints of their own
        fillCache(200);
        if (QTest::currentTestFailed())
            return;
        ChartFixture::PaintRegions paints(m_chart);
        const QVector<QSharedPointer<tAtom>> visible = m_chart->visibleAtoms();
        const QRect price = m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const int space = m_chart->getSpace();
        const auto centre = [&](int i) { return m_chart->firstCandleX() + i * space; };
        const int newest = visible.size() - 1;
        QVERIFY(newest > 40 && centre(newest) < price.right());
        // Each event at its own candle; the last one's is where the pointer rests.
        int candle = newest - 40;
        QPoint at;
        for (const QString& kind : events.split(QLatin1Char(' '))) {
            candle += 7;
            at = QPoint(centre(candle), price.center().y() + candle % 11);
            const QPoint global = m_chart->mapToGlobal(at);
            if (kind == QLatin1String("enter")) {
                QEnterEvent enter(at, at, global);
                QApplication::sendEvent(m_chart, &enter);
            } else if (kind == QLatin1String("move")) {
                sendMouse(m_chart, QEvent::MouseMove, at);
            } else if (kind == QLatin1String("press")) {
                sendMouse(m_chart, QEvent::MouseButtonPress, at);
            } else if (kind == QLatin1String("release")) {
                sendMouse(m_chart, QEvent::MouseButtonRelease, at);
            } else if (kind == QLatin1String("wheel")) {
                QWheelEvent wheel(at, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(m_chart, &wheel);
            } else {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(m_chart, &leave);
            }
        }
        const QSharedPointer<tAtom> expected = inside ? visible.at(candle) : visible.at(newest);
        // Under the mouse as Qt marks a widget the pointer is over.
        m_chart->setAttribute(Qt::WA_UnderMouse, inside);
        // The cursor elsewhere on the chart, over another candle, and the
        // events that tells the chart held back: the window system's cursor
        // is not where the chart's events put it.
        ChartFixture::PointerEventsHeld held;
        m_chart->installEventFilter(&held);
        m_chart->windowHandle()->installEventFilter(&held);
        QCursor::setPos(m_chart->mapToGlobal(QPoint(centre(newest - 30), price.top() + 5)));
        QCoreApplication::processEvents();
        QCOMPARE(m_chart->mapFromGlobal(QCursor::pos()), QPoint(centre(newest - 30), price.top() + 5));
        // Quotes in the newest candle, each with its frame.
        QSharedPointer<tAtom> last = m_chart->currentCache()->atoms().last();
        for (int k = 1; k <= 3; ++k) {
            const int before = paints.count;
            QVERIFY(ChartFixture::sendQuote(*m_chart->currentCache(), QStringLiteral("AG"), last->time.addSecs(5 * k),
                                            last->lastPrice + 0.01 * k, last->volume + 10 * k, m_chart));
            m_chart->frameNow();
            QTRY_VERIFY(paints.count > before && !m_chart->repaintPending());
            QVERIFY2(m_chart->hoveredAtom() == expected,
                     qPrintable(QStringLiteral("quote %1: candle %2, not %3")
                                    .arg(k)
                                    .arg(m_chart->hoveredAtom() ? m_chart->hoveredAtom()->screenIndex : -1)
                                    .arg(expected->screenIndex)));
        }
        // The cross-hair's upright line, in the text colour, stands in the
        // last event's column over the whole price pane; none stands where
        // the cursor was put.
        const QImage shown = m_chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ink = m_manager->getColor(TEVCLIENT_ColorTable::Text).rgb();
        const auto uprightAt = [&](int x) {
            for (int y = price.top() + 1; y < price.bottom(); ++y) {
                if (shown.pixel(x, y) != ink)
                    return false;
            }
            return true;
        };
        QCOMPARE(uprightAt(at.x()), inside);
        QVERIFY(!uprightAt(centre(newest - 30)));
    }

private:
    // The pointer moved to a point of the chart, as the mouse does.
    void moveTo(const QPoint& point)
    {
        ChartFixture::placeCursor(m_chart, point);
        sendMouse(m_chart, QEvent::MouseMove, point);
    }

    // The pointer off the chart in one jump: the chart only gets a leave.
    void leaveChart(const QPoint& point = QPoint(-50, -50))
    {
        ChartFixture::placeCursor(m_chart, point);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_chart, &leave);
    }

    void fillCache(int count)
    {
        QList<QSharedPointer<tAtom>> atoms = TestGraphServer::generated(QStringLiteral("AG"), ChartPeriod::M1, kNow, count);
        m_chart->currentCache()->dataResponse(atoms);
        m_chart->repaint();
        QVERIFY(!m_chart->visibleAtoms().isEmpty());
    }

    static QString describe(QMenu& menu)
    {
        QString out;
        for (QAction* action : menu.actions()) {
            if (action->menu())
                out += action->text() + "[" + describe(*action->menu()) + "] ";
            else
                out += action->text() + "=" + QString::number(action->data().toInt()) + " ";
        }
        return out;
    }
    // Opens the context menu and finds the entry with that text: `ticked`
    // receives its tick as shown; `click` chooses it as a click does.
    bool menuEntry(const QString& text, bool click, bool* ticked = nullptr)
    {
        bool found = false;
        m_chart->setMenuRunner([&](QMenu& shown, const QPoint&) -> QAction* {
            QAction* entry = findText(shown, text);
            if (!entry)
                return nullptr;
            found = true;
            if (ticked)
                *ticked = entry->isChecked();
            if (!click)
                return nullptr;
            entry->setChecked(!entry->isChecked());
            return entry;
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 60), m_chart->mapToGlobal(QPoint(100, 60)));
        QApplication::sendEvent(m_chart, &event);
        return found;
    }
    static QAction* findText(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                if (QAction* inner = findText(*action->menu(), text))
                    return inner;
            } else if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    static QAction* findData(QMenu& menu, int data)
    {
        for (QAction* action : menu.actions()) {
            if (action->menu()) {
                if (QAction* inner = findData(*action->menu(), data))
                    return inner;
            } else if (action->data().type() == QVariant::Int && action->data().toInt() == data) {
                if (action->isCheckable())
                    action->setChecked(!action->isChecked());  // what a click does
                return action;
            }
        }
        return nullptr;
    }

    QTemporaryDir m_home;
    TEVCLIENT_DataManager* m_manager = nullptr;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
};

QTEST_MAIN(TestChartInput)
#include "tst_chartinput.moc"
