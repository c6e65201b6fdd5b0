#include "TEVCLIENT_GraphWidget.h"

#include "ChartGridLayer.h"
#include "ChartLayout.h"
#include "ChartLabelInk.h"
#include "ChartPixel.h"
#include "ChartSceneKey.h"
#include "ChartSettingsFile.h"
#include "ChartStrokes.h"
#include "ChartTextCache.h"
#include "ConfigFolder.h"
#include "GraphRequest.h"
#include "TEVCLIENT_AnalysisAlgorithmsPool.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FenshiHelper.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cmath>

namespace {
const int kRepaintDelayMs = 50;
const int kDebugRepaintMs = 200;
const int kWaitingRepaintMs = 500;
const int kMinimumHeight = 144;
const int kHitTolerance = 4;  // pixels between a series and the mouse

// Per size index: pixels between candle centres, candle half width, pen width.
struct SizeRow
{
    int space;
    int halfWidth;
    int lineWidth;
};
const SizeRow kSizes[TEVCLIENT_ChartSettings::kSizeCount] = {
    {1, 0, 1}, {2, 0, 1}, {4, 1, 1}, {8, 2, 1}, {16, 4, 2}, {32, 11, 2},
};

// The pane splitter of a chart: price, volume and indicator panes.
QList<int> paneLimits(const int (&limits)[ChartLayout::PaneCount])
{
    return QList<int>{limits[0], limits[1], limits[2]};
}
}

TEVCLIENT_GraphWidget::TEVCLIENT_GraphWidget(QWidget* parent)
    : QWidget(parent)
{
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    m_indicants = new TEVCLIENT_IndicantList(this);
    setAttribute(Qt::WA_MouseTracking);
    // Every paint covers the whole widget (the scene's image, or the
    // background where there is none), so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(minimumChartHeight());

    m_panelHost = new QWidget(this);
    auto* panels = new QVBoxLayout(m_panelHost);
    panels->setSpacing(ChartLayout::kPanelSpacing);
    panels->addItem(new QSpacerItem(200, 200, QSizePolicy::Minimum, QSizePolicy::Expanding));
    panels->setContentsMargins(ChartLayout::panelMargins());
    m_panelHost->setMouseTracking(true);
    m_pointer.onMayHaveMoved([this] { pointerMayHaveMoved(); });

    m_repaintTimer.setSingleShot(true);
    // Frames keep their interval to the millisecond, never a little less.
    m_repaintTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_repaintTimer, &QTimer::timeout, this, &TEVCLIENT_GraphWidget::repaintTick);
    if (manager)
        setStyleSheet(manager->chartStyleSheet());
    resize(600, 400);
    m_debugTimer.setInterval(kDebugRepaintMs);
    connect(&m_debugTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));

    for (int type = 0; type < ChartPeriod::Count; ++type)
        m_pools.append(new TEVCLIENT_AnalysisAlgorithmsPool(this));

    if (manager && (manager->flags() & TEVCLIENT_DataManager::FlagHideGrid))
        m_settings.setBit(TEVCLIENT_ChartSettings::GridHidden, true);

    connect(&m_waitTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
    // The waiting texts animate only while the graph link is down; the data
    // manager starts and stops the timer as the link changes.
    const TEVCLIENT_DataInterface* link = TEVCLIENT_DataManager::currentLink();
    if (!link || !link->isConnected())
        m_waitTimer.start(kWaitingRepaintMs);

    for (int pane = VolumePane; pane < PaneCount; ++pane)
        m_paneHeight[pane] = ChartLayout::kPaneMinimum[pane];
    m_splitter = new TEVCLIENT_SpliterHelper(paneLimits(ChartLayout::kPaneMinimum),
                                             paneLimits(ChartLayout::kPaneMaximum), this);
    connect(m_splitter, &TEVCLIENT_SpliterHelper::signal_NeedUpdate, this, &TEVCLIENT_GraphWidget::slot_NeedUpdate);
    m_splitter->setItemVisible(VolumePane, false);
    m_splitter->setItemVisible(IndicatorPane, false);
    connect(m_splitter, &TEVCLIENT_SpliterHelper::signal_ItemVisibilityAsked, this,
            &TEVCLIENT_GraphWidget::switchPane);
    m_fenshi = new TEVCLIENT_FenshiHelper(this);
}

