// The floating value panels of the price-pane indicators: their texts at
// the hovered candle, the compact form, the close button, the coalesced
// updates, and the intraday chart where they do nothing; what their paints
// and layouts cost the chart, and their texts in narrow charts.
#include "ChartTestFixture.h"
#include "IndicatorFixture.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_FlowingWidgetLabel.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_IndicantSeries.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFontMetricsF>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QtTest>

namespace {
QString span(const QString& series, const QString& labelAndValue)
{
    return QStringLiteral("<span style=\"color:") + g_colorTable->getNamedColor(series, false).name()
        + QStringLiteral(";\">") + labelAndValue + QStringLiteral("</span>");
}

const QString kMa = QStringLiteral("MA 移动平均线 (主图)");
const QString kBbi = QStringLiteral("BBI 多空指数 (主图)");
const QString kPbx = QStringLiteral("PBX 瀑布线 (主图)");
const QString kBoll = QStringLiteral("BOLL 布林带 (主图)");
const QString kDkx = QStringLiteral("DKX 多空线 (主图)");
const QString kMmv = QStringLiteral("MMV 移中平均线 (主图)");
const QString kEllipsis = QString(QChar(0x2026));

// Counts, from the moment it is made, the ticks of a chart's repaint timer,
// the paints of the chart and of its floating panels, and the layout
// requests the panels receive. A chart paint with no tick since the chart's
// previous paint is one its timer did not ask for. Of the ticks it counts
// those that gave a panel a new text, and of these the ones not asked for
// at once; and ticks asked for with a delay that came less than a repaint
// interval after the tick before.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(TEVCLIENT_GraphWidget* chart) : m_chart(chart)
    {
        chart->installEventFilter(this);
        m_panels = chart->findChildren<TEVCLIENT_FlowingWidget*>();
        for (TEVCLIENT_FlowingWidget* panel : qAsConst(m_panels))
            panel->installEventFilter(this);
        panelPaints.fill(0, m_panels.size());
        for (TEVCLIENT_FlowingWidget* panel : qAsConst(m_panels))
            m_texts << panel->labelText();
        // A tick's start: the timer's event, before its timeout signal.
        const_cast<QTimer&>(chart->repaintTimer()).installEventFilter(this);
        // After the chart's own handler, which gives the panels their texts.
        connect(&chart->repaintTimer(), &QTimer::timeout, this, [this] {
            ++ticks;
            m_unansweredTick = true;
            const qint64 since = m_sinceTickBefore;
            const int interval = m_chart->repaintTimer().interval();
            bool newText = false;
            for (int i = 0; i < m_panels.size(); ++i) {
                if (m_panels.at(i)->labelText() != m_texts.at(i)) {
                    m_texts[i] = m_panels.at(i)->labelText();
                    newText = true;
                }
            }
            if (newText) {
                ++textTicks;
                textTicksLate += interval != 0;
            } else if (since >= 0 && since < 45 && interval != 0) {
                ++quoteTicksTooSoon;
            }
        });
    }
    // Milliseconds since the last tick counted (a great many before the first).
    qint64 sinceTick() const { return m_tickClock.isValid() ? m_tickClock.elapsed() : 1 << 30; }
    const QList<TEVCLIENT_FlowingWidget*>& panels() const { return m_panels; }
    // Nothing waits: no repaint tick, no panel text.
    bool quiet() const
    {
        for (const TEVCLIENT_FlowingWidget* panel : m_panels) {
            if (panel->textPending())
                return false;
        }
        return !m_chart->repaintPending();
    }
    // Counts from here on.
    void reset()
    {
        ticks = chartPaints = paintsOffTick = layoutRequests = textTicks = textTicksLate = quoteTicksTooSoon = 0;
        ticksAtFirstPaint = -1;
        panelPaints.fill(0);
        m_unansweredTick = false;
    }
    int maxPanelPaints() const { return *std::max_element(panelPaints.cbegin(), panelPaints.cend()); }

    int ticks = 0;
    int chartPaints = 0;
    int paintsOffTick = 0;
    int ticksAtFirstPaint = -1;
    int layoutRequests = 0;
    int textTicks = 0;
    int textTicksLate = 0;
    int quoteTicksTooSoon = 0;
    QVector<int> panelPaints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched == &m_chart->repaintTimer()) {
            m_sinceTickBefore = m_tickClock.isValid() ? m_tickClock.restart() : -1;
            if (!m_tickClock.isValid())
                m_tickClock.start();
        } else if (watched == m_chart && event->type() == QEvent::Paint) {
            ++chartPaints;
            if (ticksAtFirstPaint < 0)
                ticksAtFirstPaint = ticks;
            if (!m_unansweredTick)
                ++paintsOffTick;
            m_unansweredTick = false;
        } else if (event->type() == QEvent::Paint) {
            ++panelPaints[m_panels.indexOf(static_cast<TEVCLIENT_FlowingWidget*>(watched))];
        } else if (event->type() == QEvent::LayoutRequest && watched != m_chart) {
            ++layoutRequests;
        }
        return false;
    }

