// The drawing-tool pool of a chart period: prototypes and menus, arming,
// creating, selecting, moving and deleting tools with the mouse and keys,
// the pick tolerance, tool tips, the context menu, one pool per period, and
// deleting a tool that is being dragged or edited.
//
// The chart's own coordinates come from the chart issues; here the tools
// convert through a fixed scale (FakeToolCanvas) on a real chart widget.
#include "FakeToolCanvas.h"
#include "ModalAnswerer.h"
#include "TEVCLIENT_AnalysisAlgorithmsLine.h"
#include "TEVCLIENT_AnalysisAlgorithmsPool.h"
#include "TEVCLIENT_AnalysisAlgorithmsSettingDialog.h"
#include "TEVCLIENT_ChartSettings.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_Node.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace {
typedef TEVCLIENT_AnalysisAlgorithmsPool Pool;

// A pool whose left button is held or not as the test says, and whose
// tool list a test can fill.
class TestPool : public Pool
{
public:
    using Pool::Pool;
    bool held = true;
    bool defaultButtonState() const { return Pool::leftButtonHeld(); }
    void add(TEVCLIENT_AnalysisAlgorithmsInterface* element) { m_elements.append(element); }

protected:
    bool leftButtonHeld() const override { return held; }
};

// A tool at a fixed distance from every point.
class FixedTool : public TEVCLIENT_AnalysisAlgorithmsBase
{
public:
    explicit FixedTool(double distance, bool selected = true, bool locked = false)
        : TEVCLIENT_AnalysisAlgorithmsBase(TEVCLIENT_AnalysisAlgorithmsProperty(), nullptr), distance(distance)
    {
        property.typeName = QStringLiteral("fixed");
        property.selected = selected;
        property.locked = locked;
    }
    bool hitTest(const QPoint&, double* d) override
    {
        *d = distance;
        return true;
    }
    int newSerialNo() override { return 0; }
    int getSerialCount() override { return 0; }
    double distance;
};

TEVCLIENT_AnalysisAlgorithmsLine* lineAt(Pool* pool, int index)
{
    return dynamic_cast<TEVCLIENT_AnalysisAlgorithmsLine*>(pool->elements().at(index));
}

QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Runs the pool's context menu at a point and triggers the entry `text`.
bool rightClickAndChoose(Pool* pool, const QPoint& at, const QString& text, int* stateDuringMenu = nullptr)
{
    ModalAnswerer answerer;
    answerer.setMenuHandler([&](QMenu* menu) {
        if (stateDuringMenu)
            *stateDuringMenu = pool->state();
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                action->trigger();
        }
    });
    return pool->rightClick(at);
}
}

class TestToolPool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void prototypesAndMenus();
    void arming_data();
    void arming();
    void drawAToolAndFollowTheCandles();
    void selectMoveDelete();
    void pressOnUnselectedToolLeavesItToTheChart();
    void pickTolerance_data();
    void pickTolerance();
    void lockedTools();
    void invertSelectionFromTheMenu();
    void deleteRemovesAdjacentSelectedTools();
    void emptyPool();
    void toolTips();
    void eachPeriodHasItsPool();
    void deleteDuringDrag();
    void deleteWithDialogOpen_data();
    void deleteWithDialogOpen();
    void releaseLostToAPopupEndsTheDrag();
    void toolUnderTheMouseIsDrawnOverTheImage();
    void defaultButtonStateIsTheApplications();

private:
    std::unique_ptr<FakeToolCanvas> m_canvas;
    std::unique_ptr<TEVCLIENT_GraphWidget> m_chart;
    TestPool* m_pool = nullptr;
};

void TestToolPool::initTestCase()
{
    m_canvas.reset(new FakeToolCanvas);
}

void TestToolPool::init()
{
    m_chart.reset(new TEVCLIENT_GraphWidget);
    m_pool = new TestPool(m_chart.get());
    m_chart->setAnalysisPool(m_chart->getTimeType(), m_pool);
}

void TestToolPool::cleanup()
{
    m_chart.reset();
    m_pool = nullptr;
}

