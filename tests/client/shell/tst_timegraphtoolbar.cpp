// The chart tool bar in the real main window: its place above the chart
// area's pages, its commands on the active chart, check marks that follow the
// active chart, held scrolling, and order entry for the chart's commodity.
#include "ClientGlobals.h"
#include "ClientLook.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TimeGraphToolbar.h"
#include "QOrvoClient_TradeWindow.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TestConfigFiles.h"
#include "TestGraphServer.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

namespace {
const QString kAg = QStringLiteral("AG");
const QString kCu = QStringLiteral("CU");
const double kReadable = 4.5;  // least contrast of text and icons against their face

double luminance(QRgb rgb)
{
    const auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The strongest ink inside a button's face, against the face's colour.
double buttonContrast(QWidget* button, QRgb* face)
{
    const QImage image = button->grab().toImage();
    *face = image.pixel(2, 2);
    double best = 1.0;
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 2; x < image.width() - 2; ++x)
            best = qMax(best, contrast(image.pixel(x, y), *face));
    }
    return best;
}

// The least contrast of an icon's opaque colours against the face.
double iconContrast(const QIcon& icon, QIcon::Mode mode, QRgb face)
{
    const QImage image = icon.pixmap(16, 16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    double least = 21.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255)
                least = qMin(least, contrast(pixel, face));
        }
    }
    return least;
}
}

