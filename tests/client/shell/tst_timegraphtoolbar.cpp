// The chart tool bar in the real main window: its place above the chart
// area's pages, its commands on the active chart, check marks that follow the
// active chart, held scrolling, order entry for the chart's commodity, and
// every action within reach at every window width (on the bar or in its
// overflow menu, doing the same either way).
#include "ClientGlobals.h"
#include "ClientLook.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "ModalAnswerer.h"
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
#include <QMenu>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <iterator>

namespace {
const QString kAg = QStringLiteral("AG");
const QString kCu = QStringLiteral("CU");
const double kReadable = 4.5;  // least contrast of text and icons against their face
const QSize kWide(1600, 900);  // every action has room on the bar
const int kNarrowest = 400;    // below the main window's least width
const int kWidest = 1920;
const char kOverflowButton[] = "qt_toolbar_ext_button";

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
        m_main->showNormal();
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
        resizeMain(kWide);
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
                                     "蜡烛图", "放大", "缩小", "左移", "右移", "挂牌", "常用指标"}));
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
            if (!button->isVisible() || button->objectName() == QLatin1String(kOverflowButton))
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

    // The overflow button's arrows read against its face as the other icons do.
    void overflowButtonReadable()
    {
        resizeMain(QSize(kNarrowest, kWide.height()));
        QToolButton* more = overflowButton();
        QVERIFY(more && more->isVisible());
        QRgb face = 0;
        const double ink = buttonContrast(more, &face);
        QVERIFY2(ink >= kReadable, qPrintable(QStringLiteral("overflow button: %1").arg(ink)));
        QVERIFY(iconContrast(more->icon(), QIcon::Normal, face) >= kReadable);
    }

    // At every width from below the main window's least width to a wide
    // screen, growing and shrinking, each action the active chart offers is
    // either on the bar, whole, inside the window and clear of the overflow
    // button, or an entry of the overflow button's menu; the overflow button
    // shows, whole and enabled, exactly when some action is left out.
    void everyActionWithinReachAtEveryWidth_data()
    {
        QTest::addColumn<int>("period");
        QTest::newRow("candle chart") << 0;
        QTest::newRow("intraday chart") << int(QOrvoClient_TimeGraphToolbar::kIntradayPeriod);
    }

    void everyActionWithinReachAtEveryWidth()
    {
        QFETCH(int, period);
        TEVCLIENT_GraphWidget* chart = g_graphMdiArea->currentGraphWidget();
        QVERIFY(chart);
        chart->setTimeType(period);
        QCOMPARE(m_bar->zoomInAction()->isVisible(), period != QOrvoClient_TimeGraphToolbar::kIntradayPeriod);
        int overflowed = 0;
        int whole = 0;
        const auto check = [&](int width) {
            resizeMain(QSize(width, kWide.height()));
            const QString problem = reachProblem();
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("width %1: %2").arg(width).arg(problem)));
            (overflowButton()->isVisible() ? overflowed : whole) += 1;
        };
        // Growing on even widths, shrinking on odd ones.
        for (int width = kNarrowest; width <= kWidest; width += 2)
            check(width);
        for (int width = kWidest - 1; width >= kNarrowest; width -= 2)
            check(width);
        // Both cases were seen.
        QVERIFY(overflowed > 0);
        QVERIFY(whole > 0);
    }

    // Each action picked from the overflow menu (the window at its least
    // width) leaves the chart, its indicators and the order windows as a click
    // of its button on a wide window does, and does something. Every action
    // but the first four periods is in the overflow menu at that width.
    void overflowEntryDoesWhatItsButtonDoes_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("scrolledBack");  // the view pinned to older candles first
        for (const char* text : {"H1", "H4", "D1", "W1", "MN", "竹节图", "折线图", "放大", "缩小", "挂牌", "常用指标"})
            QTest::newRow(text) << QString::fromUtf8(text) << false;
        QTest::newRow("蜡烛图") << QStringLiteral("蜡烛图") << false;
        QTest::newRow("左移") << QStringLiteral("左移") << true;
        QTest::newRow("右移") << QStringLiteral("右移") << true;
    }

    void overflowEntryDoesWhatItsButtonDoes()
    {
        QFETCH(QString, entry);
        QFETCH(bool, scrolledBack);
        TEVCLIENT_GraphWidget* chart = g_graphMdiArea->currentGraphWidget();
        QVERIFY(chart);
        // The moving averages, hidden first, are the indicator picked.
        QStringList names;
        chart->getIndicantNames(names);
        const QStringList averages = names.filter(QRegularExpression(QStringLiteral("^MA ")));
        QCOMPARE(averages.size(), 1);
        const QString indicatorPick = averages.first();
        // Each command starts where it has something to change: candles
        // from another type.
        const auto setUp = [&] {
            chart->setTimeType(1);
            chart->setGraphType(entry == QStringLiteral("蜡烛图") ? TEVCLIENT_GraphWidget::GRAPH_LINE
                                                                 : TEVCLIENT_GraphWidget::GRAPH_CANDLE);
            setSize(chart, 2);
            chart->setIndicantVisible(indicatorPick, false);
            fill(chart);
            chart->resetAnchor();
            if (scrolledBack) {
                // The 21st of the 300 candles first at the left edge: the
                // newest is out of view at every width, and a step either
                // way keeps the view pinned.
                auto anchor = QSharedPointer<tScrollAnchor>::create();
                anchor->time = std::next(chart->currentCache()->atoms().cbegin(), 20).key();
                anchor->x = 40;
                chart->setScrollAnchor(anchor);
                chart->repaint();
            }
            m_bar->slot_updataTimeMenus();
            qDeleteAll(liveWidgets<QOrvoClient_TradeWindow>());
        };
        setUp();
        const QString before = outcome(chart);
        // By the button, with room for every button.
        QWidget* button = m_bar->widgetForAction(action(entry));
        QVERIFY(button && button->isVisible());
        if (entry == QStringLiteral("常用指标")) {
            ModalAnswerer answerer;
            answerer.chooseMenuEntry(indicatorPick);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            click(entry);
        }
        QCoreApplication::processEvents();
        const QString byButton = outcome(chart);
        QVERIFY2(byButton != before, qPrintable(entry + QStringLiteral(" changes nothing: ") + before));

        // By the overflow menu, in the narrowest window.
        resizeMain(QSize(kNarrowest, kWide.height()));
        setUp();
        QCOMPARE(outcome(chart), before);
        QVERIFY2(!m_bar->widgetForAction(action(entry))->isVisible(), qPrintable(entry));
        QStringList path{entry};
        if (entry == QStringLiteral("常用指标"))
            path << indicatorPick;
        QVERIFY(pickFromOverflow(path));
        QCOMPARE(outcome(chart), byButton);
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
        QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(text));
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

    // Resizes the main window (to no less than its least size) and runs the
    // layouts that sets off.
    void resizeMain(const QSize& size)
    {
        m_main->resize(size);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(m_main->size(), size.expandedTo(m_main->minimumSize()));
        if (m_bar->isVisible())
            QCOMPARE(m_bar->width(), g_graphMdiArea->width());
    }

    QToolButton* overflowButton() const
    {
        return m_bar->findChild<QToolButton*>(QLatin1String(kOverflowButton), Qt::FindDirectChildrenOnly);
    }

    // A widget's rectangle in the main window.
    QRect inMain(const QWidget* widget) const { return QRect(widget->mapTo(m_main, QPoint(0, 0)), widget->size()); }

    // What keeps an action of the active chart out of reach; empty when none does.
    QString reachProblem() const
    {
        QToolButton* more = overflowButton();
        if (!more)
            return QStringLiteral("no overflow button");
        // The menu's entries: a menu shows only its visible actions.
        QList<QAction*> listed;
        if (more->menu()) {
            for (QAction* entry : more->menu()->actions()) {
                if (entry->isVisible())
                    listed << entry;
            }
        }
        const QRect window = m_main->rect();
        bool leftOut = false;
        for (QAction* action : m_bar->actions()) {
            const QString name = action->text();
            QWidget* button = m_bar->widgetForAction(action);
            if (!action->isVisible()) {
                if (button && button->isVisible())
                    return name + QStringLiteral(": hidden, yet on the bar");
                continue;
            }
            if (button && button->isVisible()) {
                const QRect place = inMain(button);
                if (!window.contains(place) || !inMain(m_bar).contains(place))
                    return name + QStringLiteral(": cut at the edge");
                if (more->isVisible() && place.intersects(inMain(more)))
                    return name + QStringLiteral(": under the overflow button");
                if (listed.contains(action))
                    return name + QStringLiteral(": on the bar and in the menu");
                continue;
            }
            leftOut = true;
            if (!listed.contains(action))
                return name + QStringLiteral(": neither on the bar nor in the menu");
        }
        if (more->isVisible() != leftOut)
            return QStringLiteral("overflow button shown: %1, actions left out: %2").arg(more->isVisible()).arg(leftOut);
        if (leftOut && (!more->isEnabled() || !window.contains(inMain(more))))
            return QStringLiteral("overflow button disabled or cut");
        return QString();
    }

    // Opens the overflow menu with a click of its button and clicks the
    // entries of `path` in turn (an entry, then one of its submenu).
    bool pickFromOverflow(const QStringList& path)
    {
        QToolButton* more = overflowButton();
        if (!more || !more->isVisible())
            return false;
        int step = 0;
        QTimer driver;
        connect(&driver, &QTimer::timeout, &driver, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || step >= path.size())
                return;
            for (QAction* entry : menu->actions()) {
                if (entry->text() != path.at(step) || !entry->isVisible())
                    continue;
                ++step;
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
                return;
            }
        });
        driver.start(20);
        // The button's menu runs its own event loop until an entry is picked.
        QTest::mousePress(more, Qt::LeftButton);
        QTest::mouseRelease(more, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        return step == path.size();
    }

    // What the commands change: the chart's settings, where its view is
    // pinned, its shown indicators, and the order windows open.
    QString outcome(TEVCLIENT_GraphWidget* chart) const
    {
        QStringList indicators;
        QStringList names;
        chart->getIndicantNames(names);
        for (const QString& name : names) {
            if (chart->getIndicantVisible(name))
                indicators << name;
        }
        QStringList orders;
        for (QOrvoClient_TradeWindow* window : liveWidgets<QOrvoClient_TradeWindow>())
            orders << window->m_merpCode;
        const QSharedPointer<tScrollAnchor> anchor = chart->anchor();
        return QStringLiteral("settings %1, anchor %2, indicators %3, order windows %4")
            .arg(chart->settingsWord(), 8, 16, QLatin1Char('0'))
            .arg(anchor ? QStringLiteral("%1 at x %2").arg(anchor->time.toString()).arg(anchor->x) : QStringLiteral("none"))
            .arg(indicators.join(QLatin1Char(',')), orders.join(QLatin1Char(',')));
    }

    ClientTestHome m_home;
    QElapsedTimer m_sinceLayout;
    QOrvoClient_MainWindow* m_main = nullptr;
    QOrvoClient_TimeGraphToolbar* m_bar = nullptr;
};

QTEST_MAIN(TestTimeGraphToolbar)
#include "tst_timegraphtoolbar.moc"
