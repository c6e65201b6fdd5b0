// The chart's pictures: candles, bamboo bars and the close line over rising,
// falling and unchanged candles, with the grid hidden and shown, the price
// line inside and outside the pane, the high and low labels on both sides,
// the volume pane, and the cross-hair overlay; compared with golden images.
// Then what pictures alone do not show: texts and boxes that fit and keep
// clear of each other, the scale in low charts and under the floating panels,
// labels while scrolling, the debug cover, and absurd prices.
#include "ChartPixel.h"
#include "ChartTestFixture.h"
#include "GoldenImage.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_FenshiHelper.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_SpliterHelper.h"
#include "TEVCLIENT_UiTexts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString kCode = QStringLiteral("AG");
const QDateTime kDay(QDate(2024, 3, 5), QTime(10, 0));

// Ninety M5 candles on the shared wave, the newest closing at `lastClose`
// (its high and low widened to hold the close).
QList<QSharedPointer<tAtom>> waveCandles(double lastClose)
{
    QList<QSharedPointer<tAtom>> atoms = ChartFixture::waveCandles(90, kDay, 300);
    tAtom& last = *atoms.last();
    last.lastPrice = lastClose;
    last.maxPrice = qMax(last.maxPrice, lastClose);
    last.minPrice = qMin(last.minPrice, lastClose);
    return atoms;
}

// The wave scaled so that its middle lies at `level`.
QList<QSharedPointer<tAtom>> waveAt(double level)
{
    QList<QSharedPointer<tAtom>> atoms = waveCandles(104.0);
    const double factor = level / 100.0;
    for (const QSharedPointer<tAtom>& atom : atoms) {
        atom->firstPrice *= factor;
        atom->lastPrice *= factor;
        atom->maxPrice *= factor;
        atom->minPrice *= factor;
    }
    return atoms;
}

// The run of pixels of the colour on a row that holds column `x`.
QPair<int, int> runAround(const QImage& image, int row, QRgb colour, int x)
{
    if (image.pixel(x, row) != colour)
        return {-1, -1};
    int first = x;
    int last = x;
    while (first > 0 && image.pixel(first - 1, row) == colour)
        --first;
    while (last < image.width() - 1 && image.pixel(last + 1, row) == colour)
        ++last;
    return {first, last};
}

// The first and last columns of the rectangle with a pixel other than
// `background`, -1 when there is none.
QPair<int, int> inkColumns(const QImage& image, const QRect& rect, QRgb background)
{
    int first = -1;
    int last = -1;
    for (int x = qMax(0, rect.left()); x <= qMin(image.width() - 1, rect.right()); ++x) {
        for (int y = qMax(0, rect.top()); y <= qMin(image.height() - 1, rect.bottom()); ++y) {
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// Whether any pixel of the rectangle differs from `colour`.
bool anyOther(const QImage& image, const QRect& rect, QRgb colour)
{
    for (int y = qMax(0, rect.top()); y <= qMin(image.height() - 1, rect.bottom()); ++y) {
        for (int x = qMax(0, rect.left()); x <= qMin(image.width() - 1, rect.right()); ++x) {
            if (image.pixel(x, y) != colour)
                return true;
        }
    }
    return false;
}

// The floating panels a chart shows, in chart coordinates, top to bottom.
QList<QRect> shownPanels(TEVCLIENT_GraphWidget* chart)
{
    QList<QRect> panels;
    for (QWidget* child : chart->panelHost()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(chart))
            panels << QRect(child->mapTo(chart, QPoint(0, 0)), child->size());
    }
    std::sort(panels.begin(), panels.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    return panels;
}

// The height a panel that the chart does not show would take.
int hiddenPanelHeight(TEVCLIENT_GraphWidget* chart)
{
    for (QWidget* child : chart->panelHost()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(chart))
            return child->sizeHint().height();
    }
    return 0;
}

// Shown panels lie inside the price pane, clear of each other, each with
// its two buttons shown whole inside it.
void checkPanelsApart(TEVCLIENT_GraphWidget* chart, const QList<QRect>& panels, const QString& where)
{
    const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
    for (int i = 0; i < panels.size(); ++i) {
        QVERIFY2(price.contains(panels.at(i)), qPrintable(where + QStringLiteral(": panel %1 leaves the pane").arg(i)));
        if (i > 0)
            QVERIFY2(!panels.at(i).intersects(panels.at(i - 1)),
                     qPrintable(where + QStringLiteral(": panels %1 and %2 overlap").arg(i - 1).arg(i)));
    }
    int buttons = 0;
    for (QWidget* panel : chart->panelHost()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!panel->isVisibleTo(chart))
            continue;
        const QRect own(panel->mapTo(chart, QPoint(0, 0)), panel->size());
        for (const char* name : {"but_size", "but_close"}) {
            const QWidget* button = panel->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(button && button->isVisibleTo(chart), qPrintable(where + QStringLiteral(": %1 hidden").arg(name)));
            const QRect at(button->mapTo(chart, QPoint(0, 0)), button->size());
            QVERIFY2(own.contains(at), qPrintable(where + QStringLiteral(": %1 at %2,%3 %4x%5 cut off, panel %6,%7 %8x%9")
                                                      .arg(name).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                                      .arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height())));
            ++buttons;
        }
    }
    QCOMPARE(buttons, 2 * panels.size());
}

// The band of candles below row `from` (the panels' bottom, or the pane's
// top): the highest high's label clear of the rows above it, at least 32 scale rows from the highest high to
// the lowest low, and at least 28 of the rows below `from` with the ink of a
// rising or falling candle (the extremes may fall on unchanged ones). `rows`
// receives the scale rows.
void checkCandleBand(TEVCLIENT_GraphWidget* chart, const QImage& image, int from, const QString& where, int* rows)
{
    const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
    int yHigh = 0;
    int yLow = 0;
    QVERIFY(chart->getYPosFromValue(chart->visibleAtoms().at(chart->highestIndex())->maxPrice, yHigh));
    QVERIFY(chart->getYPosFromValue(chart->visibleAtoms().at(chart->lowestIndex())->minPrice, yLow));
    // The scale puts the highest high 10 rows below the band's top, give or
    // take the row its floor can lose.
    QVERIFY2(yHigh - 10 >= from - 1 && yLow < price.bottom(),
             qPrintable(where + QStringLiteral(": high at %1, low at %2, panels to %3, pane to %4")
                                    .arg(yHigh).arg(yLow).arg(from).arg(price.bottom())));
    *rows = yLow - yHigh;
    QVERIFY2(*rows >= 32, qPrintable(where + QStringLiteral(": %1 scale rows").arg(*rows)));
    const QRgb rising = TEVCLIENT_DataManager::instance()->getColor(TEVCLIENT_ColorTable::RisingBar).rgb();
    const QRgb falling = TEVCLIENT_DataManager::instance()->getColor(TEVCLIENT_ColorTable::FallingBar).rgb();
    int inked = 0;
    for (int y = qMax(from + 1, price.top() + 1); y < price.bottom(); ++y) {
        for (int x = price.left() + 1; x < price.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == rising || pixel == falling) {
                ++inked;
                break;
            }
        }
    }
    QVERIFY2(inked >= 28, qPrintable(where + QStringLiteral(": %1 rows of candles").arg(inked)));
}

// The scale of a window whose prices lie from `low` to `high` (less than
// the minimum span apart): the axis labels 32 rows apart, as written, all
// differ; none is below 0 when no price is; the window's middle stands in
// the middle of the candle rows, unless that would put the last label below
// 0, when the last label reads 0.00 and every price lies above it.
void checkNearFlatScale(TEVCLIENT_GraphWidget* chart, double low, double high)
{
    const QRect pane = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
    QVERIFY(chart->priceUnitsPerPixel() > 0);
    QStringList labels;
    for (int row = pane.top() + 32; row < pane.bottom(); row += 32) {
        double value = 0;
        QVERIFY(chart->getYValueFromPos(row, value));
        labels << QString::asprintf("%.2f", value);
    }
    QVERIFY(labels.size() >= 5);
    const QString all = labels.join(QLatin1Char(' '));
    QVERIFY2(labels.removeDuplicates() == 0, qPrintable(QStringLiteral("labels %1").arg(all)));
    if (low >= 0)
        QVERIFY2(!all.contains(QLatin1Char('-')), qPrintable(QStringLiteral("labels %1").arg(all)));
    int yLow = 0;
    int yHigh = 0;
    QVERIFY(chart->getYPosFromValue(low, yLow));
    QVERIFY(chart->getYPosFromValue(high, yHigh));
    QVERIFY2(yHigh > pane.top() && yLow < pane.bottom(),
             qPrintable(QStringLiteral("prices on rows %1..%2, pane %3..%4").arg(yHigh).arg(yLow).arg(pane.top()).arg(pane.bottom())));
    const int middle = (pane.top() + 10 + pane.bottom() - 9) / 2;
    double mid = 0;
    QVERIFY(chart->getYValueFromPos(middle, mid));
    const bool centred = std::fabs(mid - (low + high) / 2) <= 1.5 * chart->priceUnitsPerPixel();
    if (!centred) {
        QVERIFY2(low >= 0 && labels.last() == QLatin1String("0.00"),
                 qPrintable(QStringLiteral("middle row reads %1 for %2..%3, labels %4").arg(mid, 0, 'f', 4).arg(low).arg(high).arg(all)));
        int yLast = 0;
        QVERIFY(chart->getYPosFromValue(0.0, yLast));
        QVERIFY(yLow <= yLast);
    }
}

