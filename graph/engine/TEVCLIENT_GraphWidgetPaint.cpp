// Painting of the chart: the scene into the off-screen image when it is
// invalid, then at every paint the overlay (price line, cross-hair, info and
// status lines) over it.
#include "TEVCLIENT_GraphWidget.h"

#include "ChartGridLayer.h"
#include "ChartLabelInk.h"
#include "ChartPixel.h"
#include "ChartPriceScale.h"
#include "ChartSceneKey.h"
#include "ChartStatusText.h"
#include "ChartStrokes.h"
#include "ChartTextCache.h"
#include "ChartTextBoxes.h"
#include "ChartTextLine.h"
#include "ChartTimeText.h"
#include "LocalClock.h"
#include "TEVCLIENT_AnalysisAlgorithmsPool.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FenshiHelper.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_SpliterHelper.h"
#include "TEVCLIENT_UiTexts.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
const int kMinimumWidth = 70;
const int kGridStep = ChartGridLayer::kGridStep;
const int kPriceLabelInset = 57;  // grid labels this far left of the widget's right edge
const double kNoScale = 1e-12;
const int kHighLowLabelWidth = 64;
const int kValueBoxInkReach = 16;      // a value box's text inks no further outside the box
const int kInfoStatusGap = 8;          // between the information line and the status text
const int kMostStaleParts = 64;        // the image's parts kept for the next paint at most
const double kLargestVolume = 9e18;    // the largest cross-hair volume shown: still a qint64

const QColor& colorAt(int index)
{
    static const QColor none;
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    return manager ? manager->getColor(index) : none;
}

int rowOf(double top, double perPixel, double value)
{
    return ChartPixel::row(top, perPixel, value);
}

// The value and current-price boxes: 54 x 13 right of the price pane, above `y`.
QRect priceAxisBox(const QRect& price, int y)
{
    return QRect(QPoint(price.right(), y - 13), QPoint(price.right() + 53, y - 1));
}

// A filled box with its text centred, drawn from the kept texts.
void fillValueBox(QPainter& painter, ChartTextCache& texts, const QRect& box, const QColor& fill, const QColor& ink,
                  const QString& text)
{
    painter.fillRect(box, fill);
    painter.setPen(ink);
    texts.draw(painter, box, Qt::AlignCenter, text);
}

// A filled box with its text centred; the box grows left to hold the text
// and, drawn over the axis labels, right over their column.
void drawValueBox(QPainter& painter, ChartTextCache& texts, const QRect& box, const QColor& fill, const QColor& ink,
                  const QString& text, int overLabelsOfWidth = 0)
{
    QRect fitted = ChartTextBoxes::valueBox(box, texts.advance(painter, text));
    if (overLabelsOfWidth > 0)
        fitted = ChartTextBoxes::overAxisLabels(fitted, overLabelsOfWidth);
    fillValueBox(painter, texts, fitted, fill, ink, text);
}

// Floor of a / b for b > 0.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The lines from the highest high and the lowest low to their labels reach
// this far left and right of the candle's centre.
const int kExtremeLineReach = 22;
// Time marks start this far left of their column; the glyphs' bearing aside.
const int kTimeMarkLead = 12;
// The selection squares reach this far left and right of their column.
const int kSquareReach = 3;
// The time axis's rows start this far below the last pane's frame: its
// marks ink lower, the pane's value labels higher.
const int kTimeAxisGap = 2;
// The time marks' baseline this far below the last pane's frame.
const int kTimeMarkDrop = 13;

// The painter clipped to a rectangle as well, while it lives. Each of the
// overlay's lines is clipped to its own rows: where the paint's region holds
// them whole, the clip is a rectangle, on which the raster engine draws
// without first working out the region's spans row by row.
class ClipTo
{
public:
    ClipTo(QPainter& painter, const QRect& rect)
        : m_painter(painter)
    {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    ~ClipTo() { m_painter.restore(); }
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;

private:
    QPainter& m_painter;
};

// A series of a sub-chart indicator is drawn in the indicator pane too.
bool inSubChart(const TEVCLIENT_IndicantInterface* item)
{
    return item->testFlag(TEVCLIENT_IndicantInterface::SubChart)
           || (item->parent() && item->parent()->testFlag(TEVCLIENT_IndicantInterface::SubChart));
}
}

// --- The off-screen image --------------------------------------------------------

void TEVCLIENT_GraphWidget::updateBuffer()
{
    // One reading of the zone for every local time this rebuild works out.
    const LocalClock::ZoneHold zone;
    const bool hasData = updateSceneData();
    if (!m_cache)
        return;
    drawScene(QRect(), hasData);
    recordDrawnScene(true);
    m_imageStale.clear();
}

bool TEVCLIENT_GraphWidget::updateSceneData(bool newestOnly)
{
    for (int pane = 0; pane < PaneCount; ++pane)
        getRect(pane, true);
    if (!m_cache)
        return false;
    const bool hasData = !m_cache->atoms().isEmpty();
    if (hasData) {
        m_settings.setBit(TEVCLIENT_ChartSettings::BufferValid, true);
        updateOnScreenData();
        if (getTimeType() != ChartPeriod::S1) {
            for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
                if (!item->parent() && item->isVisible()) {
                    if (newestOnly)
                        item->calculateNewest(this);
                    else
                        item->calculate(this);
                }
            }
        }
    } else {
        // A cache without candles yet: background, grid and status only, and
        // the next paint tries again.
        m_visible.clear();
        m_warmUp.clear();
        m_firstX = 0;
    }
    return hasData;
}