class TestTimeGraphToolbar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ClientLook::apply(*qApp);
        QVERIFY(m_home.setUp());
        // A server list, so the login window the main window opens asks nothing.
        TestConfigFiles::writeLocalServerList();
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_sinceLayout.start();
        QTRY_COMPARE(liveWidgets<QOrvoClient_LoginWindow>().size(), 1);
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        m_bar = m_main->m_timeGraphToolbar;
        QVERIFY(m_bar);
        QVERIFY(g_graphMdiArea);
        // The layout maximises the quote board page again 100 ms after it
        // was added, which makes it the active page; no signal tells when, so
        // the charts open only after that time has surely passed.
        QTest::qWait(qMax<qint64>(0, 150 - m_sinceLayout.elapsed()));
        // The main window active, as after the login, before any chart opens.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QWidget* board = QOrvoClient_LayoutHelper::instance()->widget(QOrvoClient_LayoutHelper::kQuoteBoard);
        QTRY_COMPARE(g_graphMdiArea->currentWidget(), board);
    }

    void cleanupTestCase()
    {
        delete m_main;  // closes the charts
        m_home.tearDown();
    }

    // Each test starts with AG and CU open (CU active), both at the first
    // period, candles and size 2, and the account in state 0.
    void init()
    {
        m_main->m_userInfo.state = 0;
        for (const QString& code : {kAg, kCu}) {
            TEVCLIENT_GraphWidget* chart = open(code);
            QVERIFY(chart);
            chart->setTimeType(0);
            chart->setGraphType(TEVCLIENT_GraphWidget::GRAPH_CANDLE);
            setSize(chart, 2);
        }
        m_bar->slot_updataTimeMenus();
    }

    void cleanup() { qDeleteAll(liveWidgets<QOrvoClient_TradeWindow>()); }

    void sitsAboveThePagesUnderItsKey()
    {
        QCOMPARE(QOrvoClient_LayoutHelper::instance()->widget(8), static_cast<QWidget*>(m_bar));
        QCOMPARE(g_graphMdiArea->layout()->itemAt(0)->widget(), static_cast<QWidget*>(m_bar));
        QCOMPARE(m_bar->windowTitle(), QStringLiteral("图形工具栏"));
        QStringList texts;
        QList<int> types;
        for (QAction* action : m_bar->actions()) {
            texts << action->text();
            types << action->property("type").toInt();
            if (types.last() >= 10 && types.last() <= 16)
                QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
        }
        QCOMPARE(texts, QStringList({"M1", "M5", "M15", "M30", "H1", "H4", "D1", "W1", "MN", "竹节图", "折线图",
                                     "蜡烛图", "放大", "缩小", "左移", "右移", "挂牌", ""}));
        QCOMPARE(types, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 10, 13, 14, 15, 16, 29, 30}));
    }

    // Every button's text and icon reads at least 4.5:1 against its face,
    // checked and unchecked, enabled and disabled.
    void readable()
    {
        TEVCLIENT_GraphWidget* chart = open(kCu);
        QVERIFY(chart);
        setSize(chart, TEVCLIENT_ChartSettings::kSizeCount - 1);  // zoom in disabled
        m_bar->slot_updataTimeMenus();
        QVERIFY(!action(QStringLiteral("放大"))->isEnabled());
        QCoreApplication::processEvents();
        bool sawChecked = false;
        bool sawDisabled = false;
        for (QToolButton* button : m_bar->findChildren<QToolButton*>()) {
            if (!button->isVisible() || button->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue;
            QRgb face = 0;
            const double text = buttonContrast(button, &face);
            const QString name = button->text() + (button->isChecked() ? " checked" : "")
                                 + (button->isEnabled() ? "" : " disabled");
            QVERIFY2(text >= kReadable, qPrintable(name + QStringLiteral(": %1").arg(text)));
            if (!button->icon().isNull()) {
                const double icon = iconContrast(button->icon(), button->isEnabled() ? QIcon::Normal : QIcon::Disabled,
                                                 face);
                QVERIFY2(icon >= kReadable, qPrintable(name + QStringLiteral(" icon: %1").arg(icon)));
            }
            sawChecked = sawChecked || button->isChecked();
            sawDisabled = sawDisabled || !button->isEnabled();
        }
        QVERIFY(sawChecked);
        QVERIFY(sawDisabled);
    }

    void commands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("startSize");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("graphType");
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("disabled");
        const QStringList periods{"M1", "M5", "M15", "M30", "H1", "H4", "D1", "W1", "MN"};
        for (int period = 0; period < periods.size(); ++period) {
            QTest::addRow("%s", qPrintable(periods.at(period)))
                << periods.at(period) << 2 << period << 0 << 2 << QStringList{periods.at(period), "蜡烛图"}
                << QStringList{};
        }
        QTest::newRow("candles") << "蜡烛图" << 2 << 0 << 0 << 2 << QStringList{"M1", "蜡烛图"} << QStringList{};
        QTest::newRow("bars") << "竹节图" << 2 << 0 << 1 << 2 << QStringList{"M1", "竹节图"} << QStringList{};
        QTest::newRow("line") << "折线图" << 2 << 0 << 2 << 2 << QStringList{"M1", "折线图"} << QStringList{};
        const QStringList base{"M1", "蜡烛图"};
        QTest::newRow("zoom in") << "放大" << 2 << 0 << 0 << 3 << base << QStringList{};
        QTest::newRow("zoom in to the largest") << "放大" << 4 << 0 << 0 << 5 << base << QStringList{"放大"};
        QTest::newRow("zoom out") << "缩小" << 2 << 0 << 0 << 1 << base << QStringList{};
        QTest::newRow("zoom out to the smallest") << "缩小" << 1 << 0 << 0 << 0 << base << QStringList{"缩小"};
        QTest::newRow("zoom out from the largest") << "缩小" << 5 << 0 << 0 << 4 << base << QStringList{};
    }

    void commands()
    {
        QFETCH(QString, button);
        QFETCH(int, startSize);
        QFETCH(int, period);
        QFETCH(int, graphType);
        QFETCH(int, size);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, disabled);
        TEVCLIENT_GraphWidget* chart = g_graphMdiArea->currentGraphWidget();
        QVERIFY(chart);
        setSize(chart, startSize);
        m_bar->slot_updataTimeMenus();
        // Only the active chart changes.
        auto* other = qobject_cast<TEVCLIENT_GraphWidget*>(g_graphMdiArea->findSubWindow(kAg)->widget());
        const quint32 otherWord = other->settingsWord();

        QVERIFY(m_bar->isVisible());
        click(button);
        QCOMPARE(chart->getTimeType(), period);
        QCOMPARE(chart->getGraphType(), graphType);
        QCOMPARE(chart->sizeIndex(), size);
        QCOMPARE(checkedTexts(), checked);
        QCOMPARE(disabledTexts(), disabled);
        QCOMPARE(other->settingsWord(), otherWord);
    }

    void checkMarksFollowTheActiveChart()
    {
        TEVCLIENT_GraphWidget* cu = g_graphMdiArea->currentGraphWidget();
        cu->setTimeType(2);
        cu->setGraphType(TEVCLIENT_GraphWidget::GRAPH_LINE);
        setSize(cu, 0);
        TEVCLIENT_GraphWidget* ag = open(kAg);
        ag->setTimeType(6);
        ag->setGraphType(TEVCLIENT_GraphWidget::GRAPH_BAMBOO);
        QCOMPARE(checkedTexts(), QStringList({"D1", "竹节图"}));
        QCOMPARE(disabledTexts(), QStringList{});

        QCOMPARE(open(kCu), cu);
        QTRY_COMPARE(checkedTexts(), QStringList({"M15", "折线图"}));
        QCOMPARE(disabledTexts(), QStringList{"缩小"});

        // The intraday chart keeps the periods and order entry only.
        cu->setTimeType(9);
        QStringList shown;
        for (QAction* action : m_bar->actions()) {
            if (action->isVisible())
                shown << action->text();
        }
        QCOMPARE(shown, QStringList({"M1", "M5", "M15", "M30", "H1", "H4", "D1", "W1", "MN", "挂牌"}));
        open(kAg);
        QTRY_VERIFY(m_bar->scrollLeftAction()->isVisible());

        // The quote board page: no chart, no tool bar.
        g_graphMdiArea->tabWidget()->setCurrentIndex(0);
        QTRY_VERIFY(!m_bar->isVisible());
        const quint32 word = ag->settingsWord();
        m_bar->zoomInAction()->trigger();
        QCOMPARE(ag->settingsWord(), word);
    }

    void heldScrollButtonScrollsTheChartItStartedOn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("direction");
        QTest::newRow("left") << "左移" << -1;
        QTest::newRow("right") << "右移" << 1;
    }

    void heldScrollButtonScrollsTheChartItStartedOn()
    {
        QFETCH(QString, button);
        QFETCH(int, direction);
        TEVCLIENT_GraphWidget* cu = g_graphMdiArea->currentGraphWidget();
        TEVCLIENT_GraphWidget* ag = open(kAg);
        fill(ag);
        QWidget* tool = m_bar->widgetForAction(action(button));
        QTest::mousePress(tool, Qt::LeftButton);
        QVERIFY(ag->keyScroller() && ag->keyScroller()->isRunning());
        QCOMPARE(ag->keyScroller()->direction(), direction);

        // Another chart becomes active while the button is held.
        QCOMPARE(open(kCu), cu);
        QTRY_COMPARE(g_graphMdiArea->currentGraphWidget(), cu);
        QTest::mouseRelease(tool, Qt::LeftButton);
        QVERIFY(!ag->keyScroller());
        QVERIFY(!ag->settings().testBit(TEVCLIENT_ChartSettings::KeyScrolling));
        QVERIFY(!cu->keyScroller());
    }

    void listingOpensOrderEntryForTheChart_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("windows");
        QTest::newRow("state 0") << 0 << 2;
        QTest::newRow("state 1") << 1 << 2;
        QTest::newRow("state 2: refused") << 2 << 0;
        QTest::newRow("state 3: refused") << 3 << 0;
    }

    void listingOpensOrderEntryForTheChart()
    {
        QFETCH(int, state);
        QFETCH(int, windows);
        m_main->m_userInfo.state = state;
        open(kAg);
        click(QStringLiteral("挂牌"));
        click(QStringLiteral("挂牌"));
        const QList<QOrvoClient_TradeWindow*> opened = liveWidgets<QOrvoClient_TradeWindow>();
        QCOMPARE(opened.size(), windows);
        for (QOrvoClient_TradeWindow* window : opened) {
            QCOMPARE(window->m_merpCode, kAg);
            QCOMPARE(window->m_orderType, 0);
            QVERIFY(window->isVisible());
        }
        // The chart commands do not depend on the account state.
        click(QStringLiteral("H1"));
        QCOMPARE(g_graphMdiArea->currentGraphWidget()->getTimeType(), 4);
    }

    // Closing every chart hands the activation from one closing page to the
    // next, some gone before it is handled; the area and the tool bar stay sound.
    void reopeningRightAfterClosingAllCharts()
    {
        g_graphMdiArea->closeGraphWindows();
        QTRY_COMPARE(g_graphMdiArea->tabWidget()->count(), 2);
        QTRY_VERIFY(!m_bar->isVisible());
        // The activation ends on a page that stayed, and its tab follows.
        QWidget* board = QOrvoClient_LayoutHelper::instance()->widget(QOrvoClient_LayoutHelper::kQuoteBoard);
        QTRY_COMPARE(g_graphMdiArea->tabWidget()->currentIndex(), g_graphMdiArea->currentWidget() == board ? 0 : 1);
        QVERIFY(open(kAg));
        QVERIFY(open(kCu));
        QCOMPARE(g_graphMdiArea->tabWidget()->count(), 4);
    }