private:
    TEVCLIENT_GraphWidget* m_chart;
    QList<TEVCLIENT_FlowingWidget*> m_panels;
    QStringList m_texts;
    QElapsedTimer m_tickClock;  // since the last tick's start
    qint64 m_sinceTickBefore = -1;
    bool m_unansweredTick = false;
};

// The text of a panel when its label first paints.
class FirstPaintText : public QObject
{
public:
    explicit FirstPaintText(TEVCLIENT_FlowingWidget* panel) : m_panel(panel)
    {
        panel->findChild<QLabel*>(QStringLiteral("label"))->installEventFilter(this);
    }
    QString text;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && text.isNull())
            text = m_panel->labelText();
        return false;
    }

private:
    TEVCLIENT_FlowingWidget* m_panel;
};

// A panel that shows the texts it is given.
class TextPanel : public TEVCLIENT_FlowingWidget
{
public:
    explicit TextPanel(TEVCLIENT_GraphWidget* chart) : TEVCLIENT_FlowingWidget(nullptr, chart) {}
    void say(const QString& text) { setLabelText(text); }
};

// The region painted, per widget watched.
struct PaintedRegions : QObject
{
    QHash<QObject*, QRegion> regions;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions[watched] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QString redSpan(const QString& labelAndValue)
{
    return QStringLiteral("<span style=\"color:#ff0000;\">") + labelAndValue + QStringLiteral("</span>");
}
}