void TEVCLIENT_GraphWidget::drawScene(const QRect& area, bool hasData, bool keepLabels)
{
    const int type = getTimeType();
    const bool whole = area.isNull();
    if (whole && (!m_image || m_image->size() != size())) {
        delete m_image;
        m_image = new QImage(size(), QImage::Format_RGB32);
    }
    QRect part = whole ? m_image->rect() : area & m_image->rect();
    if (part.isEmpty())
        return;
    // A part is drawn from just right of the candle before, on what is
    // then put back: the lines into the part's first column are drawn
    // whole, and a volume bar's outline cut by the drawing's edge, which
    // comes out apart from the whole one at its corner, is cut left of it.
    QImage margin;
    if (!whole) {
        const int from = partDrawnFrom(part.left());
        margin = m_image->copy(QRect(from, part.top(), part.left() - from, part.height()));
        part.setLeft(from);
    }
    // The background with the panes' frames and dashed lines comes from the
    // grid layer; the intraday axis draws its own grids, time axis and curves.
    m_gridLinesInLayer = type != ChartPeriod::S1;
    if (m_gridLinesInLayer) {
        if (!m_gridLayer)
            m_gridLayer = new ChartGridLayer;
        ChartGridLook look;
        gridLook(&look);
        m_gridLayer->copyInto(*m_image, look, part);
    } else {
        m_image->fill(colorAt(TEVCLIENT_ColorTable::Background));
        m_fenshi->updateLayout();
    }

    if (!m_texts)
        m_texts = new ChartTextCache;
    if (!m_labelInk)
        m_labelInk = new ChartLabelInk;
    m_keepingLabels = keepLabels;
    if (keepLabels)
        m_labelInk->clearDrawn();
    if (!m_columns)
        m_columns = new ChartStrokes::ChartColumns;
    // A part is drawn on an image that shares the part's pixels with the
    // whole one: nothing reaches past the part, while every line and text
    // inside it comes out as the whole drawing has it.
    QImage view;
    if (!whole) {
        const int pixel = m_image->depth() / 8;
        view = QImage(m_image->bits() + part.top() * m_image->bytesPerLine() + part.left() * pixel, part.width(),
                      part.height(), m_image->bytesPerLine(), m_image->format());
    }
    m_scenePart = part;
    QPainter painter(whole ? m_image : &view);
    painter.setFont(font());
    setPainterTransForExactScroll(painter, true);
    painter.resetTransform();
    painter.translate(-part.topLeft());
    drawGrid0(painter);
    drawGrid1(painter);
    drawGrid2(painter);
    if (!hasData)
        return;
    // The new window's values, read through its exact-scroll offset (set above).
    setHovered(atomForValues(mouseInWidget()));
    drawBottomTime(painter);
    m_splitter->drawSpliterLine(painter, colorAt(TEVCLIENT_ColorTable::Foreground));
    if (type == ChartPeriod::S1) {
        m_fenshi->drawLines(painter);
        m_fenshi->drawVolumes(painter);
    } else {
        drawItems(painter);
        drawIndicants(painter);
        drawTransNum(painter);
    }
    drawPriceBox(painter);
    if (TEVCLIENT_AnalysisAlgorithmsPool* pool = analysisPool(type)) {
        painter.save();
        setPainterTransForExactScroll(painter, false);
        pool->drawElements(&painter);
        painter.restore();
    }
    painter.end();
    if (!margin.isNull()) {
        const int pixel = m_image->depth() / 8;
        const int stride = m_image->bytesPerLine();
        uchar* to = m_image->bits() + part.top() * stride + part.left() * pixel;
        const uchar* from = margin.constBits();
        for (int y = 0; y < margin.height(); ++y, to += stride, from += margin.bytesPerLine())
            std::memcpy(to, from, size_t(margin.width() * pixel));
    }
}

int TEVCLIENT_GraphWidget::partDrawnFrom(int left) const
{
    if (left <= 0 || left > m_rects[PricePane].right() || m_visible.isEmpty())
        return left;
    return qMax(0, left - getSpace() + 1);
}

// --- What a quote changes -----------------------------------------------------------

void TEVCLIENT_GraphWidget::sceneKey(ChartSceneKey* key) const
{
    key->size = size();
    for (int pane = 0; pane < PaneCount; ++pane)
        key->panes[pane] = m_rects[pane];
    key->word = m_settings.word()
                & ~(quint32(TEVCLIENT_ChartSettings::BufferValid) | quint32(TEVCLIENT_ChartSettings::PanelGeometryValid));
    key->anchored = !m_anchor.isNull();
    key->firstTime = m_visible.isEmpty() ? LocalInstant() : m_visible.first()->time;
    key->firstX = m_firstX;
    key->highest = m_highestIndex;
    key->lowest = m_lowestIndex;
    key->priceTop = m_priceTop;
    key->priceUnit = m_priceUnit;
    key->volumeTop = m_volumeTop;
    key->volumeUnit = m_volumeUnit;
    key->subTop = m_subTop;
    key->subUnit = m_subUnit;
}

void TEVCLIENT_GraphWidget::recordDrawnScene(bool whole)
{
    if (!m_drawn)
        m_drawn = new ChartDrawnScene;
    if (whole)
        m_drawn->valid = !m_visible.isEmpty() && getTimeType() != ChartPeriod::S1;
    sceneKey(&m_drawn->key);
    m_drawn->visibleCount = m_visible.size();
    const bool hasData = m_cache && !m_cache->atoms().isEmpty();
    m_drawn->newestTime = hasData ? (m_cache->atoms().constEnd() - 1).key() : LocalInstant();
    m_drawn->priceBox = priceBoxRect(nullptr);
}

bool TEVCLIENT_GraphWidget::takeNewestChange(QRegion* region)
{
    // The image must be drawn whole again unless it shows this scene but for
    // the newest candles and the panes' scales; drawing tools and the
    // intraday chart always are, and so is a chart that shows nothing now
    // (hidden, covered or in a window off the screen), at its next paint.
    const TEVCLIENT_AnalysisAlgorithmsPool* pool = analysisPool(getTimeType());
    if (!m_settings.testBit(TEVCLIENT_ChartSettings::BufferValid) || !m_image || m_image->size() != size()
        || !m_drawn || !m_drawn->valid || getTimeType() == ChartPeriod::S1 || isScrolling()
        || (pool && !pool->elements().isEmpty()) || m_unseen) {
        m_settings.setBit(TEVCLIENT_ChartSettings::BufferValid, false);
        return false;
    }
    {
        const LocalClock::ZoneHold zone;
        updateSceneData(true);
    }
    ChartSceneKey key;
    sceneKey(&key);
    if (!m_settings.testBit(TEVCLIENT_ChartSettings::BufferValid) || !key.sameWindow(m_drawn->key)
        || m_visible.size() < m_drawn->visibleCount) {
        m_settings.setBit(TEVCLIENT_ChartSettings::BufferValid, false);
        return false;
    }
    // Parts pile up only while no paint follows a frame; past a few frames'
    // worth the image is drawn whole.
    const QVector<QRect> parts = newestChangeParts(key);
    if (m_imageStale.size() + parts.size() > kMostStaleParts) {
        m_settings.setBit(TEVCLIENT_ChartSettings::BufferValid, false);
        return false;
    }
    m_imageStale += parts;
    // The overlay's selection squares reach a little left of the candles
    // they stand on.
    for (const QRect& part : parts)
        *region += part.adjusted(-kSquareReach, 0, 0, 0);
    // Around the panes: the information and status line, the panes' titles
    // and legends, and the time axis.
    QRegion around(rect());
    for (int pane = 0; pane < PaneCount; ++pane) {
        if (pane == PricePane || m_splitter->isItemVisible(pane))
            around -= QRect(0, m_rects[pane].top(), width(), m_rects[pane].height());
    }
    *region += around;
    // The current-price line wherever the screen may show it, and where it goes.
    *region += m_drawn->lineOnScreen;
    *region += priceLineRect();
    return true;
}