int TEVCLIENT_GraphWidget::minimumChartHeight()
{
    return kMinimumHeight;
}

TEVCLIENT_GraphWidget::~TEVCLIENT_GraphWidget()
{
    // The floating panels go first, while this is still a whole chart: as
    // children deleted by the base class they would read a half-destroyed one.
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items())
        item->clearFlowingWidget();
    delete m_panelHost;
    m_panelHost = nullptr;
    // A chart deleted without its close event (its window deleted, or the
    // program ending with charts open) still keeps its settings and leaves
    // no pointer to itself behind.
    if (!m_closed) {
        saveSettings();
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
        tProductEntry* entry = manager ? manager->product(m_code) : nullptr;
        if (entry && entry->chart == this) {
            entry->chart = nullptr;
            if (m_cache)
                m_cache->deleteCache();
        }
    }
    m_cache = nullptr;
    qDeleteAll(m_pools);
    m_pools.clear();
    delete m_indicants;
    m_indicants = nullptr;
    m_rememberedSub = nullptr;
    delete m_splitter;
    m_splitter = nullptr;
    delete m_image;
    m_image = nullptr;
    delete m_gridLayer;
    m_gridLayer = nullptr;
    delete m_texts;
    m_texts = nullptr;
    delete m_overlayTexts;
    m_overlayTexts = nullptr;
    delete m_labelInk;
    m_labelInk = nullptr;
    delete m_columns;
    m_columns = nullptr;
    delete m_drawn;
    m_drawn = nullptr;
}

// --- Settings file -------------------------------------------------------------

QString TEVCLIENT_GraphWidget::settingsFilePath() const
{
    return ChartSettingsFile::path(m_code);
}

void TEVCLIENT_GraphWidget::serialize(bool save)
{
    if (save)
        saveSettings();
    else
        loadSettings();
}

void TEVCLIENT_GraphWidget::saveSettings()
{
    const QString path = settingsFilePath();
    if (path.isEmpty())
        return;
    QMap<QString, int> visibility;
    for (const TEVCLIENT_IndicantInterface* item : m_indicants->items())
        visibility.insert(item->name(), item->isVisible() ? 1 : 0);
    ConfigFolder::writeWhole(path, ChartSettingsFile::encode(m_settings, visibility));
}

void TEVCLIENT_GraphWidget::loadSettings()
{
    const QString path = settingsFilePath();
    QFile file(path);
    TEVCLIENT_ChartSettings loaded;
    QMap<QString, int> visibility;
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)
        || !ChartSettingsFile::decode(file.readAll(), loaded, visibility)) {
        m_settings.applyDefaults();
        return;
    }
    m_settings = loaded;
    m_settings.sanitizeLoaded();
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        const auto it = visibility.constFind(item->name());
        if (it == visibility.constEnd())
            continue;
        const bool visible = it.value() != 0;
        item->setFlag(TEVCLIENT_IndicantInterface::Visible, visible);
        setFlowingWidgetVisible(item, visible);
    }
    showLoadedSubChart();
}

void TEVCLIENT_GraphWidget::showLoadedSubChart()
{
    TEVCLIENT_IndicantInterface* shown = nullptr;
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (item->parent() || !item->testFlag(TEVCLIENT_IndicantInterface::SubChart) || !item->isVisible())
            continue;
        if (!shown)
            shown = item;
        else
            item->setVisible(false);  // a hand-edited file may mark several
    }
    switchPane(IndicatorPane, shown != nullptr);
}

void TEVCLIENT_GraphWidget::switchPane(int pane, bool on)
{
    // The price pane is always on.
    if (pane <= PricePane || pane >= PaneCount)
        return;
    // A pane switched on takes its least height, as a pane shown in a full chart does.
    if (on && !m_paneOn[pane])
        m_paneHeight[pane] = ChartLayout::kPaneMinimum[pane];
    m_paneOn[pane] = on;
    applyLayout();
}

void TEVCLIENT_GraphWidget::takePaneWishes()
{
    if (!m_splitter->isMoveStarted())
        return;
    for (int pane = VolumePane; pane < PaneCount; ++pane) {
        if (m_splitter->isItemVisible(pane))
            m_paneHeight[pane] = m_splitter->getH(pane);
    }
}