class TestFlowingPanels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    void init()
    {
        QVERIFY(m_home.setUp());
        m_manager = m_home.manager();
        m_chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        m_bars = IndicatorFixture::bars();
        m_window = IndicatorFixture::split(m_bars, 30);
    }

    void cleanup()
    {
        m_home.tearDown();
    }

    // Shows an indicator and computes it over the fixture; its panel.
    TEVCLIENT_FlowingWidget* shown(const QString& name)
    {
        TEVCLIENT_IndicantInterface* indicator = ChartFixture::indicatorNamed(m_chart, name);
        m_chart->setIndicantVisible(indicator, true);
        const tIndicantInput input(m_window.warmUp, m_window.visible, m_chart->settings(), &m_window.history);
        if (auto* container = dynamic_cast<TEVCLIENT_IDCDemoContainer*>(indicator))
            container->calculateOver(input);
        else
            static_cast<TEVCLIENT_IDCDemo*>(indicator)->calculateOver(input);
        return indicator->flowingWidget();
    }

    QString valueAt(const QString& indicatorName, int series, int index)
    {
        auto* container = dynamic_cast<TEVCLIENT_IDCDemoContainer*>(ChartFixture::indicatorNamed(m_chart, indicatorName));
        const TEVCLIENT_IDCDemo* line = container ? container->series(series)
                                                  : static_cast<TEVCLIENT_IDCDemo*>(ChartFixture::indicatorNamed(m_chart, indicatorName));
        return QString::asprintf("%.2lf", line->value(index));
    }

    void texts()
    {
        const int i = 50;
        tAtom* atom = m_window.visible[i].data();
        TEVCLIENT_FlowingWidget* ma = shown(kMa);
        QVERIFY(ma);
        ma->updateText(atom);
        QString want = QStringLiteral("<p>MA 移动平均线(5,10,22,66,135,270) ");
        QStringList entries;
        for (int s = 0; s < 6; ++s) {
            const QString name = QStringLiteral("MA%1").arg(s + 1);
            entries << span(name, name + ':' + (s < 4 ? valueAt(kMa, s, i) : QStringLiteral("none")));
        }
        QCOMPARE(ma->labelText(), want + entries.join(' ') + "</p>");

        TEVCLIENT_FlowingWidget* bbi = shown(kBbi);
        bbi->updateText(atom);
        QCOMPARE(bbi->labelText(), QStringLiteral("BBI 多空指数 ") + span(kBbi, valueAt(kBbi, 0, i)));

        TEVCLIENT_FlowingWidget* pbx = shown(kPbx);
        pbx->updateText(atom);
        QVERIFY(pbx->labelText().startsWith(QStringLiteral("<p>PBX 瀑布线(4,6,9,13,18,24) ")
                                            + span(QStringLiteral("PBX1"), "A1:" + valueAt(kPbx, 0, i)) + ' '));

        TEVCLIENT_FlowingWidget* boll = shown(kBoll);
        boll->updateText(atom);
        QCOMPARE(boll->labelText(), QStringLiteral("<p>BOLL 布林带(20,2) ")
                                        + span("BOLL MID", "MID:" + valueAt(kBoll, 1, i)) + ' '
                                        + span("BOLL UPPER", "UPPER:" + valueAt(kBoll, 0, i)) + ' '
                                        + span("BOLL LOWER", "LOWER:" + valueAt(kBoll, 2, i)) + "</p>");

        TEVCLIENT_FlowingWidget* dkx = shown(kDkx);
        dkx->updateText(atom);
        QCOMPARE(dkx->labelText(), QStringLiteral("<p>DKX 多空线(10)  ") + span("DKX", "B:" + valueAt(kDkx, 0, i))
                                       + ' ' + span("DKXMA", "D:" + valueAt(kDkx, 1, i)) + "</p>");

        TEVCLIENT_FlowingWidget* mmv = shown(kMmv);
        mmv->updateText(atom);
        QCOMPARE(mmv->labelText(), QStringLiteral("<p>MMV 移中平均线(21) ")
                                       + span("MMV MA1", "MMV MA1:" + valueAt(kMmv, 0, i)) + ' '
                                       + span("MMV MA2", "MMV MA2:" + valueAt(kMmv, 1, i)) + "</p>");
    }

    // No candle under the mouse: "none" everywhere; the DKX average is left
    // out where it has no value; a hidden MA line leaves the panel.
    void missingValues()
    {
        TEVCLIENT_FlowingWidget* boll = shown(kBoll);
        boll->updateText(nullptr);
        QCOMPARE(boll->labelText().count(QStringLiteral(":none")), 3);

        TEVCLIENT_FlowingWidget* dkx = shown(kDkx);
        dkx->updateText(nullptr);
        QVERIFY(dkx->labelText().contains(QStringLiteral("B:none")));
        QVERIFY(!dkx->labelText().contains(QStringLiteral("D:")));

        auto* ma = static_cast<TEVCLIENT_IDCDemoContainer*>(ChartFixture::indicatorNamed(m_chart, kMa));
        ma->series(1)->setVisible(false);
        TEVCLIENT_FlowingWidget* panel = shown(kMa);
        panel->updateText(nullptr);
        QVERIFY(panel->labelText().startsWith(QStringLiteral("<p>MA 移动平均线(5,22,66,135,270) ")));
        QVERIFY(!panel->labelText().contains(QStringLiteral("MA2:")));
    }

    void compactForm()
    {
        TEVCLIENT_FlowingWidget* ma = shown(kMa);
        auto* size = ma->findChild<QPushButton*>(QStringLiteral("but_size"));
        QCOMPARE(size->text(), QStringLiteral("<<"));
        size->click();
        QVERIFY(ma->isCompact());
        QCOMPARE(ma->labelText(), QStringLiteral("<p>MA 移动平均线</p>"));
        QCOMPARE(size->text(), QStringLiteral(">>"));
        size->click();
        QVERIFY(ma->labelText().contains(QStringLiteral("(5,10,22,66,135,270) ")));
        QCOMPARE(size->text(), QStringLiteral("<<"));

        TEVCLIENT_FlowingWidget* bbi = shown(kBbi);
        bbi->findChild<QPushButton*>(QStringLiteral("but_size"))->click();
        QCOMPARE(bbi->labelText(), QStringLiteral("BBI 多空指数"));
    }

    // Closing hides the indicator and drops the panel; showing it again
    // gives a new, expanded one.
    void closeButton()
    {
        TEVCLIENT_FlowingWidget* boll = shown(kBoll);
        QPointer<TEVCLIENT_FlowingWidget> panel(boll);
        boll->findChild<QPushButton*>(QStringLiteral("but_size"))->click();
        boll->findChild<QPushButton*>(QStringLiteral("but_close"))->click();
        QVERIFY(!ChartFixture::indicatorNamed(m_chart, kBoll)->isVisible());
        QTRY_VERIFY(panel.isNull());
        TEVCLIENT_FlowingWidget* again = shown(kBoll);
        QVERIFY(again && !again->isCompact());
    }

    // Hover changes within 200 ms give one text, from the last candle.
    void coalescedUpdates()
    {
        TEVCLIENT_FlowingWidget* ma = shown(kMa);
        ma->updateText(nullptr);
        const QString before = ma->labelText();
        for (int i = 40; i <= 50; ++i)
            emit m_chart->signal_UnderMouseItemChanged(m_window.visible[i], QSharedPointer<tAtom>());
        QCOMPARE(ma->labelText(), before);
        QTRY_VERIFY(ma->labelText() != before);
        QVERIFY(ma->labelText().contains(span("MA1", "MA1:" + valueAt(kMa, 0, 50))));
    }

    // On the intraday chart a panel swallows clicks and paints nothing.
    void intradayPanelDoesNothing()
    {
        TEVCLIENT_FlowingWidget* ma = shown(kMa);
        TEVCLIENT_IndicantInterface* indicator = ChartFixture::indicatorNamed(m_chart, kMa);
        m_chart->setTimeType(ChartPeriod::S1);
        auto* close = ma->findChild<QPushButton*>(QStringLiteral("but_close"));
        ma->show();
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(indicator->isVisible());
        m_chart->setTimeType(ChartPeriod::D1);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!indicator->isVisible());
    }

    // --- What the panels cost the chart -----------------------------------------

    // Each of the six panels, wide enough, shows what its rich text reads
    // as: the same words, blanks collapsed, without the tags.
    void shownTextReadsAsRichText()
    {
        m_chart->resize(1600, 450);
        m_chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart));
        tAtom* atom = m_window.visible[50].data();
        for (const QString& name : {kMa, kBbi, kPbx, kBoll, kDkx, kMmv}) {
            TEVCLIENT_FlowingWidget* panel = shown(name);
            panel->updateText(atom);
            const QLabel* label = panel->findChild<QLabel*>(QStringLiteral("label"));
            // Shown and laid out once the events of its insertion ran.
            QTRY_COMPARE(label->property("shownText").toString(),
                         QTextDocumentFragment::fromHtml(panel->labelText()).toPlainText().trimmed());
        }
    }

    // A burst of quotes, then the mouse over a candle: the chart paints once
    // per tick of its repaint timer and never between ticks; the panels take
    // their new texts at a tick and paint only with the chart.
    void framesFollowTheRepaintTimer()
    {
        showWithPanels(QSize(700, 450));
        if (QTest::currentTestFailed())
            return;
        FrameWatch watch(m_chart);
        QCOMPARE(watch.panels().size(), 2);
        QTRY_VERIFY(watch.chartPaints > 0 && watch.quiet());
        checkMaShowsHovered();
        if (QTest::currentTestFailed())
            return;

        // 100 quotes in one pass: one tick, one paint for all of them.
        watch.reset();
        for (int i = 0; i < 100; ++i) {
            m_atoms.last()->lastPrice = 101 + i * 0.01;
            m_chart->needUpdate(true);
        }
        QCoreApplication::sendPostedEvents();
        QTRY_VERIFY(watch.chartPaints > 0);
        QCOMPARE(watch.ticksAtFirstPaint, 1);
        QTRY_VERIFY(watch.quiet());
        checkMaShowsHovered();
        if (QTest::currentTestFailed())
            return;

        // The mouse onto a candle: the cross-hair's frame and the panels' text.
        const QSharedPointer<tAtom> before = m_chart->hoveredAtom();
        const QPoint at = m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false).center();
        ChartFixture::placeCursor(m_chart, at);
        QMouseEvent move(QEvent::MouseMove, at, m_chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_chart, &move);
        QVERIFY(m_chart->hoveredAtom() && m_chart->hoveredAtom() != before);
        QTRY_VERIFY(watch.quiet());
        checkMaShowsHovered();
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(watch.paintsOffTick, 0);
        QVERIFY2(watch.chartPaints <= watch.ticks, qPrintable(QStringLiteral("%1 paints, %2 ticks")
                                                                  .arg(watch.chartPaints).arg(watch.ticks)));
        QVERIFY(watch.maxPanelPaints() <= watch.chartPaints);
    }

    // Quotes through the quote road, after a quiet spell and in a burst:
    // the first frame after a quiet spell is asked for at once, the frames
    // of a burst stand a repaint interval apart, and a panel's text shows
    // in a frame asked for at once when its coalescing ends.
    void quoteFramesFollowTheQuotes()
    {
        showWithPanels(QSize(700, 450));
        if (QTest::currentTestFailed())
            return;
        FrameWatch watch(m_chart);
        QTRY_VERIFY(watch.chartPaints > 0 && watch.quiet());

        // After a quiet spell (the test's clock starts after the chart's).
        QTRY_VERIFY(watch.sinceTick() >= 60);
        m_atoms.last()->lastPrice += 0.37;
        m_chart->newestCandleChanged();
        QVERIFY(m_chart->repaintPending());
        QCOMPARE(m_chart->repaintTimer().interval(), 0);
        QTRY_VERIFY(watch.quiet());

        // A burst: a quote every pass of the event loop for 30 frames' time.
        watch.reset();
        QElapsedTimer burst;
        burst.start();
        int quotes = 0;
        while (watch.ticks < 30) {
            m_atoms.last()->lastPrice = 101 + (quotes++ % 40) * 0.05;
            m_chart->newestCandleChanged();
            QCoreApplication::processEvents();
        }
        const qint64 spent = burst.elapsed();
        QTRY_VERIFY(watch.quiet());
        // Frames a repaint interval apart, and the panels' frames beside them.
        QVERIFY2(watch.quoteTicksTooSoon == 0, qPrintable(QString::number(watch.quoteTicksTooSoon)));
        QVERIFY2(watch.ticks <= spent / 50 + 2 * (spent / 200) + 4,
                 qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(watch.ticks).arg(spent)));
        QCOMPARE(watch.paintsOffTick, 0);
        QVERIFY(watch.chartPaints <= watch.ticks);
        // Each new panel text came with a frame asked for at once.
        QVERIFY(watch.textTicks > 0);
        QCOMPARE(watch.textTicksLate, 0);
        // The burst's last text comes when the panel's coalescing ends,
        // which a loaded machine may run after the chart fell quiet.
        QTRY_VERIFY2(maShowsHovered(), qPrintable(maLabelText()));
    }

    // While live prices flow, a panel's coalescing ends in the turn of a
    // hand-off, with that turn's frame: the event loop never runs here, so
    // no timer can show the text. When the prices stop, its timer still does.
    void panelTextsComeInTheTurnsOfPrices()
    {
        showWithPanels(QSize(700, 450));
        if (QTest::currentTestFailed())
            return;
        FrameWatch watch(m_chart);
        QTRY_VERIFY(watch.chartPaints > 0 && watch.quiet());
        TEVCLIENT_FlowingWidget* ma = maPanel()->flowingWidget();
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), 1);  // a link, so prices are taken
        m_manager->setQuoteFrameMs(16);
        const auto guard = qScopeGuard([this] { m_manager->setQuoteFrameMs(0); });
        // A price of a commodity without a chart: it only makes the prices flow.
        const auto turn = [this] {
            auto data = QSharedPointer<tNewData>::create();
            data->code = QStringLiteral("CU");
            m_manager->slot_NewData(data);
            m_manager->endOfQuoteTurn();
        };

        // The MA text for one of the chart's own candles.
        const auto maText = [this](const QSharedPointer<tAtom>& atom) {
            return span("MA1", "MA1:" + maPanel()->series(0)->valueText(atom->screenIndex));
        };
        for (int back : {5, 12}) {
            const QSharedPointer<tAtom> candle = m_atoms.at(m_atoms.size() - back);
            turn();
            const QString before = ma->labelText();
            emit m_chart->signal_UnderMouseItemChanged(candle, QSharedPointer<tAtom>());
            turn();
            QVERIFY(ma->textPending());
            QCOMPARE(ma->labelText(), before);  // the coalescing has begun
            int turns = 0;
            while (ma->labelText() == before && turns < 500) {
                QThread::msleep(16);
                turn();
                ++turns;
            }
            QVERIFY2(ma->labelText() != before, qPrintable(ma->labelText()));
            QVERIFY(!ma->textPending());
            QVERIFY(ma->labelText().contains(maText(candle)));
        }

        // The prices stop while a coalescing runs: its timer ends it.
        turn();
        const QString before = ma->labelText();
        const QSharedPointer<tAtom> last = m_atoms.at(m_atoms.size() - 20);
        emit m_chart->signal_UnderMouseItemChanged(last, QSharedPointer<tAtom>());
        QVERIFY(ma->textPending());
        QTRY_VERIFY(ma->labelText() != before);
        QVERIFY(ma->labelText().contains(maText(last)));
        QTRY_VERIFY(watch.quiet());
    }

    // A chart hidden, or covered by another, while quotes change its newest
    // candle shows, in the first paint of its panels after it is shown or
    // uncovered again, the values of now.
    void shownAgainShowsCurrentValues_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::newRow("hidden") << false;
        QTest::newRow("covered") << true;
    }

    void shownAgainShowsCurrentValues()
    {
        QFETCH(bool, covered);
        showWithPanels(QSize(700, 450));
        if (QTest::currentTestFailed())
            return;
        // Covered: the chart and an opaque window over it in one window, as
        // the chart area holds its charts.
        QWidget area;
        QWidget* cover = nullptr;
        if (covered) {
            area.resize(m_chart->size());
            m_chart->setParent(&area);
            m_chart->move(0, 0);
            cover = new QWidget(&area);
            cover->setAutoFillBackground(true);
            cover->setGeometry(m_chart->geometry());
            cover->hide();
            m_chart->show();
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
        }
        const auto giveBack = qScopeGuard([this, covered] {
            if (covered)
                m_chart->setParent(nullptr);
        });
        FrameWatch watch(m_chart);
        // The chart may have painted all it had to before the watch began (a
        // loaded machine): a paint it sees is asked for.
        m_chart->update();
        QTRY_VERIFY(watch.chartPaints > 0 && watch.quiet());
        checkMaShowsHovered();
        if (QTest::currentTestFailed())
            return;
        auto* ma = static_cast<TEVCLIENT_IDCDemoContainer*>(ChartFixture::indicatorNamed(m_chart, kMa));
        const QString before = ma->flowingWidget()->labelText();

        if (covered) {
            cover->show();
            cover->raise();
        } else {
            m_chart->hide();
        }
        for (int i = 0; i < 5; ++i) {
            m_atoms.last()->lastPrice += 3.0;
            m_atoms.last()->maxPrice = qMax(m_atoms.last()->maxPrice, m_atoms.last()->lastPrice);
            m_chart->newestCandleChanged();
            QCoreApplication::processEvents();
            // Once a frame found the chart showing nothing, its quotes ask
            // for no more frames.
            if (i == 0) {
                QTRY_VERIFY(watch.quiet());
                watch.reset();
            }
        }
        QTRY_VERIFY(watch.quiet());
        QCOMPARE(watch.ticks, 0);
        QCOMPARE(ma->flowingWidget()->labelText(), before);  // nothing drawn while hidden

        // The text the panel's label has when it first paints.
        FirstPaintText first(ma->flowingWidget());
        if (covered) {
            cover->hide();
        } else {
            m_chart->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_chart));
        }
        QTRY_VERIFY(!first.text.isNull());
        QTRY_VERIFY(watch.quiet());
        QVERIFY(first.text != before);
        QCOMPARE(first.text, ma->flowingWidget()->labelText());
        checkMaShowsHovered();
    }

    void newTextLayout_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("relayout");
        const QString caption = QStringLiteral("<p>MA 移动平均线(5,10) ");
        QTest::newRow("same width, other digits")
            << caption + redSpan("MA1:105.83") + ' ' + redSpan("MA2:99.07") + "</p>"
            << caption + redSpan("MA1:183.05") + ' ' + redSpan("MA2:97.09") + "</p>" << false;
        QTest::newRow("a wider value") << caption + redSpan("MA1:105.83") + "</p>"
                                       << caption + redSpan("MA1:1105.83") + "</p>" << true;
        QTest::newRow("one entry more") << caption + redSpan("MA1:105.83") + "</p>"
                                        << caption + redSpan("MA1:105.83") + ' ' + redSpan("MA2:none") + "</p>"
                                        << true;
    }

    // A new text of the same width lays nothing out again; a wider one asks
    // its panel to place the label and buttons anew.
    void newTextLayout()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, relayout);
        m_chart->resize(800, 450);
        m_chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart));
        auto* panel = new TextPanel(m_chart);
        qobject_cast<QVBoxLayout*>(m_chart->panelHost()->layout())->insertWidget(0, panel);
        panel->say(first);
        QTRY_VERIFY(panel->isVisible());
        QCoreApplication::sendPostedEvents();
        const QWidget* label = panel->findChild<QLabel*>(QStringLiteral("label"));
        const QRect placed = label->geometry();
        FrameWatch watch(m_chart);
        panel->say(second);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(panel->labelText(), second);
        QCOMPARE(watch.layoutRequests > 0, relayout);
        QCOMPARE(label->geometry() != placed, relayout);
    }

    void dueTextRepaintsItsRectangle_data()
    {
        QTest::addColumn<double>("priceFactor");
        QTest::newRow("prices") << 1.0;
        QTest::newRow("six digits") << 2548.0;
    }

    // The MA panel's text comes due for one candle after another: a text of
    // the same width repaints the panel's label alone, never its buttons; a
    // text of another width the whole panel. Either way the screen then
    // equals a whole repaint of the chart.
    void dueTextRepaintsItsRectangle()
    {
        QFETCH(double, priceFactor);
        showWithPanels(QSize(900, 450), priceFactor);
        if (QTest::currentTestFailed())
            return;
        FrameWatch watch(m_chart);
        QTRY_VERIFY(watch.chartPaints > 0 && watch.quiet());
        TEVCLIENT_FlowingWidget* panel = maPanel()->flowingWidget();
        QWidget* label = panel->findChild<QLabel*>(QStringLiteral("label"));
        const QList<QPushButton*> buttons = panel->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 2);
        PaintedRegions painted;
        panel->installEventFilter(&painted);
        for (QPushButton* button : buttons)
            button->installEventFilter(&painted);
        const auto onScreen = [this, panel] {
            QWidget* window = m_chart->window();
            const QRect area(panel->mapTo(window, QPoint(0, 0)), panel->size());
            return window->screen()->grabWindow(window->winId()).toImage().copy(area);
        };
        int labelAlone = 0;
        for (int back = 1; back <= 12; ++back) {
            painted.regions.clear();
            const QString before = panel->labelText();
            emit m_chart->signal_UnderMouseItemChanged(m_atoms.at(m_atoms.size() - 1 - back), QSharedPointer<tAtom>());
            QTRY_VERIFY(watch.quiet());
            QCoreApplication::sendPostedEvents();
            if (panel->labelText() == before)
                continue;
            QVERIFY(painted.regions.contains(panel));
            const QRect labelRect(label->mapTo(panel, QPoint(0, 0)), label->size());
            if (panel->dueTextRect() == labelRect) {
                ++labelAlone;
                QVERIFY(QRegion(labelRect).contains(painted.regions.value(panel).boundingRect()));
                for (QPushButton* button : buttons)
                    QVERIFY(!painted.regions.contains(button));
            } else {
                QCOMPARE(panel->dueTextRect(), panel->rect());
            }
            const QImage partial = onScreen();
            m_chart->window()->repaint();
            QCOMPARE(onScreen(), partial);
        }
        QVERIFY(labelAlone > 0);
    }

    // Charts from 900 down to 100 pixels wide and back in 1-pixel steps, at
    // six-digit prices: a panel shows its whole text, or its caption cut or
    // gone before any value goes, then whole values and "…" (the first
    // value's start and "…" where not even it fits), never without the "…";
    // its buttons stay inside it; and a panel hides exactly where the price
    // pane is too narrow for its buttons beside a "…".
    void narrowChartsShowWholeItems()
    {
        showWithPanels(QSize(900, 450), 2548.0);
        if (QTest::currentTestFailed())
            return;
        FrameWatch watch(m_chart);
        QTRY_VERIFY(watch.chartPaints > 0 && watch.quiet());  // the panels show values
        QVERIFY(m_chart->findChild<TEVCLIENT_FlowingWidget*>()->labelText().contains(QLatin1String("25")));
        int whole = 0;
        int cut = 0;
        int hidden = 0;
        QVector<int> widths;
        for (int width = 900; width >= 100; --width)
            widths << width;
        for (int width = 100; width <= 900; ++width)
            widths << width;
        for (const int width : qAsConst(widths)) {
            m_chart->resize(width, 450);
            const int room = m_chart->panelHost()->width() - 18;  // inside the host's margins
            for (TEVCLIENT_FlowingWidget* panel : m_chart->findChildren<TEVCLIENT_FlowingWidget*>()) {
                const QString where = QStringLiteral("width %1: %2").arg(width).arg(panel->labelText());
                QVERIFY2(panel->isHidden() == (panel->minimumSizeHint().width() > room), qPrintable(where));
                if (panel->isHidden()) {
                    ++hidden;
                    continue;
                }
                const QLabel* label = panel->findChild<QLabel*>(QStringLiteral("label"));
                const QString full = QTextDocumentFragment::fromHtml(panel->labelText()).toPlainText().trimmed();
                const QString shown = label->property("shownText").toString();
                if (shown == full) {
                    ++whole;
                } else {
                    QVERIFY2(shown.contains(kEllipsis), qPrintable(where + " shows " + shown));
                    // The caption (up to its parameters' ")") whole, cut or a
                    // bare "…", then the values from the first: whole ones and
                    // "…" where some went, which they do only after the
                    // caption; or the first value's start and "…" alone.
                    const int captionEnd = full.indexOf(QLatin1String(") ")) + 1;
                    const QString caption = captionEnd > 0 ? full.left(captionEnd) : full;
                    const QString values = captionEnd > 0 ? full.mid(captionEnd + 1) : QString();
                    QString rest = shown;
                    bool captionShown = false;
                    const bool oneWordCut = !shown.contains(QLatin1Char(' ')) && shown.count(kEllipsis) == 1;
                    if (oneWordCut && values.startsWith(shown.chopped(1))) {
                        rest = shown;  // the first value's start, nothing else
                    } else if (rest.startsWith(caption)) {
                        rest = rest.mid(caption.size()).trimmed();
                        captionShown = true;
                    } else if (caption.startsWith(rest.left(rest.indexOf(kEllipsis)))) {
                        captionShown = rest.indexOf(kEllipsis) > 0;
                        rest = rest.mid(rest.indexOf(kEllipsis) + 1).trimmed();
                    }
                    const bool valuesGone = rest.endsWith(kEllipsis);
                    if (valuesGone)
                        rest = rest.chopped(1).trimmed();
                    QVERIFY2(values.startsWith(rest), qPrintable(where + " shows " + shown));
                    QVERIFY2(rest.isEmpty() || rest.size() == values.size() || values.at(rest.size()) == ' '
                                 || (!captionShown && shown.endsWith(kEllipsis) && !shown.contains(QStringLiteral(" ") + kEllipsis)),
                             qPrintable(where + " shows " + shown));
                    QVERIFY2(!captionShown || rest.size() == values.size(), qPrintable(where + " shows " + shown));
                    ++cut;
                }
                const QFontMetricsF metrics(label->font());
                QVERIFY2(label->indent() + metrics.horizontalAdvance(shown) <= label->contentsRect().width() + 1,
                         qPrintable(where));
                for (const char* name : {"but_size", "but_close"}) {
                    const QPushButton* button = panel->findChild<QPushButton*>(QLatin1String(name));
                    QVERIFY2(button->isVisible() && panel->rect().contains(button->geometry()), qPrintable(where));
                    QVERIFY2(button->geometry().left() > label->geometry().right(), qPrintable(where));
                }
            }
        }
        QVERIFY(whole > 0 && cut > 0 && hidden > 0);
    }

    // A label narrowed a pixel at a time from its whole text to nothing:
    // whenever it leaves something out, a "…" shows where (a caption's or
    // the values' end).
    void labelEndsInEllipsisWheneverItLeavesOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("caption and values") << QStringLiteral("<p>BOLL 布林带(20,2) ") + redSpan("MID:254800.00")
                + " " + redSpan("UPPER:255123.45") + " " + redSpan("LOWER:254476.55") + "</p>";
        QTest::newRow("caption alone") << QStringLiteral("<p>MA 移动平均线</p>");
        QTest::newRow("values without caption") << redSpan("A1:9999999.99") + " " + redSpan("A2:0.05");
    }

    void labelEndsInEllipsisWheneverItLeavesOut()
    {
        QFETCH(QString, text);
        // As the panel's form makes it.
        TEVCLIENT_FlowingWidgetLabel owned;
        TEVCLIENT_FlowingWidgetLabel* label = &owned;
        label->setStyleSheet(QStringLiteral("font:bold;"));
        label->setIndent(8);
        label->ensurePolished();
        label->setPanelText(text);
        label->show();  // resized at once, as in a shown panel
        const QString full = QTextDocumentFragment::fromHtml(text).toPlainText().trimmed();
        const int wide = label->sizeHint().width();
        for (int width = wide; width >= 1; --width) {
            label->resize(width, label->sizeHint().height());
            QCOMPARE(label->width(), width);
            const QString shown = label->property("shownText").toString();
            const QString where = QStringLiteral("width %1 shows %2").arg(width).arg(shown);
            if (width == wide)
                QCOMPARE(shown, full);
            if (shown != full && !shown.isEmpty())
                QVERIFY2(shown.contains(kEllipsis), qPrintable(where));
            // The whole or a cut text fits the label.
            QVERIFY2(shown.isEmpty()
                         || label->indent() + QFontMetricsF(label->font()).horizontalAdvance(shown)
                             <= label->contentsRect().width() + 1,
                     qPrintable(where));
        }
    }