// A filled box found on one of its rows: its span holds the text with room
// on both sides, lies inside the image, and its edge columns carry no ink.
void checkBox(const QImage& image, int row, int boxTop, int boxBottom, QRgb fill, int textWidth, int inside)
{
    const QPair<int, int> span = runAround(image, row, fill, inside);
    QVERIFY2(span.first >= 0, "box not found");
    QVERIFY2(span.second - span.first + 1 >= textWidth + 2,
             qPrintable(QStringLiteral("box %1..%2 narrower than its text (%3)")
                            .arg(span.first).arg(span.second).arg(textWidth)));
    QVERIFY(span.first >= 0 && span.second <= image.width() - 1);
    QVERIFY2(!anyOther(image, QRect(QPoint(span.first, boxTop), QPoint(span.first, boxBottom)), fill),
             "text touches the box's left edge");
    QVERIFY2(!anyOther(image, QRect(QPoint(span.second, boxTop), QPoint(span.second, boxBottom)), fill),
             "text touches the box's right edge");
}
}

class TestChartPainting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    // Each test in a fresh data folder, so it starts from the default settings.
    void init()
    {
        QVERIFY(m_home.setUp(0));
        m_manager = m_home.manager();
    }

    void cleanup() { m_home.tearDown(); }

    void scene_data()
    {
        QTest::addColumn<int>("graphType");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("volume");
        QTest::addColumn<double>("lastClose");
        QTest::addColumn<QString>("golden");
        QTest::newRow("candles, grid, volume") << 0 << true << true << 104.0 << "candles_grid_volume";
        QTest::newRow("candles, no grid") << 0 << false << false << 104.0 << "candles_nogrid";
        QTest::newRow("bamboo, grid") << 1 << true << false << 104.0 << "bamboo_grid";
        QTest::newRow("line, volume") << 2 << true << true << 98.0 << "line_volume";
    }

    void scene()
    {
        QFETCH(int, graphType);
        QFETCH(bool, grid);
        QFETCH(bool, volume);
        QFETCH(double, lastClose);
        QFETCH(QString, golden);
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(lastClose));
        chart->setGraphType(TEVCLIENT_GraphWidget::GRAPH_TYPE(graphType));
        chart->showGrid(grid);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));  // no cross-hair
        const QImage image = chart->grab().toImage();
        // Dashed grid lines run through the price pane only when shown.
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        int gridPixels = 0;
        for (int y = price.top() + 1; y < price.bottom(); ++y)
            gridPixels += image.pixel(price.left() + 32, y) == m_manager->getColor(3).rgb();
        QCOMPARE(gridPixels > 0, grid);
        ORVO_COMPARE_GOLDEN(image, QStringLiteral("graph/engine/goldens/") + golden + ".png");
    }

    // One chart through changes of what its grid shows, and of its size: each
    // picture is the one a fresh chart draws in that state.
    void gridFollowsChanges()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(104.0));
        chart->setGraphType(TEVCLIENT_GraphWidget::GRAPH_TYPE(0));
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        const QSize size = chart->size();
        const auto picture = [chart](bool grid, bool volume) {
            chart->showGrid(grid);
            chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
            chart->needUpdate(true);
            return chart->grab().toImage();
        };
        const QString withGrid = QStringLiteral("graph/engine/goldens/candles_grid_volume.png");
        ORVO_COMPARE_GOLDEN(picture(true, true), withGrid);
        ORVO_COMPARE_GOLDEN(picture(false, false), QStringLiteral("graph/engine/goldens/candles_nogrid.png"));
        ORVO_COMPARE_GOLDEN(picture(true, true), withGrid);
        chart->resize(size / 2);
        QVERIFY(chart->size() != size);
        QCOMPARE(picture(true, true).size(), chart->size());
        chart->resize(size);
        ORVO_COMPARE_GOLDEN(picture(true, true), withGrid);
    }

    // A chart with no commodity yet, and one whose picture is from before a
    // resize, cover the whole widget: the background where there is no picture.
    void coversItselfWithoutAPicture()
    {
        const QRgb background = m_manager->getColor(TEVCLIENT_ColorTable::Background).rgb();
        TEVCLIENT_GraphWidget bare;
        bare.resize(320, 200);
        QPixmap canvas(bare.size());
        canvas.fill(Qt::magenta);
        bare.render(&canvas);
        const QImage image = canvas.toImage();
        QCOMPARE(image.pixel(0, 199), background);
        QCOMPARE(image.pixel(319, 199), background);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixel(x, y) != QColor(Qt::magenta).rgb());
        }
    }

    // The newest close far outside the visible range: no price line, no box.
    void priceLineOutsideThePane()
    {
        QList<QSharedPointer<tAtom>> atoms = waveCandles(104.0);
        TEVCLIENT_GraphWidget* chart = chartWith(atoms);
        chart->updateBuffer();
        int y = 0;
        QVERIFY(chart->getYPosFromValue(104.0, y));
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        QVERIFY(y > price.top() && y < price.bottom());

        atoms.last()->lastPrice = 1000.0;  // beyond the high: above the pane
        atoms.last()->maxPrice = 105.0;
        chart->needUpdate(true);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        const QImage image = chart->grab().toImage();
        QVERIFY(chart->getYPosFromValue(1000.0, y));
        QVERIFY(y < price.top());
        const QRgb line = m_manager->getColor(7).rgb();
        for (int x = price.left(); x <= price.right() + 53; ++x) {
            for (int row = price.top(); row <= price.bottom(); ++row)
                QVERIFY(image.pixel(x, row) != line);
        }
    }

    // The cross-hair over the cached image: lines, the time and value boxes
    // and the information line of the candle under the cursor.
    void crossHair()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(104.0));
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        ChartFixture::placeCursor(chart, QPoint(301, 120));
        ORVO_COMPARE_GOLDEN(chart->grab().toImage(), QStringLiteral("graph/engine/goldens/crosshair.png"));
    }

    // Six-digit and five-digit prices with the cross-hair, MA and volume on,
    // at the chart's default width and at 420 pixels: every box holds its
    // whole text, the axis labels end inside the widget and the information
    // line stops before the status text, where the status text shows.
    void textsFit_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<int>("width");
        QTest::newRow("254 800, default width") << 254800.0 << 600;
        QTest::newRow("254 800, 420 px") << 254800.0 << 420;
        QTest::newRow("23 000, default width") << 23000.0 << 600;
        QTest::newRow("23 000, 420 px") << 23000.0 << 420;
    }

    void textsFit()
    {
        QFETCH(double, level);
        QFETCH(int, width);
        TEVCLIENT_GraphWidget* chart = chartWith(waveAt(level));
        m_manager->product(kCode)->text = QStringLiteral("铜5吨");
        chart->resize(width, 400);
        chart->setIndicantVisible(UiText::text(UiText::MaName), true);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        QCoreApplication::processEvents();  // lays out the MA panel
        chart->needUpdate(true);
        chart->updateBuffer();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        // On the newest candle, near the right edge.
        const QPoint mouse(chart->firstCandleX() + (chart->visibleAtoms().size() - 1) * chart->getSpace(),
                           price.top() + 60);
        ChartFixture::placeCursor(chart, mouse);
        const QImage image = chart->grab().toImage();
        const QFontMetrics metrics(chart->font());
        QCOMPARE(chart->font().pixelSize(), 12);
        const QRgb text = m_manager->getColor(2).rgb();
        const QRgb background = m_manager->getColor(0).rgb();

        // Cross-hair value box, right of the pane above the cursor.
        const QString value = QString::number(chart->priceTopValue() - mouse.y() * chart->priceUnitsPerPixel(), 'f', 2);
        checkBox(image, mouse.y() - 13, mouse.y() - 13, mouse.y() - 1, text, metrics.horizontalAdvance(value),
                 price.right() + 52);
        // Current-price box on the newest close.
        const double close = chart->visibleAtoms().last()->lastPrice;
        int closeY = 0;
        QVERIFY(chart->getYPosFromValue(close, closeY));
        if (closeY > price.top() && closeY < price.bottom()) {
            // Without the cross-hair, whose vertical line may cross the box.
            ChartFixture::placeCursor(chart, QPoint(-50, -50));
            const QImage plain = chart->grab().toImage();
            ChartFixture::placeCursor(chart, mouse);
            checkBox(plain, closeY - 13, closeY - 13, closeY - 1, m_manager->getColor(7).rgb(),
                     metrics.horizontalAdvance(QString::number(close, 'f', 2)), price.right() + 52);
        }
        // Time box under the time axis, kept inside the widget near its right edge.
        const QRect bottom = chart->getRect(TEVCLIENT_GraphWidget::VolumePane, false);
        const QSharedPointer<tAtom> under = chart->getAtomFromXPos(mouse.x());
        QVERIFY(under);
        const QString time = under->time.toDateTime().toString(QStringLiteral("MMdd hh:mm"));
        checkBox(image, bottom.bottom() + 2, bottom.bottom() + 2, bottom.bottom() + 14, text,
                 metrics.horizontalAdvance(time), mouse.x());
        // Axis labels: no label ink in the widget's last column.
        QVERIFY2(!anyOther(image, QRect(QPoint(image.width() - 1, price.top()), QPoint(image.width() - 1, price.bottom())),
                           background),
                 "an axis label runs off the widget");
        // Information line (colour 2) left of the status text (red while
        // unconnected), which gives way to its figures in a narrow chart.
        const QPair<int, int> info = ChartFixture::infoLineAndStatus(image, price, text);
        const int infoRight = info.first;
        const int statusLeft = info.second;
        QVERIFY(statusLeft < image.width() || width < 600);
        QVERIFY(infoRight >= 0);
        QVERIFY2(infoRight < statusLeft, qPrintable(QStringLiteral("information line ends at %1, status starts at %2")
                                                        .arg(infoRight).arg(statusLeft)));
    }

    // The high and low labels sit inside the price pane, below the MA panel,
    // with the scale starting under the panel.
    void highAndLowBelowThePanels()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(waveAt(254800.0));
        chart->setIndicantVisible(UiText::text(UiText::MaName), true);
        (void)chart->grab();  // places the panel host
        QCoreApplication::processEvents();
        (void)chart->grab();
        QWidget* panel = nullptr;
        for (QWidget* child : chart->panelHost()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(chart))
                panel = child;
        }
        QVERIFY(panel);
        const QRect covered(panel->mapTo(chart, QPoint(0, 0)), panel->size());
        QVERIFY(covered.height() > 10);
        int yHigh = 0;
        const tAtom& high = *chart->visibleAtoms().at(chart->highestIndex());
        QVERIFY(chart->getYPosFromValue(high.maxPrice, yHigh));
        QVERIFY2(yHigh > covered.bottom() + 5,
                 qPrintable(QStringLiteral("high at %1, panel down to %2").arg(yHigh).arg(covered.bottom())));
    }

    // An anchored window holds candles beyond the pane's right edge; the
    // extremes come from the candles inside it.
    void extremesFromCandlesInsideThePane()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(ChartFixture::waveCandles(300, kDay, 300));
        anchorMiddleCandle(chart, 240);
        chart->needUpdate(true);
        chart->updateBuffer();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const auto xOf = [chart](int i) { return chart->firstCandleX() + i * chart->getSpace(); };
        // The candles beyond the pane's right edge get a far higher high and lower low.
        int beyond = 0;
        const QVector<QSharedPointer<tAtom>> visible = chart->visibleAtoms();
        for (int i = 0; i < visible.size(); ++i) {
            if (xOf(i) > price.right()) {
                visible.at(i)->maxPrice = 1000.0;
                visible.at(i)->minPrice = 1.0;
                ++beyond;
            }
        }
        QVERIFY(beyond > 0);
        chart->needUpdate(true);
        chart->updateBuffer();
        QVERIFY(xOf(chart->highestIndex()) <= price.right());
        QVERIFY(xOf(chart->lowestIndex()) <= price.right());
        QVERIFY(chart->priceTopValue() < 1000.0);
        int y = 0;
        QVERIFY(chart->getYPosFromValue(chart->visibleAtoms().at(chart->highestIndex())->maxPrice, y));
        QVERIFY(y > price.top() && y < price.bottom());
    }

    // A drag in one-pixel steps at every candle size and graph type, the
    // candles near both edges of the pane rising far above the rest (the
    // further out, the higher), the others falling: a candle with any pixel
    // drawn is inside the scale (no ink above the highest high's row, 10
    // rows below the pane's top, but a wide wick's cap), and a candle the
    // scale counts shows.
    void dragCountsEveryDrawnCandle_data()
    {
        QTest::addColumn<int>("graphType");
        QTest::newRow("candles") << int(TEVCLIENT_GraphWidget::GRAPH_CANDLE);
        QTest::newRow("bamboo") << int(TEVCLIENT_GraphWidget::GRAPH_BAMBOO);
        QTest::newRow("line") << int(TEVCLIENT_GraphWidget::GRAPH_LINE);
    }

    void dragCountsEveryDrawnCandle()
    {
        QFETCH(int, graphType);
        const bool line = graphType == TEVCLIENT_GraphWidget::GRAPH_LINE;
        TEVCLIENT_GraphWidget* chart = chartWith(ChartFixture::waveCandles(300, kDay, 300));
        chart->setGraphType(TEVCLIENT_GraphWidget::GRAPH_TYPE(graphType));
        chart->showGrid(false);
        chart->setScrollingFlags(true, false);
        const QRgb ink =
            m_manager->getColor(line ? TEVCLIENT_ColorTable::Curve : TEVCLIENT_ColorTable::RisingBar).rgb();
        while (chart->canChangeSize(-1))
            chart->changeSize(-1);
        int edgeCounted = 0;
        for (;;) {
            const int space = chart->getSpace();
            for (int x = 200; x < 200 + 2 * space + 1; ++x) {
                anchorMiddleCandle(chart, x);
                chart->needUpdate(true);
                chart->updateBuffer();
                const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
                const int offset = chart->exactScrollOffset();
                const auto centreOf = [&](int i) { return chart->firstCandleX() + i * space + offset; };
                const QVector<QSharedPointer<tAtom>> visible = chart->visibleAtoms();
                for (int i = 0; i < visible.size(); ++i) {
                    const int centre = centreOf(i);
                    tAtom& atom = *visible.at(i);
                    const int out = qMax(price.left() + 2 * space + 2 - centre, centre - (price.right() - 2 * space - 2));
                    const double base = 100 + 0.01 * (atom.time.localSecs() / 300 % 600);
                    if (out > 0) {
                        atom.firstPrice = atom.minPrice = base;
                        atom.lastPrice = atom.maxPrice = 200.0 + 1000.0 * out;
                    } else {
                        atom.lastPrice = atom.minPrice = base;
                        atom.firstPrice = atom.maxPrice = base + 1;
                    }
                }
                chart->needUpdate(true);
                chart->updateBuffer();
                QCOMPARE(chart->exactScrollOffset(), offset);
                const QImage& image = *chart->offscreenImage();
                const QString where = QStringLiteral("space %1, anchor at %2, offset %3").arg(space).arg(x).arg(offset);
                // The highest high's row: 10 below the pane's top, or the row
                // above it where the scale's floor loses one; a two-pixel
                // wick's square cap reaches one row higher.
                const int top = price.top() + 10;
                for (int y = price.top() + 1; y < top - 2; ++y) {
                    for (int column = price.left() + 1; column < price.right(); ++column)
                        QVERIFY2(image.pixel(column, y) != ink,
                                 qPrintable(where + QStringLiteral(": ink at %1,%2 above the scale").arg(column).arg(y)));
                }
                const int index = chart->highestIndex();
                const double highest = chart->visibleAtoms().at(index)->maxPrice;
                if (highest < 1000.0)
                    continue;
                ++edgeCounted;
                int y = 0;
                QVERIFY(chart->getYPosFromValue(highest, y));
                QVERIFY2(y == top || y == top - 1, qPrintable(where + QStringLiteral(": high on row %1").arg(y)));
                // Its ink (the line's: a segment to a neighbour) in its slot
                // inside the pane, or its high label's gray leader line over it.
                const int reach = line ? space : space / 2 + 1;
                const QRgb leader = QColor(Qt::gray).rgb();
                bool shown = false;
                for (int column = qMax(price.left() + 1, centreOf(index) - reach);
                     column <= qMin(price.right() - 1, centreOf(index) + reach) && !shown; ++column) {
                    for (int row = price.top() + 1; row < price.bottom() && !shown; ++row)
                        shown = image.pixel(column, row) == ink || image.pixel(column, row) == leader;
                }
                QVERIFY2(shown, qPrintable(where + QStringLiteral(": the counted candle at %1 not drawn").arg(centreOf(index))));
            }
            if (!chart->canChangeSize(1))
                break;
            chart->changeSize(1);
        }
        QVERIFY(edgeCounted > 20);
    }

    // Values no reply brings (the parser drops them) but a cache can still
    // hold: the chart paints, with MA, volume and the cross-hair, without
    // converting any of them to a pixel beyond the int range.
    void absurdValuesPaint_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("1e9") << 1e9;
        QTest::newRow("-1e9") << -1e9;
        QTest::newRow("1e300") << 1e300;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    }

    void absurdValuesPaint()
    {
        QFETCH(double, value);
        QList<QSharedPointer<tAtom>> atoms = waveCandles(104.0);
        tAtom& odd = *atoms.at(60);
        odd.maxPrice = odd.lastPrice = value;
        TEVCLIENT_GraphWidget* chart = chartWith(atoms);
        chart->setIndicantVisible(UiText::text(UiText::MaName), true);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, true);
        ChartFixture::placeCursor(chart, price.center());
        QVERIFY(!chart->grab().isNull());
        ChartFixture::placeCursor(chart, QPoint(price.center().x(), chart->height() - 40));
        QVERIFY(!chart->grab().isNull());
        // Every price the candles are drawn at becomes a row within the
        // painter's range, on its side of the pane: above it for a price over
        // the scale's top, below it for one under the pane's bottom value.
        const int limit = int(ChartPixel::kLimit);
        const double bottomValue = chart->priceTopValue() - price.bottom() * chart->priceUnitsPerPixel();
        int rows = 0;
        for (const QSharedPointer<tAtom>& atom : chart->visibleAtoms()) {
            for (double v : {atom->maxPrice, atom->minPrice, atom->firstPrice, atom->lastPrice}) {
                int y = 0;
                if (!chart->getYPosFromValue(v, y))
                    continue;
                ++rows;
                QVERIFY2(y >= -limit && y <= limit, qPrintable(QStringLiteral("%1 at row %2").arg(v).arg(y)));
                if (v > chart->priceTopValue())
                    QVERIFY2(y < price.top(), qPrintable(QStringLiteral("%1 at row %2").arg(v).arg(y)));
                else if (v < bottomValue || std::isnan(v))
                    QVERIFY2(y > price.bottom(), qPrintable(QStringLiteral("%1 at row %2").arg(v).arg(y)));
            }
        }
        QVERIFY(rows > 0);
    }

    // Low charts with the volume pane and floating panels over the price
    // pane still draw their candles and the current price: the panels give
    // way to a scale.
    void lowChartsKeepTheirCandles_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("indicators");
        const int ma = UiText::MaName;
        const int boll = UiText::BollName;
        const int bbi = UiText::BbiName;
        const int pbx = UiText::PbxName;
        QTest::newRow("600x200, MA, BOLL") << 200 << QList<int>{ma, boll};
        QTest::newRow("600x220, three") << 220 << QList<int>{ma, boll, bbi};
        QTest::newRow("600x220, four") << 220 << QList<int>{ma, boll, bbi, pbx};
    }

    void lowChartsKeepTheirCandles()
    {
        QFETCH(int, height);
        QFETCH(QList<int>, indicators);
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(104.0));
        chart->resize(600, height);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        for (int name : indicators)
            chart->setIndicantVisible(UiText::text(name), true);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        (void)chart->grab();  // places the panel host
        QCoreApplication::processEvents();
        chart->needUpdate(true);
        const QImage image = chart->grab().toImage();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        QVERIFY(chart->priceUnitsPerPixel() > 0);
        int yHigh = 0;
        int yLow = 0;
        QVERIFY(chart->getYPosFromValue(chart->visibleAtoms().at(chart->highestIndex())->maxPrice, yHigh));
        QVERIFY(chart->getYPosFromValue(chart->visibleAtoms().at(chart->lowestIndex())->minPrice, yLow));
        QVERIFY2(price.top() < yHigh && yHigh < yLow && yLow < price.bottom(),
                 qPrintable(QStringLiteral("high at %1, low at %2 in %3..%4")
                                .arg(yHigh).arg(yLow).arg(price.top()).arg(price.bottom())));
        int rising = 0;
        int priceLine = 0;
        for (int y = price.top() + 1; y < price.bottom(); ++y) {
            for (int x = price.left() + 1; x < price.right(); ++x) {
                rising += image.pixel(x, y) == m_manager->getColor(TEVCLIENT_ColorTable::RisingBar).rgb();
                priceLine += image.pixel(x, y) == m_manager->getColor(TEVCLIENT_ColorTable::PriceLine).rgb();
            }
        }
        QVERIFY(rising > 0);
        QVERIFY(priceLine > 0);
    }

    // Charts with the volume pane (and with the RSI pane where it fits) and
    // none to four floating panels, swept over their heights in 2-px steps: the panels shown lie apart with their buttons, and
    // below them the candles keep a band of at least 32 rows; a panel is
    // left out only when showing it would cut that band.
    void lowChartsShowACandleBand_data()
    {
        QTest::addColumn<QList<int>>("indicators");
        QTest::addColumn<bool>("rsi");  // the indicator pane shown as well, where it fits
        QTest::addColumn<int>("highest");  // the sweep's last height
        QTest::addColumn<int>("mostShown");  // panels shown at most over the sweep
        const int ma = UiText::MaName;
        const int boll = UiText::BollName;
        const int bbi = UiText::BbiName;
        const int pbx = UiText::PbxName;
        QTest::newRow("MA, BOLL") << QList<int>{ma, boll} << false << 260 << 2;
        // Below 200 px the volume pane folds away, which leaves the panels room.
        QTest::newRow("three") << QList<int>{ma, boll, bbi} << false << 260 << 3;
        QTest::newRow("four") << QList<int>{ma, boll, bbi, pbx} << false << 260 << 4;
        QTest::newRow("none, to 400") << QList<int>{} << false << 400 << 0;
        QTest::newRow("MA, to 400") << QList<int>{ma} << false << 400 << 1;
        QTest::newRow("four, to 400") << QList<int>{ma, boll, bbi, pbx} << false << 400 << 4;
        QTest::newRow("four and RSI, to 400") << QList<int>{ma, boll, bbi, pbx} << true << 400 << 4;
    }

    void lowChartsShowACandleBand()
    {
        QFETCH(QList<int>, indicators);
        QFETCH(bool, rsi);
        QFETCH(int, highest);
        QFETCH(int, mostShown);
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(104.0));
        chart->resize(600, 300);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        if (rsi)
            chart->setIndicantVisible(UiText::text(UiText::RsiName), true);
        for (int name : indicators)
            chart->setIndicantVisible(UiText::text(name), true);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        int shownAtMost = 0;
        for (int height = 140; height <= highest; height += 2) {
            const QString where = QStringLiteral("%1 px").arg(height);
            const QImage image = settledPicture(chart, height);
            const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
            const QList<QRect> panels = shownPanels(chart);
            checkPanelsApart(chart, panels, where);
            if (QTest::currentTestFailed())
                return;
            const int from = panels.isEmpty() ? price.top() : panels.last().bottom();
            int rows = 0;
            checkCandleBand(chart, image, from, where, &rows);
            if (QTest::currentTestFailed())
                return;
            // One more panel (its height and the row above it) would cut the band.
            if (panels.size() < indicators.size()) {
                const int next = hiddenPanelHeight(chart) + 1;
                QVERIFY2(rows - next < 32, qPrintable(where + QStringLiteral(": %1 of %2 panels with %3 rows")
                                                                  .arg(panels.size()).arg(indicators.size()).arg(rows)));
            }
            for (int name : indicators)
                QVERIFY(chart->getIndicantVisible(UiText::text(name)));
            shownAtMost = qMax(shownAtMost, panels.size());
        }
        QCOMPARE(shownAtMost, mostShown);  // at the sweep's top: as many panels as leave the band
        // Taller again, every panel is back, the one shown last on top.
        (void)settledPicture(chart, 600);
        const QList<QRect> panels = shownPanels(chart);
        QCOMPARE(panels.size(), indicators.size());
        if (indicators.isEmpty())
            return;
        const QWidget* last = ChartFixture::indicatorNamed(chart, UiText::text(indicators.last()))->flowingWidget();
        QVERIFY(last);
        QCOMPARE(QRect(last->mapTo(chart, QPoint(0, 0)), last->size()), panels.first());
    }

    // Volume, RSI and MA in a chart grown from 280 to 360 pixels in 2-pixel
    // steps and shrunk back: the indicator pane shows exactly where the
    // panes' minimums fit (from 320 px) and comes before the panel; the MA
    // panel shows only where the candles keep their band below it; each
    // height gives the same picture on both roads.
    void paneAndPanelOneLayoutOnBothRoads()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(waveCandles(104.0));
        chart->resize(600, 400);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        chart->setIndicantVisible(UiText::text(UiText::RsiName), true);
        chart->setIndicantVisible(UiText::text(UiText::MaName), true);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        TEVCLIENT_SpliterHelper* split = chart->splitter();
        // The panel's text shows the newest candle's values first, so that
        // the pictures differ only by their layout.
        (void)settledPicture(chart, 280);
        TEVCLIENT_FlowingWidget* panel = ChartFixture::indicatorNamed(chart, UiText::text(UiText::MaName))->flowingWidget();
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->textPending(), 10000);
        QVERIFY2(!panel->labelText().contains(QLatin1String("MA1:none")), qPrintable(panel->labelText()));
        QHash<int, QImage> grown;
        int withPanel = 0;
        for (int height = 280; height <= 360; height += 2) {
            const QString where = QStringLiteral("%1 px").arg(height);
            const QImage image = settledPicture(chart, height);
            QVERIFY2(split->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane) == (height >= 320), qPrintable(where));
            QVERIFY2(split->getY(split->getLastVisibleItem()) <= chart->height(), qPrintable(where));
            const QList<QRect> panels = shownPanels(chart);
            checkPanelsApart(chart, panels, where);
            const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
            int rows = 0;
            checkCandleBand(chart, image, panels.isEmpty() ? price.top() : panels.last().bottom(), where, &rows);
            if (QTest::currentTestFailed())
                return;
            if (panels.isEmpty()) {
                // The panel would cut the band.
                QVERIFY2(rows - (hiddenPanelHeight(chart) + 1) < 32, qPrintable(where));
            } else {
                ++withPanel;
            }
            grown.insert(height, image);
        }
        QVERIFY(withPanel > 0 && withPanel < grown.size());
        for (int height = 360; height >= 280; height -= 2) {
            const QImage image = settledPicture(chart, height);
            QVERIFY2(image == grown.value(height), qPrintable(QStringLiteral("%1 px differs").arg(height)));
        }
        QVERIFY(chart->getIndicantVisible(UiText::text(UiText::RsiName)));
    }

    // Every visible price the same: candles of a flat window, a day of
    // intraday points locked at one price, a single intraday point. The
    // scale spans the price, which gets a row inside the pane; the candles
    // or the intraday line, the current-price line and box are drawn there,
    // and the axis labels differ.
    void flatPricesDrawn_data()
    {
        QTest::addColumn<int>("timeType");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("golden");
        QTest::newRow("candles at 5230") << int(ChartPeriod::M5) << 90 << 5230.0 << "candles_flat";
        QTest::newRow("candles at 0") << int(ChartPeriod::M5) << 90 << 0.0 << QString();
        QTest::newRow("candles at 0.05") << int(ChartPeriod::M5) << 90 << 0.05 << QString();
        QTest::newRow("candles at 254800") << int(ChartPeriod::M5) << 90 << 254800.0 << QString();
        QTest::newRow("intraday day at 5230") << int(ChartPeriod::S1) << 240 << 5230.0 << QString();
        QTest::newRow("one intraday point") << int(ChartPeriod::S1) << 1 << 5230.0 << QString();
    }

    void flatPricesDrawn()
    {
        QFETCH(int, timeType);
        QFETCH(int, count);
        QFETCH(double, price);
        QFETCH(QString, golden);
        const bool intraday = timeType == ChartPeriod::S1;
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, timeType);
        chart->resize(480, 260);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QList<QSharedPointer<tAtom>> atoms;
        const QDateTime first(kDay.date(), QTime(9, 0));
        for (int i = 0; i < count; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(first.addSecs((intraday ? 60 : 300) * i));
            atom->firstPrice = atom->lastPrice = atom->maxPrice = atom->minPrice = price;
            atom->volume = 100 * (i + 1);
            atoms << atom;
        }
        m_manager->product(kCode)->caches[timeType].dataResponse(atoms);
        chart->needUpdate(true);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));  // no cross-hair
        const QImage image = chart->grab().toImage();
        QCOMPARE(chart->visibleAtoms().size(), count);
        const QRect pane = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        QVERIFY(chart->priceUnitsPerPixel() > 0);
        int y = 0;
        QVERIFY(chart->getYPosFromValue(price, y));
        checkNearFlatScale(chart, price, price);
        if (QTest::currentTestFailed())
            return;
        // The current-price line across the pane on that row, the box at its right end.
        const QRgb line = m_manager->getColor(TEVCLIENT_ColorTable::PriceLine).rgb();
        int lineColumns = 0;
        for (int x = pane.left() + 1; x < pane.right(); ++x)
            lineColumns += image.pixel(x, y) == line;
        QVERIFY2(lineColumns > pane.width() / 2, qPrintable(QString::number(lineColumns)));
        QCOMPARE(image.pixel(pane.right() + 2, y - 2), line);
        // The candles (unchanged ones are gray) or the intraday line sit on
        // the row, under the current-price line: found in the scene's image.
        if (count > 1) {
            QVERIFY(chart->offscreenImage());
            const QImage& scene = *chart->offscreenImage();
            // The intraday average line runs over the price line there.
            const QRgb ink = QColor(intraday ? Qt::yellow : Qt::gray).rgb();
            int inked = 0;
            for (const QSharedPointer<tAtom>& atom : chart->visibleAtoms()) {
                const int x = intraday ? chart->fenshiHelper()->xOfTime(atom->time.toDateTime().time())
                                       : chart->firstCandleX() + atom->screenIndex * chart->getSpace();
                for (int row = y - 1; row <= y + 1; ++row)
                    inked += x > pane.left() && x < pane.right() && scene.pixel(x, row) == ink;
            }
            QVERIFY2(inked >= count / 2, qPrintable(QStringLiteral("%1 of %2 drawn").arg(inked).arg(count)));
        }
        if (golden.isEmpty())
            return;
        ORVO_COMPARE_GOLDEN(image, QStringLiteral("graph/engine/goldens/") + golden + ".png");
        // Without the current-price line over them, the candles show on their row.
        chart->showCurPriceLine(false);
        ORVO_COMPARE_GOLDEN(chart->grab().toImage(), QStringLiteral("graph/engine/goldens/") + golden + "_noline.png");
    }

    // Windows flat and flat but for one candle (or intraday point) a cent
    // above the rest, first, last or in the middle, at every magnitude: the
    // scale's labels differ, none is below 0 and neither is the cross-hair's
    // reading on any row, the window stands in the middle of the pane (or on
    // a last label of 0.00), and the labels and the current-price box stay
    // whole inside the chart.
    void nearFlatWindows_data()
    {
        QTest::addColumn<int>("timeType");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("off");  // the candle a cent off: -1 none, else its index
        for (int type : {int(ChartPeriod::M5), int(ChartPeriod::S1)}) {
            for (double price : {0.0, 0.05, 5230.0, 254800.0, 9999999.99}) {
                for (int off : {-1, 0, 45, 89}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 at %2, off %3")
                                                 .arg(type == ChartPeriod::S1 ? "intraday" : "candles")
                                                 .arg(price, 0, 'f', 2).arg(off)))
                        << type << price << off;
                }
            }
        }
    }

    void nearFlatWindows()
    {
        QFETCH(int, timeType);
        QFETCH(double, price);
        QFETCH(int, off);
        const bool intraday = timeType == ChartPeriod::S1;
        QList<QSharedPointer<tAtom>> atoms;
        const QDateTime first(kDay.date(), QTime(9, 0));
        for (int i = 0; i < 90; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(first.addSecs((intraday ? 60 : 300) * i));
            const double value = i == off ? price + 0.01 : price;
            atom->firstPrice = atom->lastPrice = atom->maxPrice = atom->minPrice = atom->curPrice = value;
            atom->avgPrice = price;
            atom->volume = 100 * (i + 1);
            atoms << atom;
        }
        TEVCLIENT_GraphWidget* chart = chartWith(atoms, timeType);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));  // no cross-hair
        const QImage image = chart->grab().toImage();
        QCOMPARE(chart->visibleAtoms().size(), 90);
        checkNearFlatScale(chart, price, off >= 0 ? price + 0.01 : price);
        if (QTest::currentTestFailed())
            return;
        const QRect pane = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const QRgb background = m_manager->getColor(TEVCLIENT_ColorTable::Background).rgb();
        QVERIFY2(!anyOther(image, QRect(QPoint(image.width() - 1, 0), QPoint(image.width() - 1, image.height() - 1)),
                           background),
                 "a label or box runs off the widget");
        // The current-price box on the newest close, its text whole, inside the widget.
        const double close = atoms.last()->lastPrice;
        int y = 0;
        QVERIFY(chart->getYPosFromValue(close, y));
        QVERIFY(y > pane.top() && y < pane.bottom());
        checkBox(image, y - 13, y - 13, y - 1, m_manager->getColor(TEVCLIENT_ColorTable::PriceLine).rgb(),
                 QFontMetrics(chart->font()).horizontalAdvance(QString::number(close, 'f', 2)), pane.right() + 52);
        // The cross-hair on every row of the pane reads no price below 0.
        for (int row = pane.top(); row <= pane.bottom(); ++row) {
            const QString value = chart->crossHairValue(QPoint(pane.center().x(), row));
            QVERIFY2(!value.isEmpty() && !value.startsWith(QLatin1Char('-')),
                     qPrintable(QStringLiteral("row %1 reads %2").arg(row).arg(value)));
        }
    }

    // While a drag shifts the candles by the exact-scroll offset, a high
    // label pushed against the pane's edge stays whole inside the pane.
    void highLabelWholeWhileScrolling()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(ChartFixture::waveCandles(300, kDay, 300));
        chart->resize(200, 260);
        chart->showGrid(false);
        chart->changeSize(2);  // wide candles: offsets of several pixels
        const int space = chart->getSpace();
        chart->setScrollingFlags(true, false);
        // The anchor place that shifts the candles furthest left.
        int offset = 0;
        int anchorX = 0;
        for (int x = 60; x < 60 + space; ++x) {
            anchorMiddleCandle(chart, x);
            chart->needUpdate(true);
            chart->updateBuffer();
            if (chart->exactScrollOffset() < offset) {
                offset = chart->exactScrollOffset();
                anchorX = chart->anchor()->x;
            }
        }
        QVERIFY2(offset <= -3, qPrintable(QString::number(offset)));
        chart->anchor()->x = anchorX;
        chart->needUpdate(true);
        chart->updateBuffer();
        QCOMPARE(chart->exactScrollOffset(), offset);
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        // A high far above the rest on a candle right of the pane's middle,
        // so its label goes left of it, wider than the room there: pushed
        // against the pane's left edge, and ending left of the candle.
        const QString text = QStringLiteral("2000000.00");
        const int textWidth = QFontMetrics(chart->font()).horizontalAdvance(text);
        int index = 0;
        while (chart->firstCandleX() + index * space + offset - chart->getHalfWidth() - chart->getLineWidth()
               < price.left() + textWidth + 3)
            ++index;
        const int x = chart->firstCandleX() + index * space + offset;  // on screen
        QVERIFY(x - offset >= price.width() / 2 && x - offset - 21 - textWidth < price.left());
        QVERIFY(x < price.right());
        chart->visibleAtoms().at(index)->maxPrice = text.toDouble();
        chart->needUpdate(true);
        chart->updateBuffer();
        QCOMPARE(chart->highestIndex(), index);
        QCOMPARE(chart->exactScrollOffset(), offset);
        int yHigh = 0;
        QVERIFY(chart->getYPosFromValue(text.toDouble(), yHigh));
        const QImage& image = *chart->offscreenImage();
        const QRgb background = m_manager->getColor(TEVCLIENT_ColorTable::Background).rgb();
        // The label's ink left of the candle, on the rows its leader line leaves free.
        const int beforeCandle = x - chart->getHalfWidth() - chart->getLineWidth() - 1;
        const QRect aboveLine(QPoint(price.left() + 1, qMax(yHigh - 10, price.top() + 1)), QPoint(beforeCandle, yHigh - 1));
        const QPair<int, int> above = inkColumns(image, aboveLine, background);
        const QPair<int, int> below =
            inkColumns(image, QRect(QPoint(price.left() + 1, yHigh + 2), QPoint(beforeCandle, yHigh + 12)), background);
        QVERIFY(above.first >= 0 && below.first >= 0);
        const int first = qMin(above.first, below.first);
        const int last = qMax(above.second, below.second);
        // The same text drawn alone.
        QImage alone(200, 40, QImage::Format_RGB32);
        alone.fill(background);
        {
            QPainter painter(&alone);
            painter.setFont(chart->font());
            painter.setPen(QColor(Qt::gray));
            painter.drawText(QRect(20, 0, 160, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        const QPair<int, int> whole = inkColumns(alone, alone.rect(), background);
        QVERIFY(first >= price.left() + 1);
        QCOMPARE(last - first, whole.second - whole.first);
    }

    // Six-digit prices: an axis label within reach of the current-price box
    // or the cross-hair's value box shows no digit beside it; the box drawn
    // with the picture also leaves no part of the label above or below it.
    void boxesHideTheLabels_data()
    {
        QTest::addColumn<bool>("crossHair");
        QTest::newRow("current-price box") << false;
        QTest::newRow("cross-hair box") << true;
    }

    void boxesHideTheLabels()
    {
        QFETCH(bool, crossHair);
        QList<QSharedPointer<tAtom>> atoms = waveAt(254800.0);
        TEVCLIENT_GraphWidget* chart = chartWith(atoms);
        chart->updateBuffer();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const int labelY = price.top() + 64;  // the second label's baseline
        const int boxRow = labelY + 6;        // a box over rows labelY - 7 .. labelY + 5
        const double atBoxRow = chart->priceTopValue() - (boxRow + 0.5) * chart->priceUnitsPerPixel();
        if (crossHair) {
            chart->showCurPriceLine(false);
            ChartFixture::placeCursor(chart, QPoint(price.center().x(), boxRow));
        } else {
            tAtom& last = *atoms.last();
            last.lastPrice = atBoxRow;
            last.maxPrice = qMax(last.maxPrice, atBoxRow);
            last.minPrice = qMin(last.minPrice, atBoxRow);
            ChartFixture::placeCursor(chart, QPoint(-50, -50));
        }
        chart->needUpdate(true);
        chart->updateBuffer();
        int y = 0;
        QVERIFY(chart->getYPosFromValue(atBoxRow, y));
        QCOMPARE(y, boxRow);
        const QImage image = chart->grab().toImage();
        const QRgb background = m_manager->getColor(TEVCLIENT_ColorTable::Background).rgb();
        const QRgb fill =
            m_manager->getColor(crossHair ? TEVCLIENT_ColorTable::Text : TEVCLIENT_ColorTable::PriceLine).rgb();
        const QPair<int, int> box = runAround(image, boxRow - 13, fill, price.right() + 30);
        QVERIFY(box.first >= 0);
        for (int row = boxRow - 13; row <= boxRow - 1; ++row) {
            QVERIFY2(!anyOther(image, QRect(QPoint(box.second + 1, row), QPoint(image.width() - 1, row)), background),
                     qPrintable(QStringLiteral("ink right of the box on row %1").arg(row)));
        }
        if (!crossHair) {
            const QFontMetrics metrics(chart->font());
            // Right of the pane's frame, which is drawn one column right of the pane.
            const QRect strip(QPoint(price.right() + 2, labelY - metrics.ascent()),
                              QPoint(image.width() - 1, labelY + metrics.descent()));
            for (int row = strip.top(); row <= strip.bottom(); ++row) {
                if (row < boxRow - 13 || row > boxRow - 1)
                    QVERIFY2(!anyOther(image, QRect(QPoint(strip.left(), row), QPoint(strip.right(), row)), background),
                             qPrintable(QStringLiteral("label ink on row %1").arg(row)));
            }
        }
    }

    // The candle whose values the MA panel, the sub-chart legend and the
    // hovered candle show: the one under the cursor while the cursor lies
    // in a pane; the newest visible one while it lies elsewhere, even in a
    // candle's column (the pointer parked on the status bar below the chart
    // after a menu, with the chart still counted as under it; over the time
    // axis; between the panes; right of them). Through a rebuild, a mouse
    // move and the cross-hair switch alike.
    void valuesFollowTheCursorOnlyInPanes_data()
    {
        QTest::addColumn<int>("subChart");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("newest");
        for (int sub : {int(UiText::MacdName), int(UiText::RsiName)}) {
            const QString name = sub == UiText::MacdName ? QStringLiteral("MACD") : QStringLiteral("RSI");
            QTest::newRow(qPrintable(name + ", below the chart")) << sub << "below" << true;
            QTest::newRow(qPrintable(name + ", over the time axis")) << sub << "time axis" << true;
            QTest::newRow(qPrintable(name + ", between the panes")) << sub << "between" << true;
            QTest::newRow(qPrintable(name + ", right of the panes")) << sub << "right" << true;
            QTest::newRow(qPrintable(name + ", in the price pane")) << sub << "price" << false;
            QTest::newRow(qPrintable(name + ", in the indicator pane")) << sub << "indicator" << false;
        }
    }

    void valuesFollowTheCursorOnlyInPanes()
    {
        QFETCH(int, subChart);
        QFETCH(QString, where);
        QFETCH(bool, newest);
        TEVCLIENT_GraphWidget* chart = chartWith(ChartFixture::trendCandles(300, kDay, 300));
        chart->resize(480, 400);
        chart->setIndicantVisible(UiText::text(UiText::MaName), true);
        chart->setIndicantVisible(UiText::text(subChart), true);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        QCoreApplication::processEvents();  // lays out the MA panel
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        chart->needUpdate(true);
        const QImage reference = chart->grab().toImage();
        QVERIFY(chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        const QVector<QSharedPointer<tAtom>> visible = chart->visibleAtoms();
        QVERIFY(visible.size() > 60);
        const QSharedPointer<tAtom> last = visible.last();
        const QSharedPointer<tAtom> older = visible.at(visible.size() - 41);
        QCOMPARE(chart->hoveredAtom(), last);
        TEVCLIENT_FlowingWidget* panel = chart->findChild<TEVCLIENT_FlowingWidget*>();
        QVERIFY(panel);
        panel->updateText(last.data());
        const QString lastText = panel->labelText();
        panel->updateText(older.data());
        const QString olderText = panel->labelText();
        QVERIFY(lastText != olderText);

        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const QRect volume = chart->getRect(TEVCLIENT_GraphWidget::VolumePane, false);
        const QRect indicator = chart->getRect(TEVCLIENT_GraphWidget::IndicatorPane, false);
        const int x = chart->firstCandleX() + (visible.size() - 41) * chart->getSpace();
        QPoint cursor;
        if (where == "below")
            cursor = QPoint(x, chart->height() + 12);
        else if (where == "time axis")
            cursor = QPoint(x, indicator.bottom() + 8);
        else if (where == "between")
            cursor = QPoint(x, volume.top() - 8);
        else if (where == "right")
            cursor = QPoint(price.right() + 20, price.center().y());
        else if (where == "price")
            cursor = QPoint(x, price.center().y());
        else
            cursor = QPoint(x, indicator.center().y());
        const QSharedPointer<tAtom> expected = newest ? last : older;
        // The panel shows the other candle first, so that it has to change.
        panel->updateText((newest ? older : last).data());

        ChartFixture::placeCursor(chart, cursor);
        // The status bar below the chart: the chart keeps counting as under
        // the mouse while a menu held the pointer.
        chart->setAttribute(Qt::WA_UnderMouse, true);
        chart->needUpdate(true);
        const QImage image = chart->grab().toImage();
        QCOMPARE(chart->hoveredAtom(), expected);
        // The sub-chart legend on the rows above the indicator pane.
        const QRect legend(QPoint(indicator.left(), indicator.top() - 17),
                           QPoint(indicator.right(), indicator.top() - 1));
        QCOMPARE(image.copy(legend) == reference.copy(legend), newest);
        QTRY_COMPARE(panel->labelText(), newest ? lastText : olderText);

        // The cross-hair switched on picks the same candle.
        chart->showCross(false);
        chart->showCross(true);
        QCOMPARE(chart->hoveredAtom(), expected);
        // So does a mouse move over the widget (none reaches it from below),
        // coming from a third candle.
        if (where != "below") {
            const auto moveTo = [chart](const QPoint& point) {
                QMouseEvent move(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(chart, &move);
            };
            moveTo(QPoint(x - 10 * chart->getSpace(), price.center().y()));
            QCOMPARE(chart->hoveredAtom(), visible.at(visible.size() - 51));
            moveTo(cursor);
            QCOMPARE(chart->hoveredAtom(), expected);
        }
    }

    // Six-digit prices on the candle and the intraday chart, the
    // current-price box and the cross-hair's value box swept a row at a
    // time across an axis label: the label is hidden exactly while the box
    // shares a row with its ink and whole otherwise, so no row of its ink
    // shows beside the box.
    void boxHidesExactlyTheLabelsItTouches_data()
    {
        QTest::addColumn<bool>("intraday");
        QTest::addColumn<bool>("crossHair");
        QTest::newRow("candles, current-price box") << false << false;
        QTest::newRow("candles, cross-hair box") << false << true;
        QTest::newRow("intraday, current-price box") << true << false;
        QTest::newRow("intraday, cross-hair box") << true << true;
    }

    void boxHidesExactlyTheLabelsItTouches()
    {
        QFETCH(bool, intraday);
        QFETCH(bool, crossHair);
        TEVCLIENT_GraphWidget* chart = intraday ? intradayChartWith(intradayAt(254800.0)) : chartWith(waveAt(254800.0));
        const QRgb background = m_manager->getColor(TEVCLIENT_ColorTable::Background).rgb();
        chart->showCurPriceLine(false);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        chart->needUpdate(true);
        const QImage reference = chart->grab().toImage();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const double top = chart->priceTopValue();
        const double unit = chart->priceUnitsPerPixel();
        QVERIFY(unit > 0);
        // The second label's ink rows right of the pane's frame; the font's
        // line reaches further than the digits.
        const int labelY = price.top() + 64;
        const QRect strip(QPoint(price.right() + 1, labelY - 20), QPoint(reference.width() - 1, labelY + 8));
        int inkTop = -1;
        int inkBottom = -1;
        for (int row = strip.top(); row <= strip.bottom(); ++row) {
            if (anyOther(reference, QRect(QPoint(strip.left() + 1, row), QPoint(strip.right(), row)), background)) {
                if (inkTop < 0)
                    inkTop = row;
                inkBottom = row;
            }
        }
        QVERIFY(inkTop >= 0);
        const QFontMetrics metrics(chart->font());
        QVERIFY(labelY - metrics.ascent() < inkTop || labelY + metrics.descent() > inkBottom);
        // A six-digit label's first digit covers the pane's frame line, one
        // column right of the pane.
        const int frame = price.right() + 1;
        const QRgb frameColour = m_manager->getColor(TEVCLIENT_ColorTable::Grid).rgb();
        QVERIFY(anyOther(reference, QRect(QPoint(frame, inkTop), QPoint(frame, inkBottom)), frameColour));
        tAtom& newest = *chart->visibleAtoms().last();
        for (int boxRow = inkTop - 1; boxRow <= inkBottom + 15; ++boxRow) {
            if (crossHair) {
                ChartFixture::placeCursor(chart, QPoint(price.center().x(), boxRow));
            } else {
                newest.lastPrice = top - (boxRow + 0.5) * unit;
                chart->showCurPriceLine(true);
            }
            chart->needUpdate(true);
            const QImage image = chart->grab().toImage();
            QCOMPARE(chart->priceTopValue(), top);
            if (!crossHair) {
                int y = 0;
                QVERIFY(chart->getYPosFromValue(newest.lastPrice, y));
                QCOMPARE(y, boxRow);
            }
            const bool meets = boxRow - 13 <= inkBottom && boxRow - 1 >= inkTop;
            for (int row = inkTop; row <= inkBottom; ++row) {
                if (row >= boxRow - 13 && row <= boxRow - 1)
                    continue;  // under the box
                // The cross-hair's line on the cursor's row ends on the frame line.
                const int from = crossHair && row == boxRow ? strip.left() + 1 : strip.left();
                const QRect line(QPoint(from, row), QPoint(strip.right(), row));
                if (meets)
                    QVERIFY2((from > frame || image.pixel(frame, row) == frameColour)
                                 && !anyOther(image, QRect(QPoint(frame + 1, row), line.bottomRight()), background),
                             qPrintable(QStringLiteral("box over rows %1..%2: label ink on row %3 (label rows %4..%5)")
                                            .arg(boxRow - 13).arg(boxRow - 1).arg(row).arg(inkTop).arg(inkBottom)));
                else
                    QVERIFY2(image.copy(line) == reference.copy(line),
                             qPrintable(QStringLiteral("box over rows %1..%2: label row %3 not whole (rows %4..%5)")
                                            .arg(boxRow - 13).arg(boxRow - 1).arg(row).arg(inkTop).arg(inkBottom)));
            }
        }
    }

    // Axis labels wider than the axis strip, which start left of the panes'
    // frame line, and labels in an italic chart font, whose first letter
    // leans out of the strip: the cross-hair's value box swept a row at a
    // time across one hides it whole, overhang included, wherever it
    // starts, while the box shares a row with its ink, and leaves it whole
    // otherwise. Without the grid, the label's rows show nothing else right
    // of the candles but the frame line.
    void boxesHideWideLabels_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("volume");
        QTest::addColumn<int>("pixelSize");  // the chart font's; 0: the client's
        QTest::addColumn<bool>("italic");
        QTest::newRow("-123456.78") << -123456.78 << false << 0 << false;
        QTest::newRow("1234567.89") << 1234567.89 << false << 0 << false;
        QTest::newRow("nine-digit volume") << 100.0 << true << 0 << false;
        // Labels from short to filling the strip, at every chart font: the
        // larger fonts' longer labels lean over the frame line.
        for (int pixelSize = 9; pixelSize <= 20; ++pixelSize) {
            for (double level : {100.0, 1000.0, 10000.0, 30000.0})
                QTest::addRow("italic %d px, %g", pixelSize, level) << level << false << pixelSize << true;
        }
        QTest::newRow("italic, -123456.78") << -123456.78 << false << 0 << true;
    }

    void boxesHideWideLabels()
    {
        QFETCH(double, level);
        QFETCH(bool, volume);
        QFETCH(int, pixelSize);
        QFETCH(bool, italic);
        QList<QSharedPointer<tAtom>> atoms = ChartFixture::waveCandles(90, kDay, 86400);
        for (int i = 0; i < atoms.size(); ++i) {
            tAtom& atom = *atoms.at(i);
            const double factor = level / 100.0;
            atom.firstPrice *= factor;
            atom.lastPrice *= factor;
            const double high = atom.maxPrice * factor;
            const double low = atom.minPrice * factor;
            atom.maxPrice = qMax(high, low);
            atom.minPrice = qMin(high, low);
            atom.volume = 100000000 + (i * 7919) % 90 * 1000000;
        }
        TEVCLIENT_GraphWidget* chart = chartWith(atoms, ChartPeriod::D1);
        QFont font = chart->font();
        if (pixelSize > 0)
            font.setPixelSize(pixelSize);
        font.setItalic(italic);
        chart->setFont(font);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
        chart->showCurPriceLine(false);
        chart->showGrid(false);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        chart->needUpdate(true);
        const QImage reference = chart->grab().toImage();
        const int lineHeight = QFontMetrics(font).height();
        const QRgb background = m_manager->getColor(TEVCLIENT_ColorTable::Background).rgb();
        const QRgb frameColour = m_manager->getColor(TEVCLIENT_ColorTable::Grid).rgb();
        const QRect pane = chart->getRect(volume ? TEVCLIENT_GraphWidget::VolumePane : TEVCLIENT_GraphWidget::PricePane, false);
        const int frame = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false).right() + 1;
        // Right of the last candle (and volume bar), 90 of them 4 pixels apart.
        const int clear = chart->firstCandleX() + 89 * chart->getSpace() + chart->getHalfWidth() + 2;
        QVERIFY(clear < frame - 20);
        // What the label's rows show without it: the background, and the frame line.
        const auto plain = [&](const QImage& image, int row, int from) {
            for (int x = from; x < image.width(); ++x) {
                if (image.pixel(x, row) != (x == frame ? frameColour : background))
                    return false;
            }
            return true;
        };
        // The label at the pane's first grid line.
        const int labelY = pane.top() + 32;
        int inkTop = -1;
        int inkBottom = -1;
        int inkLeft = reference.width();
        for (int row = labelY - lineHeight - 4; row <= labelY + lineHeight / 2; ++row) {
            for (int x = clear; x < reference.width(); ++x) {
                if (reference.pixel(x, row) != (x == frame ? frameColour : background)) {
                    if (inkTop < 0)
                        inkTop = row;
                    inkBottom = row;
                    inkLeft = qMin(inkLeft, x);
                }
            }
        }
        QVERIFY(inkTop >= 0);
        // A wide label starts left of the frame line; an italic one may lean over it.
        if (!italic)
            QVERIFY2(inkLeft < frame, qPrintable(QStringLiteral("label from %1, frame at %2").arg(inkLeft).arg(frame)));
        const int cursorX = pane.left() + 30;
        for (int boxRow = inkTop - 1; boxRow <= inkBottom + 15; ++boxRow) {
            ChartFixture::placeCursor(chart, QPoint(cursorX, boxRow));
            chart->update();
            const QImage image = chart->grab().toImage();
            const bool meets = boxRow - 13 <= inkBottom && boxRow - 1 >= inkTop;
            for (int row = inkTop; row <= inkBottom; ++row) {
                if ((row >= boxRow - 13 && row <= boxRow - 1) || row == boxRow)
                    continue;  // under the box, or the cross-hair's line
                const QRect line(QPoint(clear, row), QPoint(image.width() - 1, row));
                const QString where = QStringLiteral("box over rows %1..%2: label row %3 (rows %4..%5)")
                                          .arg(boxRow - 13).arg(boxRow - 1).arg(row).arg(inkTop).arg(inkBottom);
                if (meets)
                    QVERIFY2(plain(image, row, clear), qPrintable(where + " not hidden"));
                else
                    QVERIFY2(image.copy(line) == reference.copy(line), qPrintable(where + " not whole"));
            }
        }
    }

    // In debug mode the anchor candle is covered in yellow, wick included.
    void debugCoverOverTheAnchorCandle()
    {
        TEVCLIENT_GraphWidget* chart = chartWith(ChartFixture::waveCandles(300, kDay, 300));
        anchorMiddleCandle(chart, 240);
        QTest::keyClicks(chart, QStringLiteral("brantoveq6194"));
        QVERIFY(chart->settings().debugByte() & 1);
        chart->needUpdate(true);
        chart->updateBuffer();
        int index = -1;
        for (int i = 0; i < chart->visibleAtoms().size() && index < 0; ++i) {
            if (chart->visibleAtoms().at(i)->time == chart->anchor()->time)
                index = i;
        }
        QVERIFY(index >= 0);
        const tAtom& candle = *chart->visibleAtoms().at(index);
        const int x = chart->firstCandleX() + index * chart->getSpace();
        int yHigh = 0;
        int yLow = 0;
        QVERIFY(chart->getYPosFromValue(candle.maxPrice, yHigh));
        QVERIFY(chart->getYPosFromValue(candle.minPrice, yLow));
        QVERIFY(yLow - yHigh > 2);
        const QImage& image = *chart->offscreenImage();
        for (int y = yHigh; y < yLow; ++y) {
            for (int column : {x - 10, x, x + 9})
                QVERIFY2(image.pixel(column, y) == QColor(Qt::yellow).rgb(),
                         qPrintable(QStringLiteral("(%1, %2) not covered").arg(column).arg(y)));
        }
    }

    // Quotes moving the price up and down inside the scale and past it, the
    // newest candle growing and new candles beginning: after every frame the
    // chart on screen is, pixel for pixel, the chart drawn whole; and many
    // frames repaint only a part of it.
    void quotesRepaintWhatTheyChange_data()
    {
        QTest::addColumn<int>("sizeStep");  // from the default size index 2
        QTest::addColumn<int>("graphType");
        QTest::addColumn<bool>("volume");
        QTest::addColumn<bool>("indicators");  // MA over the candles, RSI in its pane
        QTest::addColumn<bool>("pointer");     // over the price pane, with its cross-hair
        QTest::newRow("candles, room for new ones") << 0 << 0 << true << true << false;
        QTest::newRow("candles, a full window, pointer") << 1 << 0 << true << false << true;
        QTest::newRow("close line, smallest size") << -2 << 2 << false << true << false;
        QTest::newRow("bamboo bars, widest size, pointer") << 3 << 1 << true << true << true;
        QTest::newRow("candles, size 1, no volume") << -1 << 0 << false << true << true;
    }

    void quotesRepaintWhatTheyChange()
    {
        QFETCH(int, sizeStep);
        QFETCH(int, graphType);
        QFETCH(bool, volume);
        QFETCH(bool, indicators);
        QFETCH(bool, pointer);
        QList<QSharedPointer<tAtom>> atoms = waveCandles(104.0);
        TEVCLIENT_GraphWidget* chart = chartWith(atoms);
        chart->stopWaitingTimer();  // its repaints would cover the quotes' own
        chart->changeSize(sizeStep);
        chart->setGraphType(TEVCLIENT_GraphWidget::GRAPH_TYPE(graphType));
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
        if (indicators) {
            chart->setIndicantVisible(UiText::text(UiText::MaName), true);
            chart->setIndicantVisible(UiText::text(UiText::RsiName), true);
        }
        chart->resize(640, 420);
        chart->needUpdate(true);
        ChartFixture::PaintRegions paints(chart);
        QTRY_VERIFY(paints.count > 0 && !chart->repaintPending());
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        ChartFixture::placeCursor(chart, pointer ? price.center() : QPoint(-50, -50));
        chart->needUpdate(false);
        QTRY_VERIFY(!chart->repaintPending());

        TEVCLIENT_DataAtom& cache = m_manager->product(kCode)->caches[ChartPeriod::M5];
        QRandomGenerator random(51);
        LocalInstant time = atoms.last()->time;
        double last = atoms.last()->lastPrice;
        int dayVolume = atoms.last()->volume;
        const int steps = 40;
        int partial = 0;
        for (int step = 0; step < steps; ++step) {
            // One to three quotes a frame, 20 s apart: a new candle every
            // fifteenth quote; a jump past the scale now and then.
            for (int q = 0; q <= step % 3; ++q) {
                time = time.addSecs(20);
                last += step % 9 == 8 ? (step % 2 ? 6.0 : -7.0) : (int(random.bounded(61)) - 30) / 100.0;
                dayVolume += 10 + int(random.bounded(200));
                ChartFixture::sendQuote(cache, kCode, time, last, dayVolume, chart);
            }
            const int before = paints.count;
            QTRY_VERIFY(paints.count > before && !chart->repaintPending());
            if (paints.lastRegion != QRegion(chart->rect()))
                ++partial;
            // A panel's frame may have asked for its repaint since: it is
            // painted before the screen is read.
            QCoreApplication::sendPostedEvents();
            const QImage shown =
                chart->screen()->grabWindow(chart->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            chart->updateBuffer();
            const QImage whole = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), whole.size());
            if (shown != whole) {
                QRect differ;
                for (int y = 0; y < whole.height(); ++y) {
                    for (int x = 0; x < whole.width(); ++x) {
                        if (shown.pixel(x, y) != whole.pixel(x, y))
                            differ |= QRect(x, y, 1, 1);
                    }
                }
                QFAIL(qPrintable(QStringLiteral("step %1: the screen differs from the whole picture in (%2, %3) %4x%5")
                                     .arg(step)
                                     .arg(differ.left())
                                     .arg(differ.top())
                                     .arg(differ.width())
                                     .arg(differ.height())));
            }
        }
        // New candles in a full window and jumps past the scale draw the
        // whole chart; the other frames a part.
        QVERIFY2(partial >= steps / 4, qPrintable(QStringLiteral("%1 of %2 frames partial").arg(partial).arg(steps)));
    }

private:
    // A day of intraday points from 09:00 on a wave around `level`.
    static QList<QSharedPointer<tAtom>> intradayAt(double level)
    {
        QList<QSharedPointer<tAtom>> points;
        for (int i = 0; i < 300; ++i) {
            auto point = QSharedPointer<tAtom>::create();
            point->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)).addSecs(60 * i));
            point->curPrice = level * (1.0 + 0.01 * std::sin(i / 30.0));
            point->avgPrice = level;
            point->maxPrice = point->minPrice = point->curPrice;
            point->volume = 100 * (i + 1);
            points << point;
        }
        return points;
    }

    TEVCLIENT_GraphWidget* intradayChartWith(QList<QSharedPointer<tAtom>> points)
    {
        return chartWith(points, ChartPeriod::S1);
    }

    // The chart's picture at `height` pixels once the floating panels it
    // shows there have settled in their host's layout.
    QImage settledPicture(TEVCLIENT_GraphWidget* chart, int height)
    {
        chart->resize(600, height);
        QCoreApplication::processEvents();
        (void)chart->grab();  // fits the panels and places their host
        QCoreApplication::processEvents();
        return chart->grab().toImage();
    }

    // Anchors the wave's middle candle (the 150th of five minutes from kDay)
    // at `x`.
    static void anchorMiddleCandle(TEVCLIENT_GraphWidget* chart, int x)
    {
        auto anchor = QSharedPointer<tScrollAnchor>::create();
        anchor->time = LocalInstant::fromDateTime(kDay.addSecs(300 * 150));
        anchor->x = x;
        chart->setScrollAnchor(anchor);
    }

    // A 480x260 chart of `period` on screen, holding `atoms`.
    TEVCLIENT_GraphWidget* chartWith(QList<QSharedPointer<tAtom>> atoms, int period = ChartPeriod::M5)
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(kCode, period);
        chart->resize(480, 260);
        chart->show();
        if (!QTest::qWaitForWindowExposed(chart))
            qWarning("chart not exposed");
        m_manager->product(kCode)->caches[period].dataResponse(atoms);
        chart->needUpdate(true);
        return chart;
    }

    ChartTestHome m_home;
    TEVCLIENT_DataManager* m_manager = nullptr;
};

QTEST_MAIN(TestChartPainting)
#include "tst_chartpainting.moc"