void TEVCLIENT_GraphWidget::applyLayout()
{
    if (!m_splitter || m_layingOut)
        return;
    m_layingOut = true;
    takePaneWishes();
    ChartLayout::Input input;
    input.size = size();
    for (int pane = 0; pane < PaneCount; ++pane) {
        input.on[pane] = m_paneOn[pane];
        input.height[pane] = m_paneHeight[pane];
    }
    // The intraday chart has no indicator pane: it waits folded, its
    // indicator staying on, for the next period.
    if (getTimeType() == ChartPeriod::S1)
        input.on[IndicatorPane] = false;
    QLayout* host = m_panelHost ? m_panelHost->layout() : nullptr;
    QVector<QWidget*> panels;
    for (int i = 0; host && i < host->count(); ++i) {
        QWidget* panel = host->itemAt(i)->widget();
        if (!panel)
            continue;  // the spacer under the panels
        // Its style sheet's fonts and buttons give its size.
        panel->ensurePolished();
        panels.append(panel);
        input.panels.append({panel->sizeHint().height(), panel->minimumSizeHint().width()});
    }
    const ChartLayout::Result layout = ChartLayout::compute(input);

    const bool panesChanged =
        m_splitter->setItemSizes(QVector<int>{layout.height[0], layout.height[1], layout.height[2]});
    bool panelsChanged = m_panelHost && m_panelHost->geometry() != layout.panes[PricePane];
    for (int i = 0; i < panels.size(); ++i) {
        QWidget* panel = panels.at(i);
        const bool shown = !layout.panels.at(i).isNull();
        // Explicitly, also for a panel just added and not shown yet, which
        // its host would show later otherwise.
        if (!panel->testAttribute(Qt::WA_WState_ExplicitShowHide) || panel->isHidden() == shown) {
            panel->setVisible(shown);
            panelsChanged = true;
        }
    }
    m_panelCover = layout.cover;
    if (m_panelHost && panelsChanged) {
        m_panelHost->setGeometry(layout.panes[PricePane]);
        if (host) {
            // The panels in their places now, not at a later event.
            host->invalidate();
            host->activate();
        }
    }
    m_layingOut = false;
    if (panesChanged || panelsChanged)
        needUpdate(true);
}

// --- Period, graph type, size ----------------------------------------------------

void TEVCLIENT_GraphWidget::setTimeType(int type)
{
    if (!ChartPeriod::isValid(type))
        return;
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    tProductEntry* entry = manager ? manager->product(m_code) : nullptr;
    if (!entry)
        return;
    const int current = getTimeType();
    if (type != current && m_cache && current >= 0 && current < entry->caches.size())
        entry->caches[current].deleteCache();

    m_settings.setTimeType(type);
    needUpdate(true);
    // The old period's picture and window go: the new cache may hold nothing
    // yet, and its walks must not start from a candle it does not hold.
    delete m_image;
    m_image = nullptr;
    m_visible.clear();
    m_warmUp.clear();
    m_firstX = 0;
    m_highestIndex = m_lowestIndex = 0;
    m_priceTop = m_priceUnit = m_volumeTop = m_volumeUnit = 0.0;
    m_hovered.reset();

    m_cache = &entry->caches[type];
    m_cache->createCache();
    if (entry->chart)
        entry->chart->setWindowTitle(m_code + QStringLiteral(" - ") + ChartPeriod::name(type));
    tryGetData();
    resetAnchor();
    applyLayout();
    emit manager->signal_GraphTypeChanged(this, getGraphType(), type);
}

void TEVCLIENT_GraphWidget::setGraphType(GRAPH_TYPE type)
{
    if (type < GRAPH_CANDLE || type > GRAPH_LINE || type == getGraphType())
        return;
    m_settings.setGraphType(type);
    if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance())
        emit manager->signal_GraphTypeChanged(this, type, getTimeType());
    needUpdate(true);
}

namespace {
const SizeRow& sizeRow(int timeType, int sizeIndex)
{
    if (timeType == ChartPeriod::S1)
        return kSizes[0];
    if (sizeIndex < 0 || sizeIndex >= TEVCLIENT_ChartSettings::kSizeCount)
        sizeIndex = TEVCLIENT_ChartSettings::kDefaultSizeIndex;
    return kSizes[sizeIndex];
}
}

