// The quote panel beside a chart, its container, and the new-layout form
// that stacks a quote board over a tick list.
#include "TickTestSupport.h"
#include "ClientTestHome.h"
#include "GoldenImage.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
#include "QOrvoCLient_NewLayout.h"
#include "QOrvoCLient_NewLayout_LastPrice.h"
#include "QOrvoClient_GraphWidgetAssist.h"
#include "QOrvoClient_GraphWidgetContaner.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_NumWidget.h"
#include "TEVCLIENT_DataManager.h"

#include <QLayout>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

namespace {
const QString kSilver = QStringLiteral("kmAg100");
const QString kCopper = QStringLiteral("Cu1T");
}

// One main window, opened once, serves all the tests. Before each of them init() returns it to the
// login state and refills the global maps, so a test must deliver every quote it relies on.
class TestSideViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_answerer = new ModalAnswerer(this);
        m_main = openMainWindow();
        // The login window may appear only once events are processed, so this polls until exactly
        // one is live.
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
    }

    void cleanupTestCase()
    {
        delete m_main;
        m_home.tearDown();
    }

    void init()
    {
        // Returning to login empties the tick cache, so the next quote of a commodity is a
        // baseline again and yields no tick.
        emit m_main->signal_Relogin();
        g_priceMap.clear();
        g_merpMap.clear();
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银100")));
        g_merpMap.insert(kCopper, commodity(kCopper, QStringLiteral("铜1吨")));
        // Quotes add no ticks while the user id is 0, so a nonzero id stands in for a login.
        m_main->m_userId = 7;
    }

    // A panel with a quote and 18 ticks, rising and falling.
    void panelGolden_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<float>("preClose");
        QTest::addColumn<QString>("golden");
        QTest::newRow("tall") << QSize(240, 600) << 12.0f << "quotepanel_tall.png";
        QTest::newRow("previous close 0") << QSize(200, 300) << 0.0f << "quotepanel_noclose.png";
    }

    void panelGolden()
    {
        QFETCH(QSize, size);
        QFETCH(float, preClose);
        QFETCH(QString, golden);
        // The first quote only sets the baseline volume, so the inclusive bound is what fills the
        // cache to kMaxTicks ticks. Day volumes 100, 101, 104, 109 give growths of 1, 3, 5 and so
        // on, up to 35 at i = 18.
        for (int i = 0; i <= QOrvoClient_NumDataCache::kMaxTicks; ++i)
            deliverQuote(m_main, kSilver, 100 + i * i, 12.0f + (i % 3) * 0.25f, (i % 3) - 1, QTime(10, 15, i));
        // Set after the quotes are delivered and before the panel is grabbed, on the record that
        // the map holds.
        g_priceMap.value(kSilver)->preClosePrice = preClose;
        QOrvoClient_GraphWidgetAssist panel;
        panel.resize(size);
        panel.setMpCode(kSilver);
        ORVO_COMPARE_GOLDEN(panel.grab().toImage(), "client/quotes/goldens/" + golden);
    }

    // Heights that leave the tick block no room, a part of a row, or a few rows.
    void panelHeights_data()
    {
        QTest::addColumn<int>("height");
        // 207, 230, 253 and 276 lie 23 pixels apart, and each has a neighbour one pixel away, so
        // an error of one pixel in fitting the rows can show.
        for (int h : {200, 207, 208, 219, 230, 231, 240, 252, 253, 254, 275, 276, 700})
            QTest::newRow(qPrintable(QString::number(h))) << h;
    }

    void panelHeights()
    {
        QFETCH(int, height);
        // Six quotes make five ticks of one lot each, the first being the baseline.
        for (int i = 0; i < 6; ++i)
            deliverQuote(m_main, kSilver, 100 + i, 12.0f, 1, QTime(10, 15, i));
        QOrvoClient_GraphWidgetAssist panel;
        panel.resize(240, height);
        panel.setMpCode(kSilver);
        const QImage image = panel.grab().toImage();
        QCOMPARE(image.height(), height);
        // The frame's bottom line is never painted over.
        const QColor frame = g_dataManager->getColor(1);
        QCOMPARE(image.pixelColor(120, height - 1), frame);
    }

    void panelGoesBlankOnReturnToLogin()
    {
        // A panel without a code gives the reference picture that the blank states below must
        // match pixel for pixel.
        QOrvoClient_GraphWidgetAssist blank;
        blank.resize(200, 300);
        const QImage frameOnly = blank.grab().toImage();

        QOrvoClient_GraphWidgetAssist panel;
        panel.resize(200, 300);
        panel.setMpCode(kSilver);
        QCOMPARE(panel.grab().toImage(), frameOnly);  // a code but no quote yet
        deliverQuote(m_main, kSilver, 100, 12.0f, 0);
        QVERIFY(panel.grab().toImage() != frameOnly);
        emit m_main->signal_Relogin();
        QCOMPARE(panel.grab().toImage(), frameOnly);
        // Only the quote goes on return to login; the chosen code stays.
        QCOMPARE(panel.mpCode(), kSilver);
    }

    void containerHostsAChart()
    {
        QOrvoClient_GraphWidgetContaner container;
        QCOMPARE(container.objectName(), QStringLiteral("QOrvoClient_GraphWidgetContaner"));
        QCOMPARE(container.assistWidget()->objectName(), QStringLiteral("widget"));
        // The layout comes into being with the first setGraphWidget call. Being in it also makes
        // the chart a child of the container, which then deletes it.
        QVERIFY(!container.layout());
        auto* chart = new QWidget;
        container.setGraphWidget(chart);
        QCOMPARE(container.graphWidget(), chart);
        QCOMPARE(container.layout()->itemAt(0)->widget(), chart);
        QCOMPARE(container.layout()->itemAt(1)->widget(), container.assistWidget());
        container.resize(600, 300);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        // The panel takes 200 of the 600 pixels and the chart the other 400, with no margin or
        // spacing between or around them.
        QCOMPARE(container.assistWidget()->geometry(), QRect(400, 0, 200, 300));
        QCOMPARE(chart->geometry(), QRect(0, 0, 400, 300));
        container.close();
        // isHidden() stays false for a child that is invisible merely because its parent is, so
        // this proves the chart itself was closed.
        QVERIFY(chart->isHidden());  // the chart was closed with its container
    }

    void containerClosedTwiceAfterItsChartWasDeleted()
    {
        QOrvoClient_GraphWidgetContaner container;
        QPointer<QWidget> chart = new QWidget;
        chart->setAttribute(Qt::WA_DeleteOnClose);
        container.setGraphWidget(chart);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        container.close();
        // WA_DeleteOnClose deletes through the event loop, so the guarded pointer turns null only
        // after events have run.
        QTRY_VERIFY(!chart);
        QVERIFY(!container.graphWidget());
        container.show();
        container.close();  // touches no freed chart
    }

    void newLayoutStacksBoardOverTickList()
    {
        QOrvoCLient_NewLayout form;
        QCOMPARE(form.objectName(), QStringLiteral("QOrvoCLient_NewLayout"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(form.board()->type(), 0);
        QCOMPARE(form.board()->objectName(), QStringLiteral("widget"));
        QCOMPARE(form.tickList()->objectName(), QStringLiteral("widget_2"));
        form.resize(400, 500);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Extra height must go to the board alone, the tick list keeping its 150 pixels.
        for (int height : {500, 800}) {
            form.resize(400, height);
            QTRY_COMPARE(form.tickList()->height(), 150);
            const int margin = form.layout()->contentsMargins().bottom();
            // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a form
            // 500 high with a margin of 9 it is 490.
            QCOMPARE(form.tickList()->geometry().bottom(), height - margin - 1);
            QVERIFY(form.board()->geometry().bottom() < form.tickList()->y());
            // The 60 pixels are slack for margins and spacing; at height 500 the board must be
            // taller than 290.
            QVERIFY(form.board()->height() > height - 150 - 60);
        }
    }

    void newLayoutTickListFollowsTheBoardsRow()
    {
        QOrvoCLient_NewLayout form;
        // The code comes back through the signal's QString pointer, so the slot has to run during
        // the emit, before the tick list reads the answer.
        connect(form.tickList(), &QOrvoClient_NumWidget::signal_GetCurMpCode, form.board(),
                &QOrvoClient_MerpLastPriceDockWidget::slot_GetCurMpCode, Qt::DirectConnection);
        form.resize(400, 500);
        // Each commodity gets a baseline and then one growth, 3 lots for silver and 40 for copper,
        // so either row has a tick to paint.
        deliverQuote(m_main, kSilver, 100, 12.0f, 0);
        deliverQuote(m_main, kCopper, 500, 60.0f, 0);
        deliverQuote(m_main, kSilver, 103, 12.5f, 1);
        deliverQuote(m_main, kCopper, 540, 59.0f, -1);
        QTableWidget* table = form.board()->boardTable();
        QCOMPARE(table->rowCount(), 2);

        // A receiver after the board's slot sees the code the tick list paints.
        QString painted;
        connect(form.tickList(), &QOrvoClient_NumWidget::signal_GetCurMpCode, &form,
                [&painted](QString* code) { painted = *code; }, Qt::DirectConnection);
        // The grab forces a paint, which makes the list ask for its code again and so refreshes
        // painted. Call this before comparing painted. Any pixel that is not black counts as text.
        const auto hasText = [&form] {
            const QImage image = form.tickList()->grab().toImage();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != qRgb(0, 0, 0))
                        return true;
            return false;
        };
        QVERIFY(hasText());
        QCOMPARE(painted, table->item(0, 0)->text());  // no current row: the first row
        // The row decides, not the column: the code is read from column 0 although the current
        // cell is in column 2.
        table->setCurrentCell(1, 2);
        QVERIFY(hasText());
        QCOMPARE(painted, table->item(1, 0)->text());
        // Were both rows to hold the same code, the two comparisons above would pass without the
        // list following anything.
        QVERIFY(painted != table->item(0, 0)->text());
    }

private:
    ClientTestHome m_home;
    ModalAnswerer* m_answerer = nullptr;
    // Owned by the test and deleted in cleanupTestCase, before the test home is torn down.
    QOrvoClient_MainWindow* m_main = nullptr;
};

QTEST_MAIN(TestSideViews)
#include "tst_sideviews.moc"
