// The floating value panels of the price-pane indicators: their texts at
// the hovered candle, the compact form, the close button, the coalesced
// updates, and the intraday chart where they do nothing.
#include "ChartTestFixture.h"
#include "IndicatorFixture.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_IndicantSeries.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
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

private:
    ChartTestHome m_home;
    TEVCLIENT_DataManager* m_manager = nullptr;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
    QVector<QSharedPointer<tAtom>> m_bars;
    IndicatorFixture::Window m_window;
};

QTEST_MAIN(TestFlowingPanels)
#include "tst_flowingpanels.moc"