int TEVCLIENT_GraphWidget::getSpace() const
{
    return sizeRow(getTimeType(), sizeIndex()).space;
}

int TEVCLIENT_GraphWidget::getHalfWidth() const
{
    return sizeRow(getTimeType(), sizeIndex()).halfWidth;
}

int TEVCLIENT_GraphWidget::getLineWidth() const
{
    return sizeRow(getTimeType(), sizeIndex()).lineWidth;
}

bool TEVCLIENT_GraphWidget::canChangeSize(int step) const
{
    return unsigned(sizeIndex() + step) < unsigned(TEVCLIENT_ChartSettings::kSizeCount);
}

// --- Switches ----------------------------------------------------------------------

bool TEVCLIENT_GraphWidget::setHiddenBit(quint32 bit, bool show)
{
    if (m_settings.testBit(bit) == !show)
        return false;
    m_settings.setBit(bit, !show);
    needUpdate(true);
    return true;
}

void TEVCLIENT_GraphWidget::showGrid(bool show)
{
    setHiddenBit(TEVCLIENT_ChartSettings::GridHidden, show);
}

void TEVCLIENT_GraphWidget::showCross(bool show)
{
    if (show)
        setHovered(atomForValues(mouseInWidget()));
    setHiddenBit(TEVCLIENT_ChartSettings::CrossHidden, show);
}

void TEVCLIENT_GraphWidget::showCurPriceLine(bool show)
{
    setHiddenBit(TEVCLIENT_ChartSettings::PriceLineHidden, show);
}

void TEVCLIENT_GraphWidget::setExactConverterFlag(bool on)
{
    m_settings.setBit(TEVCLIENT_ChartSettings::ExactScroll, on);
}

void TEVCLIENT_GraphWidget::setHovered(const QSharedPointer<tAtom>& atom)
{
    const QSharedPointer<tAtom> previous = m_hovered;
    m_hovered = atom;
    emit signal_UnderMouseItemChanged(m_hovered, previous);
}

// --- Repainting and data -----------------------------------------------------------

void TEVCLIENT_GraphWidget::needUpdate(bool invalidate)
{
    if (invalidate)
        m_settings.setBit(TEVCLIENT_ChartSettings::BufferValid, false);
    m_wholeFrame = true;
    startFrame();
}

void TEVCLIENT_GraphWidget::newestCandleChanged()
{
    m_newestChanged = true;
    // A chart that showed nothing at its last frame (hidden behind another
    // tab, covered, in a window off the screen) keeps no timer for its
    // quotes: its next paint draws it whole, with its panels' texts of then
    // (paintScene), so a frame now would only wake the thread. Whatever
    // shows it again brings that paint (repaintTick), so the quotes ask
    // nothing of the widgets around it.
    if (m_unseen && !m_repaintTimer.isActive()) {
        m_settings.setBit(TEVCLIENT_ChartSettings::BufferValid, false);
        return;
    }
    startFrame();
}

qint64 TEVCLIENT_GraphWidget::sinceFrame() const
{
    return m_frameClock.isValid() ? m_frameClock.elapsed() : qint64(kRepaintDelayMs);
}

void TEVCLIENT_GraphWidget::startFrame()
{
    if (m_repaintTimer.isActive())
        return;
    // Frames stand kRepaintDelayMs apart, about. The first after a quiet
    // spell comes at once, in step with the views that show the same quote;
    // the next one follows its predecessor, not the request. While live
    // prices flow, a frame not yet due is drawn in the turn of the hand-off
    // nearest its time (quoteTurn), so its timer waits one hand-off longer
    // and runs out only when the prices stop.
    const int rest = int(qBound<qint64>(0, kRepaintDelayMs - sinceFrame(), kRepaintDelayMs));
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    const int wait = rest > 0 && manager && manager->quotesFlowing() ? manager->quoteFrameMs() : 0;
    m_repaintTimer.start(rest + wait);
}