QVector<QRect> TEVCLIENT_GraphWidget::newestChangeParts(const ChartSceneKey& key) const
{
    // The first visible candle a quote changed since the image was drawn:
    // the cache's newest then, or the first after it.
    int changed = m_visible.size();
    while (changed > 0 && !(m_visible.at(changed - 1)->time < m_drawn->newestTime))
        --changed;
    // The image in bands of rows, one per shown pane from its top (the
    // price pane's from the image's top) to the next shown pane's, the last
    // to just below its frame, and the time axis below. A pane's band whose
    // scale moved is drawn whole; another band from where its values
    // changed to the pane's right frame, and right of the frame, where the
    // scale's labels stay, only around the current-price box as drawn now
    // and as the image has it. Each part is drawn as it stands: a line cut
    // across a pane, where a region would split a part into rows, would
    // come out apart from the whole one.
    QVector<QRect> parts;
    const int axisTop = qMin(height(), m_rects[m_splitter->getLastVisibleItem() > 0 ? m_splitter->getLastVisibleItem()
                                                                                     : int(PricePane)]
                                               .bottom() + kTimeAxisGap);
    int top = 0;
    for (int pane = 0; pane < PaneCount; ++pane) {
        if (pane != PricePane && !m_splitter->isItemVisible(pane))
            continue;
        int bottom = axisTop - 1;
        for (int next = pane + 1; next < PaneCount; ++next) {
            if (m_splitter->isItemVisible(next)) {
                bottom = m_rects[next].top() - 1;
                break;
            }
        }
        const QRect band(QPoint(0, top), QPoint(width() - 1, bottom));
        if (!band.isEmpty() && !key.sameScale(pane, m_drawn->key)) {
            parts.append(band);
        } else if (!band.isEmpty()) {
            const int left = changedFrom(changed, paneReach(pane), pane == PricePane);
            if (left <= m_rects[pane].right())
                parts.append(QRect(QPoint(left, top), QPoint(m_rects[pane].right(), bottom)));
            if (pane == PricePane)
                addPriceBoxRows(band, &parts);
        }
        top = bottom + 1;
    }
    const int left = changedFrom(changed, 0, false);
    if (left < width() && top < height())
        parts.append(QRect(QPoint(left, top), QPoint(width() - 1, height() - 1)));
    return parts;
}

void TEVCLIENT_GraphWidget::addPriceBoxRows(const QRect& band, QVector<QRect>* parts) const
{
    // The box's text inks up to kValueBoxInkReach outside it, and an axis
    // label the box hid or now hides reaches a line's height past its rows.
    const int reach = qMax(kValueBoxInkReach, fontMetrics().height() + 2);
    const int frame = m_rects[PricePane].right();
    QRect rows;  // one part where the two boxes' rows meet
    for (const QRect& box : {priceBoxRect(nullptr), m_drawn->priceBox}) {
        if (box.isNull())
            continue;
        const QRect around =
            QRect(QPoint(frame + 1, box.top() - reach), QPoint(width() - 1, box.bottom() + reach)) & band;
        if (!rows.isEmpty() && !around.isEmpty() && !rows.adjusted(0, -1, 0, 1).intersects(around)) {
            parts->append(rows);
            rows = around;
        } else {
            rows |= around;
        }
    }
    if (!rows.isEmpty())
        parts->append(rows);
}

int TEVCLIENT_GraphWidget::paneReach(int pane) const
{
    if (pane == VolumePane)
        return 0;
    int reach = 0;
    for (const TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (!item->parent() && item->isVisible() && inSubChart(item) == (pane == IndicatorPane))
            reach = qMax(reach, item->quoteReach(this));
    }
    return reach;
}

int TEVCLIENT_GraphWidget::changedFrom(int changed, int reach, bool priceBox) const
{
    const QRect& price = m_rects[PricePane];
    const int space = getSpace();
    int left = width();
    // The candles from the first changed one with their time marks, and the
    // values `reach` candles before it on, with the lines that join the
    // first of them to the candle before.
    if (changed < m_visible.size()) {
        const int first = reach >= changed ? 0 : changed - reach;
        left = qMin(candleX(changed) - space / 2 - kTimeMarkLead, first > 0 ? candleX(first - 1) : 0);
    }
    // The current-price box as drawn now and as the image has it.
    if (priceBox) {
        for (const QRect& box : {priceBoxRect(nullptr), m_drawn->priceBox}) {
            if (!box.isNull())
                left = qMin(left, box.left());
        }
    }
    // Among the candles the part starts at a candle's centre, and its
    // drawing just right of the centre before (partDrawnFrom), where the
    // close line and the indicators' lines turn: none is cut there. A line
    // cut elsewhere, or one of the lines to the highest high's and lowest
    // low's labels, would come out a pixel apart from the whole one.
    for (int previous = -1; previous != left && !m_visible.isEmpty();) {
        previous = left;
        const int from = partDrawnFrom(left);
        for (int extreme : {int(m_highestIndex), int(m_lowestIndex)}) {
            const int x = candleX(extreme);
            if (extreme < m_visible.size() && from > x - kExtremeLineReach && from < x + kExtremeLineReach)
                left = x - kExtremeLineReach;
        }
        if (left <= price.right()) {
            const int k = floorDiv(left - m_firstX, space);
            left = k < 0 ? 0 : candleX(k);
        }
    }
    return qBound(0, left, width());
}

void TEVCLIENT_GraphWidget::paintEvent(QPaintEvent* event)
{
    paintScene(event);
}

bool TEVCLIENT_GraphWidget::seenNow() const
{
    const QWindow* shownIn = window()->windowHandle();
    return isVisible() && shownIn && shownIn->isExposed() && !visibleRegion().isEmpty();
}