private:
    // The chart shown at a size with candles (prices times `priceFactor`)
    // and the MA and BOLL panels; the
    // mouse away, so the newest candle is the hovered one.
    void showWithPanels(const QSize& size, double priceFactor = 1.0)
    {
        m_chart->resize(size);
        m_chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_chart));
        // The waiting texts' timer repaints a chart without a graph link.
        m_chart->stopWaitingTimer();
        ChartFixture::placeCursor(m_chart, QPoint(-50, -50));
        m_chart->setIndicantVisible(kMa, true);
        m_chart->setIndicantVisible(kBoll, true);
        m_atoms = ChartFixture::trendCandles(300, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 86400);
        for (const QSharedPointer<tAtom>& atom : qAsConst(m_atoms)) {
            atom->firstPrice *= priceFactor;
            atom->lastPrice *= priceFactor;
            atom->maxPrice *= priceFactor;
            atom->minPrice *= priceFactor;
        }
        m_manager->product(QStringLiteral("AG"))->caches[ChartPeriod::D1].dataResponse(m_atoms);
        m_chart->needUpdate(true);
    }

    // The MA panel shows the first MA value of the hovered candle.
    void checkMaShowsHovered()
    {
        QVERIFY(m_chart->hoveredAtom());
        QVERIFY2(maShowsHovered(), qPrintable(maLabelText()));
    }

    TEVCLIENT_IDCDemoContainer* maPanel() const
    {
        return static_cast<TEVCLIENT_IDCDemoContainer*>(ChartFixture::indicatorNamed(m_chart, kMa));
    }

    QString maLabelText() const { return maPanel()->flowingWidget()->labelText(); }

    bool maShowsHovered() const
    {
        const QSharedPointer<tAtom> hovered = m_chart->hoveredAtom();
        if (!hovered)
            return false;
        TEVCLIENT_IDCDemoContainer* ma = maPanel();
        const QString value = span("MA1", "MA1:" + ma->series(0)->valueText(hovered->screenIndex));
        return ma->flowingWidget()->labelText().contains(value);
    }

    QList<QSharedPointer<tAtom>> m_atoms;
    ChartTestHome m_home;
    TEVCLIENT_DataManager* m_manager = nullptr;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
    QVector<QSharedPointer<tAtom>> m_bars;
    IndicatorFixture::Window m_window;
};

QTEST_MAIN(TestFlowingPanels)
#include "tst_flowingpanels.moc"