void TEVCLIENT_GraphWidget::quoteTurn()
{
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    const int handOverMs = manager ? manager->quoteFrameMs() : 0;
    // A floating panel whose coalescing ends about now shows its text in a
    // frame at once, as when its timer runs out (frameNow).
    bool panelDue = false;
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (TEVCLIENT_FlowingWidget* panel = item->flowingWidget())
            panelDue = panel->takeTurn(handOverMs) || panelDue;
    }
    if (panelDue) {
        m_repaintTimer.stop();
        repaintTick();
        return;
    }
    if (!m_repaintTimer.isActive())
        return;
    // A frame asked for at once, or falling due, is drawn now, not from a
    // timer: a frame after the turn's paint would be a second paint, and a
    // second wait on the screen.
    if (m_repaintTimer.interval() == 0 || sinceFrame() + handOverMs / 2 >= kRepaintDelayMs) {
        m_repaintTimer.stop();
        repaintTick();
    }
}

void TEVCLIENT_GraphWidget::frameNow()
{
    m_repaintTimer.start(0);
}

void TEVCLIENT_GraphWidget::repaintTick()
{
    m_frameClock.start();
    m_pointer.frame();
    // The floating panels take their due texts first: a text whose width
    // changed moves the panel's buttons, and those moves join this frame;
    // new words of the same width repaint the panel's text alone.
    QRegion panels;
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        TEVCLIENT_FlowingWidget* panel = item->flowingWidget();
        if (panel && panel->takeDueText() && panel->isVisibleTo(this))
            panels += panel->dueTextRect().translated(panel->mapTo(this, QPoint(0, 0)));
    }
    // A quote's frame repaints what the quote changed, with the panels
    // that took a text; other reasons repaint the whole chart.
    // The cross-hair follows the pointer: where the chart moved under it,
    // or it came back, the whole overlay is drawn anew.
    bool whole = m_wholeFrame || mouseInWidget() != m_paintedPointer;
    const bool newest = m_newestChanged;
    m_wholeFrame = m_newestChanged = false;
    // A chart that shows nothing now (hidden, covered, in a window off the
    // screen) works nothing out; its next paint draws it whole, and whatever
    // shows it again paints it: a show, a raise, the cover moved or gone,
    // and, for a window off the screen, this update, which waits until the
    // window is back. Until then its quotes ask for no frames. One that
    // shows again keeps the mark until that paint (paintScene).
    if (!seenNow()) {
        m_unseen = true;
        m_settings.setBit(TEVCLIENT_ChartSettings::BufferValid, false);
        update();
        return;
    }
    if (m_unseen)
        whole = true;
    QRegion region = panels;
    if (newest && !takeNewestChange(&region))
        whole = true;
    if (whole)
        update();
    else if (!region.isEmpty())
        update(region);
}

void TEVCLIENT_GraphWidget::pointerMayHaveMoved()
{
    if (isVisible() && mouseInWidget() != m_paintedPointer)
        needUpdate(false);
}

void TEVCLIENT_GraphWidget::showingAgain()
{
    // While hidden the chart drew nothing, so its panels still show the
    // values of before; its first frame shows the values of now, the
    // panels' included, without waiting for their coalescing.
    if (!m_cache || m_cache->atoms().isEmpty())
        return;
    if (!m_settings.testBit(TEVCLIENT_ChartSettings::BufferValid))
        updateBuffer();
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (TEVCLIENT_FlowingWidget* panel = item->flowingWidget())
            panel->takeCurrentText();
    }
}

void TEVCLIENT_GraphWidget::slot_NeedUpdate()
{
    applyLayout();
    needUpdate(true);
}

void TEVCLIENT_GraphWidget::tryGetData()
{
    TEVCLIENT_DataInterface* link = TEVCLIENT_DataManager::currentLink();
    if (!m_cache || !link || !link->isConnected())
        return;
    const int type = getTimeType();
    switch (m_cache->requestState()) {
    case TEVCLIENT_DataAtom::RequestNone:
        link->sendRequest(GraphRequest::first(m_code, type));
        m_cache->setRequestState(TEVCLIENT_DataAtom::RequestFirstSent);
        needUpdate(true);
        break;
    case TEVCLIENT_DataAtom::RequestReceived:
        if (m_settings.testBit(TEVCLIENT_ChartSettings::KeyScrolling | TEVCLIENT_ChartSettings::DragScrolling)) {
            const auto& atoms = m_cache->atoms();
            const LocalInstant end = atoms.isEmpty() ? LocalInstant::currentTime() : atoms.constBegin().key();
            link->sendRequest(GraphRequest::page(m_code, type, end));
            m_cache->setRequestState(TEVCLIENT_DataAtom::RequestPageSent);
            needUpdate(true);
        }
        break;
    default:
        break;
    }
}