void TEVCLIENT_GraphWidget::paintScene(QPaintEvent* event)
{
    // A chart that showed nothing (covered by another, say) and paints
    // again: its panels' texts are from before, like a hidden chart's.
    if (m_unseen) {
        m_unseen = false;
        showingAgain();
    }
    if (!m_settings.testBit(TEVCLIENT_ChartSettings::BufferValid)) {
        updateBuffer();
    } else if (!m_imageStale.isEmpty() && m_image && m_image->size() == size()) {
        // What the quotes since the last paint changed.
        const LocalClock::ZoneHold zone;
        // The axis labels are kept once, with the first part.
        bool first = true;
        for (const QRect& part : m_imageStale) {
            drawScene(part, true, first);
            first = false;
        }
        recordDrawnScene(false);
    }
    m_imageStale.clear();
    if (!m_settings.testBit(TEVCLIENT_ChartSettings::PanelGeometryValid))
        updateFlowingWidget();
    QPainter painter(this);
    // An image from before a resize that no rebuild followed (no cache yet)
    // leaves part of the widget to the background.
    if (!m_image || m_image->size() != size())
        painter.fillRect(rect(), colorAt(TEVCLIENT_ColorTable::Background));
    // The image's parts to repaint only.
    if (m_image) {
        for (const QRect& part : event->region())
            painter.drawImage(part.topLeft(), *m_image, part);
    }
    // Clipped, the raster engine fills lines and boxes on its rectangle path.
    painter.setClipRect(event->rect());
    const QPoint pointer = mouseInWidget();
    drawForeground(painter, pointer);
    // The cross-hair stands whole where the pointer is: a part painted
    // for a pointer that moved since the last whole paint asks for one.
    const QRegion& painted = event->region();
    const bool wholePaint = event->rect().contains(rect())
                            && (painted.rectCount() == 1 || (QRegion(rect()) - painted).isEmpty());
    if (wholePaint)
        m_paintedPointer = pointer;
    else if (pointer != m_paintedPointer)
        update();
    if (m_drawn) {
        m_drawn->lineOnScreen = m_drawn->lineOnScreen.subtracted(painted).united(painted.intersected(priceLineRect()));
    }
    drawIndicantText(painter);
    drawDBGInfo(painter);
    if (m_settings.debugByte() & 0x1)
        drawTempInfo(painter);
    if (TEVCLIENT_AnalysisAlgorithmsPool* pool = analysisPool(getTimeType()))
        pool->drawCurrentElement(&painter);
}

// --- Candles, bars and the close line ----------------------------------------------