void TestToolPool::prototypesAndMenus()
{
    QCOMPARE(m_pool->state(), int(Pool::Initial));
    QCOMPARE(m_pool->prototypes().keys(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const QStringList names{QStringLiteral("线段"),   QStringLiteral("直线"),     QStringLiteral("黄金分割弧"),
                            QStringLiteral("黄金分割线"), QStringLiteral("甘氏（江恩）线"), QStringLiteral("阻速线"),
                            QStringLiteral("黄金螺线"), QStringLiteral("黄金周期线"), QStringLiteral("等距周期"),
                            QStringLiteral("商品箱"),  QStringLiteral("椭圆分析"),   QStringLiteral("等距平行线")};
    QCOMPARE(actionTexts(m_pool->typeActions()), names);

    QMenu menu;
    m_chart->addContentMenu(menu);
    QCOMPARE(menu.actions().size(), 1);
    QMenu* tools = menu.actions().first()->menu();
    QVERIFY(tools);
    QCOMPARE(tools->title(), QStringLiteral("画线分析"));
    QCOMPARE(actionTexts(tools->actions()), names);

    QCOMPARE(actionTexts(m_pool->contextMenu()->actions()),
             (QStringList{QStringLiteral("属性"), QStringLiteral("-"), QStringLiteral("删除(&D)"),
                          QStringLiteral("删除全部所选"), QStringLiteral("-"), QStringLiteral("反选全部"),
                          QStringLiteral("取消选择(&U)")}));
    QAction* deleteSelected = m_pool->contextMenu()->actions().at(3);
    QCOMPARE(deleteSelected->parent(), m_chart.get());
    QCOMPARE(deleteSelected->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(deleteSelected->shortcutContext(), Qt::WidgetShortcut);

    // Choosing a type in the menu arms it and hides the cross-hair.
    tools->actions().at(9)->trigger();
    QCOMPARE(m_pool->state(), int(Pool::Armed));
    QCOMPARE(m_pool->currentType(), 9);
    QVERIFY(m_chart->settings().testBit(TEVCLIENT_ChartSettings::CrossHidden));
    QVERIFY(m_pool->mousePress(QPoint(100, 100)));
    QCOMPARE(m_pool->elements().first()->getTypeId(), 9);
}

void TestToolPool::arming_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<bool>("creates");
    QTest::newRow("segment") << 0 << true << true;
    QTest::newRow("channel") << 11 << true << true;
    QTest::newRow("12 is ignored") << 12 << false << false;
    QTest::newRow("-1 arms nothing") << -1 << true << false;
}

void TestToolPool::arming()
{
    QFETCH(int, id);
    QFETCH(bool, armed);
    QFETCH(bool, creates);
    m_chart->registerAAnalysisAlgorithm(id);
    QCOMPARE(m_pool->state() == Pool::Armed, armed);
    QCOMPARE(m_chart->settings().testBit(TEVCLIENT_ChartSettings::CrossHidden), armed);
    // An armed press is handled whether it creates a tool or not.
    QCOMPARE(m_pool->mousePress(QPoint(100, 100)), armed);
    QCOMPARE(m_pool->elements().size(), creates ? 1 : 0);
    QCOMPARE(m_pool->createElement(id, QPoint(1, 1)) != nullptr, id >= 0 && id <= 11);
}

void TestToolPool::drawAToolAndFollowTheCandles()
{
    m_chart->registerAAnalysisAlgorithm(0);
    QVERIFY(m_pool->mousePress(QPoint(105, 100)));
    QCOMPARE(m_pool->state(), int(Pool::Pressed));
    QVERIFY(m_chart->repaintPending());
    QVERIFY(m_pool->mouseMove(QPoint(150, 120)));
    QVERIFY(m_pool->mouseMove(QPoint(205, 150)));
    QCOMPARE(m_pool->state(), int(Pool::Dragging));
    QVERIFY(m_pool->mouseRelease(QPoint(205, 150)));
    QCOMPARE(m_pool->state(), int(Pool::Idle));
    QVERIFY(!m_pool->currentElement());

    // The start node followed the drag, the end node stayed at the press;
    // both are anchored to a candle and a price and snapped to the candle.
    TEVCLIENT_AnalysisAlgorithmsLine* line = lineAt(m_pool, 0);
    QVERIFY(line->isSelected());
    QCOMPARE(line->startNode()->getProperty()->time, m_canvas->origin.addSecs(20 * 60));
    QCOMPARE(line->startNode()->getProperty()->price, 925.0);
    QCOMPARE(line->endNode()->getProperty()->time, m_canvas->origin.addSecs(10 * 60));
    QCOMPARE(line->endNode()->getProperty()->price, 950.0);
    QCOMPARE(line->startNode()->point(), QPoint(210, 150));
    QCOMPARE(line->endNode()->point(), QPoint(110, 100));

    // The chart scrolls 30 pixels: the next redraw moves the line with its
    // candles.
    m_canvas->scroll = 30;
    QImage image(420, 310, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    m_pool->drawElements(&painter);
    painter.end();
    m_canvas->scroll = 0;
    QCOMPARE(line->startNode()->point(), QPoint(240, 150));
    QCOMPARE(line->endNode()->point(), QPoint(140, 100));
    QCOMPARE(image.pixelColor(190, 125), QColor(Qt::red));

    // Arming is used up: the next press on nothing is the chart's.
    QVERIFY(!m_pool->mousePress(QPoint(300, 280)));
}

void TestToolPool::selectMoveDelete()
{
    m_pool->createElement(0, QPoint(110, 100));
    TEVCLIENT_AnalysisAlgorithmsLine* line = lineAt(m_pool, 0);
    line->startNode()->moveBy(QPoint(100, 50));  // (210, 150)
    QVERIFY(line->isSelected());
    // A press on the body of a selected tool drags the whole tool.
    QVERIFY(m_pool->mousePress(QPoint(160, 125)));
    QVERIFY(m_pool->mouseMove(QPoint(180, 135)));
    QVERIFY(m_pool->mouseRelease(QPoint(180, 135)));
    QCOMPARE(line->startNode()->point(), QPoint(230, 160));
    QCOMPARE(line->endNode()->point(), QPoint(130, 110));
    QCOMPARE(line->endNode()->getProperty()->price, 945.0);
    // A press on an end point drags that point alone.
    QVERIFY(m_pool->mousePress(QPoint(231, 161)));
    QVERIFY(m_pool->mouseMove(QPoint(251, 141)));
    QVERIFY(m_pool->mouseRelease(QPoint(251, 141)));
    QCOMPARE(line->startNode()->point(), QPoint(250, 140));
    QCOMPARE(line->endNode()->point(), QPoint(130, 110));
    // A click without moving deselects it, and Delete leaves it alone.
    QVERIFY(m_pool->mousePress(QPoint(190, 125)));
    QVERIFY(m_pool->mouseRelease(QPoint(190, 125)));
    QVERIFY(!line->isSelected());
    QVERIFY(m_pool->deleteSelectedElements());
    QCOMPARE(m_pool->elements().size(), 1);
    // A click selects it again, and Delete removes it.
    QVERIFY(!m_pool->mousePress(QPoint(190, 125)));
    QVERIFY(!m_pool->mouseRelease(QPoint(190, 125)));
    QVERIFY(line->isSelected());
    QVERIFY(m_pool->keyPress(Qt::Key_Delete));
    QVERIFY(m_pool->elements().isEmpty());
    QVERIFY(!m_pool->keyPress(Qt::Key_Left));
}

void TestToolPool::pressOnUnselectedToolLeavesItToTheChart()
{
    m_pool->createElement(0, QPoint(110, 100));
    TEVCLIENT_AnalysisAlgorithmsLine* line = lineAt(m_pool, 0);
    line->startNode()->moveBy(QPoint(100, 0));
    line->toggleSelected();
    QVERIFY(!line->isSelected());
    // Press, move (the chart drag-scrolls), release over the tool: the
    // release is the chart's, so its drag ends, and the tool stays as it was.
    QVERIFY(!m_pool->mousePress(QPoint(150, 100)));
    QVERIFY(!m_pool->mouseMove(QPoint(170, 100)));
    QVERIFY(!m_pool->mouseRelease(QPoint(170, 100)));
    QVERIFY(!line->isSelected());
    // Press and release in place: a click, which selects it; the release
    // goes on to the chart, which took the press.
    QVERIFY(!m_pool->mousePress(QPoint(150, 100)));
    QVERIFY(!m_pool->mouseRelease(QPoint(150, 100)));
    QVERIFY(line->isSelected());
    QCOMPARE(m_pool->state(), int(Pool::Idle));
    QCOMPARE(line->startNode()->point(), QPoint(210, 100));
}

void TestToolPool::pickTolerance_data()
{
    QTest::addColumn<QList<double>>("distances");
    QTest::addColumn<QList<bool>>("selected");
    QTest::addColumn<int>("selectedPick");
    QTest::addColumn<int>("anyPick");
    QTest::newRow("4.9 is picked") << QList<double>{4.9} << QList<bool>{true} << 0 << 0;
    QTest::newRow("5.0 is not") << QList<double>{5.0} << QList<bool>{true} << -1 << -1;
    QTest::newRow("the nearer wins") << QList<double>{3.0, 1.0} << QList<bool>{true, true} << 1 << 1;
    QTest::newRow("on a tie the earlier wins") << QList<double>{2.0, 2.0} << QList<bool>{true, true} << 0 << 0;
    QTest::newRow("unselected only for any") << QList<double>{1.0, 3.0} << QList<bool>{false, true} << 1 << 0;
}

void TestToolPool::pickTolerance()
{
    QFETCH(QList<double>, distances);
    QFETCH(QList<bool>, selected);
    QFETCH(int, selectedPick);
    QFETCH(int, anyPick);
    for (int i = 0; i < distances.size(); ++i)
        m_pool->add(new FixedTool(distances.at(i), selected.at(i)));
    const QPoint p(50, 50);
    QCOMPARE(m_pool->getSelectedElementAt(p), selectedPick < 0 ? nullptr : m_pool->elements().at(selectedPick));
    QCOMPARE(m_pool->getElementAt(p), anyPick < 0 ? nullptr : m_pool->elements().at(anyPick));
}

void TestToolPool::lockedTools()
{
    auto* locked = new FixedTool(1.0, true, true);
    m_pool->add(locked);
    QVERIFY(m_pool->mousePress(QPoint(5, 5)));
    QVERIFY(m_pool->mouseRelease(QPoint(5, 5)));
    QVERIFY(locked->isSelected());
    locked->getProperty()->selected = false;
    QVERIFY(!m_pool->mousePress(QPoint(5, 5)));
    QVERIFY(!m_pool->mouseRelease(QPoint(5, 5)));
    QVERIFY(!locked->isSelected());
    locked->getProperty()->selected = true;
    QVERIFY(rightClickAndChoose(m_pool, QPoint(5, 5), QStringLiteral("取消选择(&U)")));
    QVERIFY(locked->isSelected());
    QVERIFY(rightClickAndChoose(m_pool, QPoint(5, 5), QStringLiteral("反选全部")));
    QVERIFY(locked->isSelected());
    QVERIFY(m_pool->deleteSelectedElements());
    QVERIFY(m_pool->elements().isEmpty());
}

void TestToolPool::invertSelectionFromTheMenu()
{
    auto* a = new FixedTool(9.0, false);
    auto* b = new FixedTool(1.0, true);
    auto* c = new FixedTool(9.0, false);
    m_pool->add(a);
    m_pool->add(b);
    m_pool->add(c);
    int stateDuringMenu = -1;
    QVERIFY(rightClickAndChoose(m_pool, QPoint(5, 5), QStringLiteral("反选全部"), &stateDuringMenu));
    QCOMPARE(stateDuringMenu, int(Pool::ContextMenu));
    QVERIFY(a->isSelected() && !b->isSelected() && c->isSelected());
    QCOMPARE(m_pool->state(), int(Pool::Idle));
    QVERIFY(!m_pool->currentElement());
    // "取消选择(&U)" deselects the tool under the mouse only.
    a->distance = 1.0;
    QVERIFY(rightClickAndChoose(m_pool, QPoint(5, 5), QStringLiteral("取消选择(&U)")));
    QVERIFY(!a->isSelected() && c->isSelected());
    // "删除(&D)" deletes the selected tool under the mouse.
    c->distance = 1.0;
    QVERIFY(rightClickAndChoose(m_pool, QPoint(5, 5), QStringLiteral("删除(&D)")));
    QCOMPARE(m_pool->elements(), (QList<TEVCLIENT_AnalysisAlgorithmsInterface*>{a, b}));
    // No selected tool under the mouse: the chart shows its own menu.
    QVERIFY(!rightClickAndChoose(m_pool, QPoint(5, 5), QStringLiteral("反选全部")));
    QCOMPARE(m_pool->state(), int(Pool::Idle));
}

void TestToolPool::deleteRemovesAdjacentSelectedTools()
{
    const QList<bool> selected{true, true, false, true, true};
    for (bool s : selected)
        m_pool->add(new FixedTool(9.0, s));
    TEVCLIENT_AnalysisAlgorithmsInterface* kept = m_pool->elements().at(2);
    QVERIFY(m_pool->deleteSelectedElements());
    QCOMPARE(m_pool->elements(), (QList<TEVCLIENT_AnalysisAlgorithmsInterface*>{kept}));
    QVERIFY(m_chart->repaintPending());
}

void TestToolPool::emptyPool()
{
    QTRY_VERIFY(!m_chart->repaintPending());
    QVERIFY(!m_pool->mousePress(QPoint(50, 50)));
    QVERIFY(!m_pool->mouseRelease(QPoint(50, 50)));
    QVERIFY(!m_pool->rightClick(QPoint(50, 50)));
    QString text = QStringLiteral("unchanged");
    QVERIFY(!m_pool->showToolTip(QPoint(50, 50), text));
    QCOMPARE(text, QStringLiteral("unchanged"));
    QVERIFY(m_pool->deleteSelectedElements());
    QVERIFY(!m_chart->repaintPending());
}

void TestToolPool::toolTips()
{
    m_pool->createElement(0, QPoint(110, 100));
    TEVCLIENT_AnalysisAlgorithmsLine* line = lineAt(m_pool, 0);
    line->startNode()->moveBy(QPoint(100, 0));
    line->toggleSelected();
    QString text;
    // Selected or not, the tool under the mouse names itself.
    QVERIFY(m_pool->showToolTip(QPoint(150, 102), text));
    QCOMPARE(text, QStringLiteral("线段") + QString::number(line->getProperty()->serialNo));
    line->getProperty()->title = QStringLiteral("颈线");
    line->toggleSelected();
    QVERIFY(m_pool->showToolTip(QPoint(150, 102), text));
    QCOMPARE(text, QStringLiteral("颈线"));
    QVERIFY(!m_pool->showToolTip(QPoint(150, 110), text));
}

void TestToolPool::eachPeriodHasItsPool()
{
    TEVCLIENT_GraphWidget chart;
    QSet<Pool*> pools;
    for (int period = 0; period < 10; ++period) {
        Pool* pool = chart.analysisPool(period);
        QVERIFY(pool);
        QCOMPARE(pool->parent(), &chart);
        pools.insert(pool);
    }
    QCOMPARE(pools.size(), 10);
    QVERIFY(!chart.analysisPool(10));
    // Arming reaches the current period's pool only; its tools are its own.
    const int current = chart.getTimeType();
    const int other = (current + 1) % 10;
    chart.registerAAnalysisAlgorithm(3);
    QCOMPARE(chart.analysisPool(current)->state(), int(Pool::Armed));
    QCOMPARE(chart.analysisPool(other)->state(), int(Pool::Initial));
    QVERIFY(chart.analysisPool(current)->mousePress(QPoint(100, 100)));
    QCOMPARE(chart.analysisPool(current)->elements().size(), 1);
    QVERIFY(chart.analysisPool(other)->elements().isEmpty());
    QVERIFY(!chart.analysisPool(other)->mousePress(QPoint(100, 100)));
}

void TestToolPool::deleteDuringDrag()
{
    m_chart->registerAAnalysisAlgorithm(1);
    QVERIFY(m_pool->mousePress(QPoint(100, 100)));
    QVERIFY(m_pool->mouseMove(QPoint(150, 150)));
    QVERIFY(m_pool->currentElement());
    // Delete arrives in the middle of the drag.
    QVERIFY(m_pool->deleteSelectedElements());
    QVERIFY(m_pool->elements().isEmpty());
    QVERIFY(!m_pool->currentElement());
    QCOMPARE(m_pool->state(), int(Pool::Idle));
    // The rest of the drag reaches no freed tool and is the chart's.
    QVERIFY(!m_pool->mouseMove(QPoint(160, 160)));
    QVERIFY(!m_pool->mouseRelease(QPoint(160, 160)));
    QImage image(420, 310, QImage::Format_RGB32);
    QPainter painter(&image);
    m_pool->drawElements(&painter);
    m_pool->drawCurrentElement(&painter);
}

void TestToolPool::deleteWithDialogOpen_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Delete key") << QStringLiteral("key");
    QTest::newRow("menu entry") << QStringLiteral("删除(&D)");
}

void TestToolPool::deleteWithDialogOpen()
{
    QFETCH(QString, how);
    m_pool->createElement(9, QPoint(110, 100));
    m_pool->createElement(0, QPoint(310, 100));
    lineAt(m_pool, 0)->startNode()->moveBy(QPoint(100, 50));
    QVERIFY(rightClickAndChoose(m_pool, QPoint(150, 120), QStringLiteral("属性")));
    TEVCLIENT_AnalysisAlgorithmsSettingDialog* dialog = m_pool->settingDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->property(), m_pool->elements().at(0)->getProperty());
    QVERIFY(!dialog->isModal());

    if (how == QLatin1String("key")) {
        // Only the box is selected.
        lineAt(m_pool, 1)->getProperty()->selected = false;
        QVERIFY(m_pool->deleteSelectedElements());
    } else {
        QVERIFY(rightClickAndChoose(m_pool, QPoint(150, 120), how));
    }
    QCOMPARE(m_pool->elements().size(), 1);
    // The dialog let go of the deleted tool's record and closed; OK now
    // writes nowhere.
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->property());
    dialog->show();
    dialog->accept();
    QCOMPARE(m_pool->elements().at(0)->getProperty()->pen.color(), QColor(Qt::red));
}