void TEVCLIENT_GraphWidget::setScrollingFlags(bool dragging, bool keyScrolling)
{
    m_settings.setBit(TEVCLIENT_ChartSettings::DragScrolling, dragging);
    m_settings.setBit(TEVCLIENT_ChartSettings::KeyScrolling, keyScrolling);
}

void TEVCLIENT_GraphWidget::resetAnchor()
{
    m_anchor.reset();
}

// --- Geometry (the rest lives in TEVCLIENT_GraphWidgetGeometry.cpp) --------------

bool TEVCLIENT_GraphWidget::getYPosFromValue(double value, int& y) const
{
    if (std::fabs(m_priceUnit) <= 1e-12)
        return false;
    y = ChartPixel::row(m_priceTop, m_priceUnit, value);
    return true;
}

bool TEVCLIENT_GraphWidget::getYValueFromPos(int y, double& value) const
{
    value = m_priceTop - y * m_priceUnit;
    return true;
}

void TEVCLIENT_GraphWidget::setSubChartScale(double topValue, double unitsPerPixel)
{
    m_subTop = topValue;
    m_subUnit = unitsPerPixel;
}

// --- Indicators ----------------------------------------------------------------------

void TEVCLIENT_GraphWidget::setIndicantVisible(const QString& name, bool visible)
{
    // A copy: showing one sub-chart indicator changes others while we walk.
    const QList<TEVCLIENT_IndicantInterface*> items = m_indicants->items();
    for (TEVCLIENT_IndicantInterface* item : items) {
        if (!item->parent() && item->name() == name)
            setIndicantVisible(item, visible);
    }
}

void TEVCLIENT_GraphWidget::setIndicantVisible(TEVCLIENT_IndicantInterface* indicator, bool visible)
{
    if (!indicator)
        return;
    if (!indicator->setVisible(visible)) {
        // A sub-chart indicator still on whose pane a double click or the
        // splitter switched off: shown again, its pane comes back.
        if (visible && !indicator->parent() && indicator->testFlag(TEVCLIENT_IndicantInterface::SubChart)
            && !m_paneOn[IndicatorPane]) {
            switchPane(IndicatorPane, true);
            needUpdate(true);
        }
        return;
    }
    if (indicator->parent() || !indicator->testFlag(TEVCLIENT_IndicantInterface::SubChart)) {
        if (!visible)
            indicator->setFlag(TEVCLIENT_IndicantInterface::Selected, false);
    } else {
        if (visible) {
            // One sub-chart indicator at a time.
            for (TEVCLIENT_IndicantInterface* other : m_indicants->items()) {
                if (other != indicator && !other->parent()
                    && other->testFlag(TEVCLIENT_IndicantInterface::SubChart) && other->isVisible())
                    other->setVisible(false);
            }
        } else {
            indicator->setFlag(TEVCLIENT_IndicantInterface::Selected, false);
            m_rememberedSub = indicator;
        }
        switchPane(IndicatorPane, visible);
    }
    setFlowingWidgetVisible(indicator, visible);
    needUpdate(true);
}

bool TEVCLIENT_GraphWidget::getIndicantVisible(const QString& name) const
{
    for (const TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (item->name() == name)
            return indicantOn(item);
    }
    return false;
}

bool TEVCLIENT_GraphWidget::indicantOn(const TEVCLIENT_IndicantInterface* indicator) const
{
    // A sub-chart indicator is on the chart with its pane; a double click
    // or the splitter may switch the pane off and leave the indicator on.
    if (indicator->isSubChart() && !m_paneOn[IndicatorPane])
        return false;
    return indicator->isShown();
}

void TEVCLIENT_GraphWidget::getIndicantNames(QStringList& names) const
{
    names.clear();
    for (const TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (!item->parent())
            names.append(item->name());
    }
}