void TEVCLIENT_GraphWidget::prepareCandlePens()
{
    const int width = getLineWidth();
    m_pens.rising = QPen(colorAt(TEVCLIENT_ColorTable::RisingBar), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    m_pens.falling =
        QPen(colorAt(TEVCLIENT_ColorTable::FallingBar), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    m_pens.flat = QPen(QColor(Qt::gray), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void TEVCLIENT_GraphWidget::drawItems(QPainter& painter)
{
    const int width = geometry().right() - geometry().left();
    if (m_splitter->getH(PricePane) < 7 || width < kMinimumWidth || m_visible.isEmpty()
        || !m_rects[PricePane].intersects(m_scenePart))
        return;
    // Every visible candle at one price: no scale to place them on.
    if (std::fabs(m_priceUnit) <= kNoScale)
        return;
    painter.save();
    painter.setClipRect(getRect(PricePane, false).adjusted(1, 1, -1, -1));
    setPainterTransForExactScroll(painter, false);
    prepareCandlePens();
    m_columns->rising.begin(painter, m_pens.rising);
    m_columns->falling.begin(painter, m_pens.falling);
    m_columns->flat.begin(painter, m_pens.flat);
    const int graphType = getGraphType();
    const double top = m_priceTop;
    const double unit = m_priceUnit;
    const int space = getSpace();
    const bool debug = (m_settings.debugByte() & 0x1) && m_anchor;
    if (graphType == GRAPH_LINE)
        painter.setPen(QPen(colorAt(TEVCLIENT_ColorTable::Curve)));
    // Only the candles the scale counted: a candle beyond the pane's frame
    // would otherwise run off the scale wherever it shows.
    const int from = qMin(m_drawnFrom, m_visible.size());
    const int to = qMin(m_drawnTo, m_visible.size());
    int x = candleX(from);
    int previousClose = 0;
    QRect anchorCover;  // debug mode: the anchor candle, covered once its wick is written
    // Candles wholly left of the image's part being drawn leave no pixel in
    // it (a part is never drawn while the chart scrolls).
    const int partLeft = m_scenePart.left() > 0 ? m_scenePart.left() - getHalfWidth() - getLineWidth() - 1 : INT_MIN;
    for (int i = from; i < to; ++i, x += space) {
        const tAtom& atom = *m_visible.at(i);
        const int yClose = rowOf(top, unit, atom.lastPrice);
        if (x < partLeft && (graphType != GRAPH_CANDLE || !debug)) {
            previousClose = yClose;
            continue;
        }
        if (graphType == GRAPH_CANDLE || graphType == GRAPH_BAMBOO) {
            const int yHigh = rowOf(top, unit, atom.maxPrice);
            const int yLow = rowOf(top, unit, atom.minPrice);
            const int yOpen = rowOf(top, unit, atom.firstPrice);
            const double d = atom.firstPrice - atom.lastPrice;
            if (graphType == GRAPH_CANDLE) {
                _drawCandle(painter, x, yHigh, yLow, yOpen, yClose, d);
                if (debug && atom.time == m_anchor->time)
                    anchorCover = QRect(QPoint(x - 10, yHigh), QPoint(x + 9, yLow - 1));
            } else {
                _drawBamboo(painter, x, yHigh, yLow, yOpen, yClose, d);
            }
        } else if (graphType == GRAPH_LINE && i > from) {
            painter.drawLine(x - space, previousClose, x, yClose);
        }
        previousClose = yClose;
    }
    m_columns->rising.drawAndClear(painter, m_pens.rising);
    m_columns->falling.drawAndClear(painter, m_pens.falling);
    m_columns->flat.drawAndClear(painter, m_pens.flat);
    if (!anchorCover.isNull())
        painter.fillRect(anchorCover, Qt::yellow);
    // Labels at the highest high and, on another candle, at the lowest low.
    if (m_highestIndex < m_visible.size()) {
        const tAtom& high = *m_visible.at(m_highestIndex);
        QPoint point(candleX(m_highestIndex), rowOf(top, unit, high.maxPrice));
        drawMaxOrMinValue(painter, point, high.maxPrice);
    }
    if (m_lowestIndex != m_highestIndex && m_lowestIndex < m_visible.size()) {
        const tAtom& low = *m_visible.at(m_lowestIndex);
        QPoint point(candleX(m_lowestIndex), rowOf(top, unit, low.minPrice));
        drawMaxOrMinValue(painter, point, low.minPrice);
    }
    painter.restore();
}

void TEVCLIENT_GraphWidget::_drawCandle(QPainter& painter, int x, int yHigh, int yLow, int yOpen, int yClose,
                                        double openMinusClose)
{
    const int half = getHalfWidth();
    // Bodies in their pen's colour; one-pixel columns are drawn with their
    // pen's batch once every candle is placed.
    ChartStrokes::ColumnBatch* columns = nullptr;
    const QPen& pen = candlePen(openMinusClose, &columns);
    painter.setPen(pen);
    if (openMinusClose < 0)
        ChartStrokes::fill(painter, pen, QRect(QPoint(x - half, yClose), QPoint(x + half, yOpen)), columns);
    else if (openMinusClose > 0)
        ChartStrokes::fill(painter, pen, QRect(QPoint(x - half, yOpen), QPoint(x + half, yClose)), columns);
    else
        ChartStrokes::line(painter, pen, QPoint(x - half, yOpen), QPoint(x + half, yOpen), columns);
    ChartStrokes::line(painter, pen, QPoint(x, yHigh), QPoint(x, yLow), columns);
}

const QPen& TEVCLIENT_GraphWidget::candlePen(double openMinusClose, ChartStrokes::ColumnBatch** columns) const
{
    if (openMinusClose < 0) {
        *columns = &m_columns->rising;
        return m_pens.rising;
    }
    if (openMinusClose > 0) {
        *columns = &m_columns->falling;
        return m_pens.falling;
    }
    *columns = &m_columns->flat;
    return m_pens.flat;
}

void TEVCLIENT_GraphWidget::_drawBamboo(QPainter& painter, int x, int yHigh, int yLow, int yOpen, int yClose,
                                        double openMinusClose)
{
    const int half = getHalfWidth();
    ChartStrokes::ColumnBatch* columns = nullptr;
    const QPen& pen = candlePen(openMinusClose, &columns);
    painter.setPen(pen);
    ChartStrokes::line(painter, pen, QPoint(x, yHigh), QPoint(x, yLow), columns);
    ChartStrokes::line(painter, pen, QPoint(x - half, yOpen), QPoint(x, yOpen), columns);
    ChartStrokes::line(painter, pen, QPoint(x, yClose), QPoint(x + half, yClose), columns);
}

void TEVCLIENT_GraphWidget::drawMaxOrMinValue(QPainter& painter, QPoint& point, double value)
{
    painter.setPen(QColor(Qt::gray));
    const QString text = QString::number(value, 'f', 2);
    // The pane in the painter's coordinates: while scrolling the painter is
    // moved by the exact-scroll offset and the pane's clip is not; a part of
    // the image is drawn on an image of its own, which starts at the part.
    const QRect price =
        painter.worldTransform().inverted().mapRect(getRect(PricePane, false).translated(-m_scenePart.topLeft()));
    const int x = point.x();
    const int y = point.y();
    // The figure stays from one frame to the next: measured and laid out once.
    const int textWidth = m_texts->advance(painter, text);
    if (x < (price.right() - price.left() + 1) / 2) {
        painter.drawLine(point, QPoint(x + 20, y + 1));
        const QRect box(QPoint(x + 20, y - 10), QPoint(x + 20 + kHighLowLabelWidth, y + 12));
        m_texts->draw(painter, ChartTextBoxes::insidePane(box, textWidth, price, false),
                      Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        painter.drawLine(point, QPoint(x - 21, y + 1));
        const QRect box(QPoint(x - 21 - kHighLowLabelWidth, y - 10), QPoint(x - 21, y + 12));
        m_texts->draw(painter, ChartTextBoxes::insidePane(box, textWidth, price, true),
                      Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

// --- Grids, axes and volume --------------------------------------------------------

bool TEVCLIENT_GraphWidget::gridPaneShown(int pane) const
{
    const int width = geometry().right() - geometry().left();
    if (width < kMinimumWidth)
        return false;
    if (pane == PricePane)
        return m_splitter->getH(PricePane) >= 29;
    return m_splitter->isItemVisible(pane);
}

void TEVCLIENT_GraphWidget::gridLook(ChartGridLook* look) const
{
    look->background = colorAt(TEVCLIENT_ColorTable::Background);
    look->grid = colorAt(TEVCLIENT_ColorTable::Grid);
    look->linesHidden = m_settings.testBit(TEVCLIENT_ChartSettings::GridHidden);
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    look->verticalHidden = manager && (manager->flags() & TEVCLIENT_DataManager::FlagColorSet3);
    for (int pane = 0; pane < ChartGridLook::kPanes; ++pane)
        look->panes[pane] = gridPaneShown(pane) ? m_rects[pane] : QRect();
}

// A pane's frame and dashed lines (unless this rebuild took them from the
// grid layer), then its value labels.
void TEVCLIENT_GraphWidget::_drawGrid(QPainter& painter, const QRect& rect, double top, double perPixel,
                                      bool plainNumbers)
{
    if (!m_gridLinesInLayer) {
        ChartGridLook look;
        gridLook(&look);
        ChartGridLayer::drawPane(painter, rect, look);
    }
    // Labels need a scale: a chart without candles shows the grid alone.
    // Their ink lies in the pane's rows and a few below; a drawing that
    // keeps none of them skips a pane that holds none of the part.
    if (m_visible.isEmpty()
        || (!m_keepingLabels && !QRect(0, rect.top(), width(), rect.height() + 3).intersects(m_scenePart)))
        return;
    const QRect box = rect == m_rects[PricePane] ? priceBoxArea() : QRect();
    painter.setPen(colorAt(TEVCLIENT_ColorTable::Text));
    for (int y = rect.top() + kGridStep; y < rect.bottom(); y += kGridStep) {
        const double value = top - y * perPixel;
        const QString text = plainNumbers ? QString::number(value, 'g', 6) : QString::number(value, 'f', 2);
        drawAxisLabel(painter, y, text, box);
    }
}

void TEVCLIENT_GraphWidget::drawAxisLabel(QPainter& painter, int y, const QString& text, const QRect& box)
{
    const ChartLabelInk::Rows ink = m_labelInk->rows(painter.font(), text);
    if (ink.isEmpty() || ChartTextBoxes::labelMeetsBox(y, -ink.top, ink.bottom, box))
        return;
    const int labelX = (geometry().right() - geometry().left()) - kPriceLabelInset;
    const int x = ChartTextBoxes::axisLabelX(labelX, m_texts->advance(painter, text), width());
    const int frame = m_rects[PricePane].right() + 1;  // the panes' right frame line
    // The labels are kept once a paint, while the first part is drawn: the
    // parts after it draw theirs again but keep none a second time (a label
    // drawn over the image twice would ink its glyphs' edges twice).
    if (x + ink.left < frame) {
        // Wider than the axis strip, or leaning out of it (an italic first
        // letter): drawn over the image at each paint, so that a box that
        // takes its place hides all of its ink.
        if (m_keepingLabels)
            m_labelInk->addOver(QPoint(x, y), text, ink.top, ink.bottom);
        return;
    }
    const QRect drawn(QPoint(frame, y + ink.top), QPoint(width() - 1, y + ink.bottom));
    // Kept whether or not the part of the image being drawn holds it (a
    // glyph's edge may reach a row past the ink).
    if (drawn.adjusted(0, -2, 0, 2).intersects(m_scenePart))
        m_texts->draw(painter, QPoint(x, y), text);
    if (m_keepingLabels)
        m_labelInk->addDrawn(drawn);
}

void TEVCLIENT_GraphWidget::drawGrid0(QPainter& painter)
{
    if (!gridPaneShown(PricePane))
        return;
    const QRect& price = getRect(PricePane, false);
    if (getTimeType() == ChartPeriod::S1)
        m_fenshi->drawGrid(painter, price, m_priceTop, m_priceUnit);
    else
        _drawGrid(painter, price, m_priceTop, m_priceUnit, false);
}

QRect TEVCLIENT_GraphWidget::priceBoxArea() const
{
    if (!gridPaneShown(PricePane) || m_settings.testBit(TEVCLIENT_ChartSettings::PriceLineHidden) || !m_cache
        || m_cache->atoms().isEmpty() || std::fabs(m_priceUnit) <= kNoScale)
        return QRect();
    const QRect& price = m_rects[PricePane];
    const int y = rowOf(m_priceTop, m_priceUnit, (m_cache->atoms().constEnd() - 1).value()->lastPrice);
    if (y <= price.top() || y >= price.bottom())
        return QRect();
    return priceAxisBox(price, y);
}

QRect TEVCLIENT_GraphWidget::priceBoxRect(QString* text) const
{
    const QRect box = priceBoxArea();
    if (box.isNull())
        return QRect();
    const QString price = QString::number((m_cache->atoms().constEnd() - 1).value()->lastPrice, 'f', 2);
    if (text)
        *text = price;
    // Measured in the image's font, as the painter that draws it has it.
    const int advance = m_texts && m_image ? m_texts->advance(QFont(font(), m_image), price)
                                           : QFontMetrics(font(), m_image).horizontalAdvance(price);
    return ChartTextBoxes::valueBox(box, advance);
}

// The current-price box, drawn after the candles: a six-digit price widens
// it into the pane, where the newest candles would otherwise cover its text.
void TEVCLIENT_GraphWidget::drawPriceBox(QPainter& painter)
{
    QString text;
    const QRect box = priceBoxRect(&text);
    // A part of the image far from the box holds none of its text's ink.
    if (!box.isNull() && box.adjusted(-kValueBoxInkReach, -kValueBoxInkReach, kValueBoxInkReach, kValueBoxInkReach)
                             .intersects(m_scenePart))
        fillValueBox(painter, *m_texts, box, colorAt(TEVCLIENT_ColorTable::PriceLine),
                     colorAt(TEVCLIENT_ColorTable::Text), text);
}

QRect TEVCLIENT_GraphWidget::priceLineRect() const
{
    const int row = priceLineRow();
    const QRect& price = m_rects[PricePane];
    return row < 0 ? QRect() : QRect(QPoint(price.left(), row), QPoint(price.right(), row));
}

int TEVCLIENT_GraphWidget::priceLineRow() const
{
    if (m_settings.testBit(TEVCLIENT_ChartSettings::PriceLineHidden) || !m_cache || m_cache->atoms().isEmpty()
        || std::fabs(m_priceUnit) <= kNoScale)
        return -1;
    const QRect& price = m_rects[PricePane];
    const int y = rowOf(m_priceTop, m_priceUnit, (m_cache->atoms().constEnd() - 1).value()->lastPrice);
    return y > price.top() && y < price.bottom() ? y : -1;
}

void TEVCLIENT_GraphWidget::drawGrid1(QPainter& painter)
{
    if (!gridPaneShown(VolumePane))
        return;
    if (getTimeType() == ChartPeriod::S1)
        m_fenshi->drawGrid(painter, getRect(VolumePane, false), m_volumeTop, m_volumeUnit);
    else
        _drawGrid(painter, getRect(VolumePane, false), m_volumeTop, m_volumeUnit, true);
}

void TEVCLIENT_GraphWidget::drawGrid2(QPainter& painter)
{
    if (!gridPaneShown(IndicatorPane))
        return;
    _drawGrid(painter, getRect(IndicatorPane, false), m_subTop, m_subUnit, false);
}

void TEVCLIENT_GraphWidget::drawBottomTime(QPainter& painter)
{
    if (getTimeType() == ChartPeriod::S1) {
        m_fenshi->drawBottomTime(painter);
        return;
    }
    const QRect bottom = getBottomRect();
    const int baselineY = bottom.bottom() + kTimeMarkDrop;
    // The marks ink the rows about their baseline, below the last pane and,
    // in a large font, up over its frame: a part above them holds none.
    if (m_scenePart.bottom() < baselineY - painter.fontMetrics().height())
        return;
    const ChartTimeText::Format format = ChartTimeText::axisFormat(getTimeType());
    painter.setPen(QPen(colorAt(TEVCLIENT_ColorTable::Text), 1));
    bool label = true;  // every other candle found is labelled
    for (int x = bottom.left() + kGridStep; x < bottom.right(); x += kGridStep) {
        const QSharedPointer<tAtom> atom = getAtomFromXPos(x);
        if (!atom)
            continue;
        if (label) {
            const QPoint baseline(x - 10, baselineY);
            const QString text = ChartTimeText::format(atom->time, format);
            // A mark whose ink misses the part being drawn is left out.
            if (m_scenePart.intersects(timeMarkInk(painter, baseline, text)))
                m_texts->draw(painter, baseline, text);
        }
        label = !label;
    }
}

QRect TEVCLIENT_GraphWidget::timeMarkInk(const QPainter& painter, const QPoint& baseline, const QString& text)
{
    const ChartLabelInk::Rows ink = m_labelInk->rows(painter.font(), text);
    if (ink.isEmpty())
        return QRect();
    // Columns from where its first letter starts inking to its advance and
    // what its last letter inks past it.
    return QRect(QPoint(baseline.x() + qMin(0, ink.left), baseline.y() + ink.top),
                 QPoint(baseline.x() + m_texts->advance(painter, text) + ink.right, baseline.y() + ink.bottom));
}

void TEVCLIENT_GraphWidget::drawTransNum(QPainter& painter)
{
    const QRect& pane = getRect(VolumePane, false);
    if (!m_splitter->isItemVisible(VolumePane) || m_visible.isEmpty() || !pane.intersects(m_scenePart))
        return;
    painter.save();
    painter.setClipRect(pane);
    setPainterTransForExactScroll(painter, false);
    const QPen pen{QColor(Qt::yellow)};
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    m_columns->volume.begin(painter, pen);
    const int half = getHalfWidth();
    const int space = getSpace();
    const bool scaled = std::fabs(m_volumeUnit) > kNoScale;
    const int bottom = pane.bottom() - 11;
    int x = m_firstX;
    // Bars wholly left of the image's part being drawn leave no pixel in it.
    const int partLeft = m_scenePart.left() > 0 ? m_scenePart.left() - half - 1 : INT_MIN;
    for (int i = 0; i < m_visible.size(); ++i, x += space) {
        if (x < partLeft)
            continue;
        const int volume = m_cache->getTransNum(m_visible.at(i).data(), this);
        int top;
        if (volume <= 0)
            top = pane.bottom() - 10;
        else if (!scaled)
            top = pane.top() + 10;
        else
            top = rowOf(m_volumeTop, m_volumeUnit, volume);
        ChartStrokes::outline(painter, pen, QRect(QPoint(x - half, top), QPoint(x + half - 1, bottom)).normalized(),
                              &m_columns->volume);
    }
    m_columns->volume.drawAndClear(painter, pen);
    painter.restore();
}

// --- Indicators ----------------------------------------------------------------------

void TEVCLIENT_GraphWidget::drawIndicants(QPainter& painter)
{
    const bool paneShown = m_splitter->isItemVisible(IndicatorPane);
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (item->parent() || !item->isVisible())
            continue;
        const bool sub = inSubChart(item);
        // Clipped to its pane: nothing of it reaches a part of the image beside the pane.
        if ((sub && !paneShown) || !m_rects[sub ? IndicatorPane : PricePane].intersects(m_scenePart))
            continue;
        painter.save();
        painter.setClipRect(getRect(sub ? IndicatorPane : PricePane, false));
        setPainterTransForExactScroll(painter, false);
        if (g_colorTable)
            painter.setPen(g_colorTable->getNamedColor(item->name(), false));
        item->draw(&painter, this);
        painter.restore();
    }
}

void TEVCLIENT_GraphWidget::drawIndicantText(QPainter& painter)
{
    const bool paneShown = m_splitter->isItemVisible(IndicatorPane);
    bool mainDone = false;
    bool subDone = !paneShown;
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (item->parent())
            continue;
        if (!inSubChart(item)) {
            if (!mainDone) {
                const ClipTo clip(painter, rowsAbove(PricePane));
                item->drawTitle(&painter, this);
                mainDone = true;
            }
        } else if (!subDone && item->isVisible()) {
            const ClipTo clip(painter, rowsAbove(IndicatorPane));
            item->drawTitle(&painter, this);
            subDone = true;
        }
        if (mainDone && subDone)
            break;
    }
}

// --- The overlay -------------------------------------------------------------------

QString TEVCLIENT_GraphWidget::productText() const
{
    // The live price carries no name; the price link knows the commodity by its code.
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    const tProductEntry* entry = manager ? manager->product(m_code) : nullptr;
    return entry && !entry->text.isEmpty() ? entry->text : m_code;
}

void TEVCLIENT_GraphWidget::drawForeground(QPainter& painter, const QPoint& mouse)
{
    const int type = getTimeType();
    const bool intraday = type == ChartPeriod::S1;
    const QRect& price = getRect(PricePane, false);

    // Every value shown reads the one candle of atomForValues; the
    // cross-hair's time box shows it while the pointer is over it.
    followPointer(mouse);
    m_infoLineDrawn = false;
    tAtom* shown = m_hovered.data();
    const bool overCandle = shown && drawnIndexAt(mouse) >= 0;
    const bool volumeShown = m_splitter->isItemVisible(VolumePane);
    const int pane = plotPaneAt(mouse);
    const QColor& textColor = colorAt(TEVCLIENT_ColorTable::Text);
    const QColor& background = colorAt(TEVCLIENT_ColorTable::Background);
    const ChartTimeText::Format crossFormat = ChartTimeText::crossFormat(type);
    const bool crossShown =
        pane >= 0 && !m_splitter->isMoveStarted() && !m_settings.testBit(TEVCLIENT_ChartSettings::CrossHidden);

    // The cross-hair's value at the cursor's row, in a box right of the panes.
    const QString value = crossShown ? crossHairValue(mouse) : QString();
    const QRect valueBox = value.isNull() ? QRect() : priceAxisBox(price, mouse.y());

    // The axis labels wider than the axis strip, but those the value box
    // takes the place of, whole.
    if (m_labelInk && m_texts) {
        painter.setPen(textColor);
        m_labelInk->drawOver(painter, *m_texts, valueBox);
    }

    // Current-price line.
    const int lineRow = priceLineRow();
    if (lineRow >= 0) {
        const ClipTo clip(painter, priceLineRect());
        painter.setPen(colorAt(TEVCLIENT_ColorTable::PriceLine));
        painter.drawLine(price.left(), lineRow, price.right(), lineRow);
    }

    if (crossShown) {
        const int width = geometry().right() - geometry().left();
        painter.setPen(textColor);
        for (int i = 0; i < PaneCount; ++i) {
            if (m_splitter->isItemVisible(i))
                painter.drawLine(mouse.x(), m_rects[i].top(), mouse.x(), m_rects[i].bottom());
        }
        painter.drawLine(10, mouse.y(), width - 59, mouse.y());

        if (overCandle || intraday) {
            const int bottom = getBottomRect().bottom();
            QString time;
            if (intraday)
                m_fenshi->timeTextAt(mouse.x(), time);
            else
                time = ChartTimeText::format(shown->time, crossFormat);
            const QRect box = ChartTextBoxes::timeBox(
                QRect(QPoint(mouse.x() - 20, bottom + 2), QPoint(mouse.x() + 49, bottom + 14)),
                overlayTexts()->advance(painter, time), this->width());
            fillValueBox(painter, *overlayTexts(), box, textColor, background, time);
        }

        if (!value.isNull()) {
            // The box takes the place of the labels it would touch, whole.
            if (m_labelInk)
                m_labelInk->hideUnder(painter, valueBox, background, colorAt(TEVCLIENT_ColorTable::Grid));
            drawValueBox(painter, *overlayTexts(), valueBox, textColor, background, value, this->width());
        }
    }

    if (intraday) {
        m_fenshi->drawForeground(painter, shown);
        return;  // no selection squares on the intraday chart
    }
    const tAtom* info = shown;
    if (info) {
        const QFontMetrics metrics = painter.fontMetrics();
        const qreal blank = metrics.horizontalAdvance(QLatin1Char(' '));
        using ChartTextLine::Caption;
        using ChartTextLine::Figure;
        const QVector<ChartTextLine::Piece> line = {
            {productText(), Caption, QColor(), 0},
            {UiText::periodLabel(type), Caption, QColor(), blank},
            {ChartTimeText::format(info->time, crossFormat), Figure, QColor(), blank},
            {UiText::text(UiText::InfoOpen) + QString::number(info->firstPrice, 'f', 2), Figure, QColor(), blank},
            {UiText::text(UiText::InfoHigh) + QString::number(info->maxPrice, 'f', 2), Figure, QColor(), blank},
            {UiText::text(UiText::InfoLow) + QString::number(info->minPrice, 'f', 2), Figure, QColor(), blank},
            {UiText::text(UiText::InfoClose) + QString::number(info->lastPrice, 'f', 2), Figure, QColor(), blank}};
        painter.setPen(textColor);
        drawInfoLine(painter, line);
        if (volumeShown)
            drawVolumeTitle(painter, QString::number(info->volume));
    }

    // Selection squares along the selected price-pane indicator.
    TEVCLIENT_IndicantInterface* selected = m_indicants->getSelectedIndicant();
    if (selected && !inSubChart(selected)) {
        painter.save();
        painter.setClipRect(price);
        setPainterTransForExactScroll(painter, false);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.setPen(colorAt(TEVCLIENT_ColorTable::Foreground));
        painter.setBrush(Qt::white);
        const int width = geometry().right() - geometry().left();
        for (int x = 20; x <= width; x += 40) {
            const int y = selected->getYPosFromXPos(x, this, nullptr);
            if (y >= 0)
                painter.drawRect(QRect(QPoint(x - 2, y - 2), QPoint(x + 2, y + 2)));
        }
        painter.restore();
    }
}

ChartTextCache* TEVCLIENT_GraphWidget::overlayTexts()
{
    if (!m_overlayTexts)
        m_overlayTexts = new ChartTextCache;
    return m_overlayTexts;
}

QRect TEVCLIENT_GraphWidget::rowsAbove(int pane) const
{
    int top = 0;
    for (int above = pane - 1; above >= 0; --above) {
        if (above == PricePane || m_splitter->isItemVisible(above)) {
            top = m_rects[above].bottom() + 1;
            break;
        }
    }
    return QRect(QPoint(0, top), QPoint(width() - 1, m_rects[pane].top() - 1));
}

QString TEVCLIENT_GraphWidget::crossHairValue(const QPoint& cursor) const
{
    switch (plotPaneAt(cursor)) {
    case PricePane: {
        ChartPriceScale::Scale scale;
        scale.top = m_priceTop;
        scale.unit = m_priceUnit;
        scale.nonNegative = m_priceNonNegative;
        return QString::number(ChartPriceScale::valueAt(scale, cursor.y()), 'f', 2);
    }
    case VolumePane: {
        const double volume = m_volumeTop - cursor.y() * m_volumeUnit;
        return QString::number(std::isfinite(volume) && volume > 0 ? qint64(qMin(volume, kLargestVolume)) : 0);
    }
    case IndicatorPane:
        if (m_indicants->getSubChartIndicant(false))
            return QString::number(m_subTop - cursor.y() * m_subUnit, 'f', 2);
        break;
    default:
        break;
    }
    return QString();
}

// The information line, left-aligned above the price pane in the painter's
// pen, and the status text at the right of the same row: one line, in
// which the status text is a caption.
void TEVCLIENT_GraphWidget::drawInfoLine(QPainter& painter, QVector<ChartTextLine::Piece> line)
{
    const QRect& price = getRect(PricePane, false);
    const ChartStatusText::Line status = statusLine();
    line.append({status.text, ChartTextLine::Caption, status.color, qreal(kInfoStatusGap), true});
    const ClipTo clip(painter, rowsAbove(PricePane));
    ChartTextLine::drawInBox(painter, QRect(QPoint(price.left(), 0), QPoint(price.right(), price.top() - 6)), line,
                             overlayTexts());
    m_infoLineDrawn = true;
}

void TEVCLIENT_GraphWidget::drawVolumeTitle(QPainter& painter, const QString& volume)
{
    const QRect& pane = m_rects[VolumePane];
    const qreal blank = painter.fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const QVector<ChartTextLine::Piece> title = {{UiText::text(UiText::InfoVolume), ChartTextLine::Caption, QColor(), 0},
                                                 {volume, ChartTextLine::Figure, QColor(), blank}};
    const ClipTo clip(painter, rowsAbove(VolumePane));
    ChartTextLine::drawAtBaseline(painter, QPoint(pane.left(), pane.top() - 5), pane.width(), title, overlayTexts());
}

ChartStatusText::Line TEVCLIENT_GraphWidget::statusLine() const
{
    const TEVCLIENT_DataInterface* link = TEVCLIENT_DataManager::currentLink();
    ChartStatusText::LinkState state = ChartStatusText::LinkUp;
    int countdown = 0;
    if (link && link->isStopRequested()) {
        state = ChartStatusText::LinkStopped;
    } else if (link && !link->isConnected()) {
        state = ChartStatusText::LinkDown;
        countdown = link->reconnectSecs();
    }
    return ChartStatusText::build(m_cache ? m_cache->requestState() : 0, state, countdown);
}

void TEVCLIENT_GraphWidget::drawDBGInfo(QPainter& painter)
{
    // With the information line, it drew the status text too.
    if (m_infoLineDrawn)
        return;
    const ChartStatusText::Line line = statusLine();
    const QRect& price = getRect(PricePane, false);
    const ClipTo clip(painter, rowsAbove(PricePane));
    ChartTextLine::drawInBox(painter, QRect(QPoint(price.left(), 0), QPoint(price.right(), price.top() - 6)),
                             {{line.text, ChartTextLine::Caption, line.color, 0, true}}, overlayTexts());
}

void TEVCLIENT_GraphWidget::drawTempInfo(QPainter& painter)
{
    const QRect& price = getRect(PricePane, false);
    painter.fillRect(QRect(QPoint(price.left() + 10, price.top() + 35), QPoint(price.right() - 10, price.bottom() - 10)),
                     QColor(0, 0, 0, 100));
}