void TestToolPool::releaseLostToAPopupEndsTheDrag()
{
    m_pool->createElement(0, QPoint(110, 100));
    TEVCLIENT_AnalysisAlgorithmsLine* line = lineAt(m_pool, 0);
    line->startNode()->moveBy(QPoint(100, 0));
    QVERIFY(m_pool->mousePress(QPoint(150, 100)));
    QVERIFY(m_pool->mouseMove(QPoint(155, 110)));
    // The release went to a popup: the next move, without the button, ends
    // the drag instead of moving the tool.
    m_pool->held = false;
    QVERIFY(!m_pool->mouseMove(QPoint(250, 200)));
    QCOMPARE(m_pool->state(), int(Pool::Idle));
    QVERIFY(!m_pool->currentElement());
    QCOMPARE(line->endNode()->point(), QPoint(120, 110));
    QVERIFY(!m_pool->mouseMove(QPoint(260, 210)));
    QCOMPARE(line->endNode()->point(), QPoint(120, 110));
}

void TestToolPool::toolUnderTheMouseIsDrawnOverTheImage()
{
    m_pool->createElement(0, QPoint(110, 100));
    lineAt(m_pool, 0)->startNode()->moveBy(QPoint(100, 0));
    QVERIFY(m_pool->mousePress(QPoint(150, 100)));
    QVERIFY(m_pool->mouseMove(QPoint(150, 140)));
    QImage buffered(420, 310, QImage::Format_RGB32);
    buffered.fill(Qt::black);
    QPainter painter(&buffered);
    m_pool->drawElements(&painter);
    painter.end();
    QCOMPARE(buffered.pixelColor(150, 140), QColor(Qt::black));
    painter.begin(&buffered);
    m_pool->drawCurrentElement(&painter);
    painter.end();
    QCOMPARE(buffered.pixelColor(150, 140), QColor(Qt::red));
}

void TestToolPool::defaultButtonStateIsTheApplications()
{
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart.get()));
    QVERIFY(!m_pool->defaultButtonState());
    QTest::mousePress(m_chart->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QVERIFY(m_pool->defaultButtonState());
    QTest::mouseRelease(m_chart->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QVERIFY(!m_pool->defaultButtonState());
}

QTEST_MAIN(TestToolPool)
#include "tst_toolpool.moc"