void TEVCLIENT_GraphWidget::setFlowingWidgetVisible(TEVCLIENT_IndicantInterface* indicator, bool visible)
{
    if (!indicator)
        return;
    if (!visible) {
        if (TEVCLIENT_FlowingWidget* panel = indicator->flowingWidget()) {
            // Out of the stack at once: the panels under it move up now, not
            // when it is deleted.
            m_panelHost->layout()->removeWidget(panel);
            panel->hide();
            panel->deleteLater();
            indicator->clearFlowingWidget();
            applyLayout();
        }
        return;
    }
    TEVCLIENT_FlowingWidget* panel = indicator->getFlowingWidget(this);
    if (!panel)
        return;
    auto* layout = qobject_cast<QVBoxLayout*>(m_panelHost->layout());
    if (layout && layout->indexOf(panel) < 0) {
        layout->insertWidget(0, panel);
        applyLayout();  // on top, it may leave no room for another
    }
    panel->updateText(m_hovered.data());
}

void TEVCLIENT_GraphWidget::updateFlowingWidget()
{
    applyLayout();
    m_settings.setBit(TEVCLIENT_ChartSettings::PanelGeometryValid, true);
}

TEVCLIENT_IndicantInterface* TEVCLIENT_GraphWidget::getIndicantFromPos(int x, int y)
{
    TEVCLIENT_IndicantInterface* best = nullptr;
    int bestDistance = -1;
    const bool paneShown = m_splitter->isItemVisible(IndicatorPane);
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (item->testFlag(TEVCLIENT_IndicantInterface::Container)
            || item->testFlag(TEVCLIENT_IndicantInterface::NotHitTestable) || !item->isShown()
            || (item->isSubChart() && !paneShown))
            continue;
        double factor = 1.0;
        const int itemY = item->getYPosFromXPos(x, this, &factor);
        if (itemY < 0)
            continue;
        const int distance = static_cast<int>(std::fabs((itemY - y) * factor));
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = item;
        }
    }
    qDebug() << "minH" << bestDistance << static_cast<void*>(best);
    return best && bestDistance <= kHitTolerance ? best : nullptr;
}

void TEVCLIENT_GraphWidget::startIndicantSetting(const QString& name)
{
    for (TEVCLIENT_IndicantInterface* item : m_indicants->items()) {
        if (!item->testFlag(TEVCLIENT_IndicantInterface::HasSettings) || item->name() != name)
            continue;
        const ChartPointer::ReadOnceAfter readPointer(m_pointer);
        if (item->showSettingDialog(this)) {
            serialize(true);
            if (g_colorTable)
                g_colorTable->save();
            if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance())
                manager->updateAllWidgets(true);
        }
        return;
    }
}

// --- Drawing tools -------------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsPool* TEVCLIENT_GraphWidget::analysisPool(int timeType) const
{
    return timeType >= 0 && timeType < m_pools.size() ? m_pools.at(timeType) : nullptr;
}

void TEVCLIENT_GraphWidget::setAnalysisPool(int timeType, TEVCLIENT_AnalysisAlgorithmsPool* pool)
{
    if (timeType < 0 || timeType >= m_pools.size() || !pool || m_pools.at(timeType) == pool)
        return;
    delete m_pools.at(timeType);
    m_pools[timeType] = pool;
}

void TEVCLIENT_GraphWidget::addContentMenu(QMenu& menu)
{
    if (TEVCLIENT_AnalysisAlgorithmsPool* pool = analysisPool(getTimeType()))
        pool->addMenu(&menu);
}

void TEVCLIENT_GraphWidget::registerAAnalysisAlgorithm(int type)
{
    if (TEVCLIENT_AnalysisAlgorithmsPool* pool = analysisPool(getTimeType()))
        pool->setCurrentType(type);
}

// --- Events --------------------------------------------------------------------------

void TEVCLIENT_GraphWidget::resizeEvent(QResizeEvent* event)
{
    m_settings.setBit(TEVCLIENT_ChartSettings::BufferValid | TEVCLIENT_ChartSettings::PanelGeometryValid, false);
    // The panes and panels take their places for the new size now; the
    // paint that follows only draws them.
    applyLayout();
    QWidget::resizeEvent(event);
}

void TEVCLIENT_GraphWidget::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        serialize(true);
        m_closed = true;
        if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance())
            manager->closeWidget(this);
    }
    QWidget::closeEvent(event);
}