private:
    // Opens (or activates) the chart of a code and waits until it is active.
    TEVCLIENT_GraphWidget* open(const QString& code)
    {
        g_graphMdiArea->slot_newGraphWindow(code);
        if (!QTest::qWaitFor([&] {
                TEVCLIENT_GraphWidget* chart = g_graphMdiArea->currentGraphWidget();
                return chart && chart->productCode() == code && m_bar->isVisible();
            })) {
            TEVCLIENT_GraphWidget* chart = g_graphMdiArea->currentGraphWidget();
            qWarning() << "open failed" << code << (chart ? chart->productCode() : QString("none"))
                       << m_bar->isVisible() << g_graphMdiArea->tabWidget()->currentIndex()
                       << g_graphMdiArea->tabWidget()->count() << g_graphMdiArea->currentWidget();
            return nullptr;
        }
        return g_graphMdiArea->currentGraphWidget();
    }

    static void setSize(TEVCLIENT_GraphWidget* chart, int size)
    {
        while (chart->sizeIndex() < size && chart->canChangeSize(1))
            chart->changeSize(1);
        while (chart->sizeIndex() > size && chart->canChangeSize(-1))
            chart->changeSize(-1);
    }

    static void fill(TEVCLIENT_GraphWidget* chart)
    {
        QList<QSharedPointer<tAtom>> atoms = TestGraphServer::generated(
            chart->productCode(), chart->getTimeType(), QDateTime(QDate(2024, 3, 5), QTime(10, 0)), 300);
        chart->currentCache()->dataResponse(atoms);
        chart->repaint();
        QVERIFY(!chart->visibleAtoms().isEmpty());
    }

    QAction* action(const QString& text) const
    {
        for (QAction* action : m_bar->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    void click(const QString& text)
    {
        QAction* target = action(text);
        QVERIFY2(target, qPrintable(text));
        QWidget* button = m_bar->widgetForAction(target);
        QVERIFY2(button && button->isEnabled(), qPrintable(text));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QStringList checkedTexts() const
    {
        QStringList texts;
        for (QAction* action : m_bar->actions()) {
            if (action->isChecked())
                texts << action->text();
        }
        return texts;
    }

    QStringList disabledTexts() const
    {
        QStringList texts;
        for (QAction* action : m_bar->actions()) {
            if (!action->isEnabled())
                texts << action->text();
        }
        return texts;
    }

    ClientTestHome m_home;
    QElapsedTimer m_sinceLayout;
    QOrvoClient_MainWindow* m_main = nullptr;
    QOrvoClient_TimeGraphToolbar* m_bar = nullptr;
};

QTEST_MAIN(TestTimeGraphToolbar)
#include "tst_timegraphtoolbar.moc"
