#include "QOrvoClient_TimeGraphToolbar.h"

#include "AccountState.h"
#include "ClientGlobals.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_IndicantCtrlBtn.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeWindow.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVariant>
#include <QWidgetAction>

namespace {
const char kTypeProperty[] = "type";

TEVCLIENT_GraphWidget* activeChart()
{
    return g_graphMdiArea ? g_graphMdiArea->currentGraphWidget() : nullptr;
}

// The "type" of an object, or -1 when it carries none.
int commandOf(const QObject* object)
{
    if (!object)
        return -1;
    bool ok = false;
    const int type = object->property(kTypeProperty).toInt(&ok);
    return ok ? type : -1;
}

// The inks of enabled and disabled tool buttons in the client's style sheet.
const QColor kButtonInk(0xe0, 0xe0, 0xe0);
const QColor kDisabledInk(0x9a, 0x9a, 0x9a);

// The opaque shape of `shape` in one ink.
QPixmap inked(const QPixmap& shape, const QColor& ink)
{
    QPixmap result(shape.size());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), ink);
    painter.end();
    return result;
}

// An icon whose disabled form is its shape in the disabled ink, readable on
// the dark tool bar (the style's own greying fades it into the background).
QIcon toolIcon(const QString& path)
{
    const QPixmap normal(path);
    QIcon icon(normal);
    icon.addPixmap(inked(normal, kDisabledInk), QIcon::Disabled);
    return icon;
}

// The style's own overflow arrows, in the inks of the tool bar's buttons:
// the style draws them dark, which vanishes on the dark tool bar.
QIcon overflowIcon(const QStyle* style, const QWidget* bar)
{
    const QPixmap shape = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, bar)
                              .pixmap(QSize(16, 16));
    QIcon icon(inked(shape, kButtonInk));
    icon.addPixmap(inked(shape, kDisabledInk), QIcon::Disabled);
    return icon;
}

// The indicator button's action. On the tool bar it is the button "常用指标";
// in a menu, where the tool bar lists the actions it has no room for, it is an
// entry of that name whose submenu lists the same indicators.
class IndicantAction : public QWidgetAction
{
public:
    explicit IndicantAction(QObject* parent)
        : QWidgetAction(parent)
    {
        setText(QStringLiteral("常用指标"));
    }

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        // Null for a menu: the menu shows the action as a plain entry.
        if (!qobject_cast<QToolBar*>(parent))
            return nullptr;
        return new QOrvoClient_IndicantCtrlBtn(parent);
    }
};

struct Row
{
    int command;
    const char* text;
    const char* tip;
    const char* icon;  // null: a text-only action
    bool checkable;
    int group;  // -1: none
    QAction* QOrvoClient_TimeGraphToolbar::*member;
};
}  // namespace

QOrvoClient_TimeGraphToolbar::QOrvoClient_TimeGraphToolbar(QWidget* parent)
    : QToolBar(parent)
{
    // Group 0: periods, group 1: chart types; both exclusive.
    m_groups << new QActionGroup(this) << new QActionGroup(this);
    setIconSize(QSize(16, 16));
    setWindowTitle(QStringLiteral("图形工具栏"));
    createActions();
    if (g_graphMdiArea)
        connect(g_graphMdiArea, &QOrvoClient_GraphMdiArea::signal_subWindowActivated, this,
                &QOrvoClient_TimeGraphToolbar::slot_updataTimeMenus);
    if (g_dataManager)
        connect(g_dataManager, &TEVCLIENT_DataManager::signal_GraphTypeChanged, this,
                &QOrvoClient_TimeGraphToolbar::slot_updataTimeMenus);
    slot_updataTimeMenus();
}

void QOrvoClient_TimeGraphToolbar::createActions()
{
    using T = QOrvoClient_TimeGraphToolbar;
    static const Row kRows[] = {
        {0, "M1", "一分钟图", nullptr, true, 0, nullptr},
        {1, "M5", "五分钟图", nullptr, true, 0, nullptr},
        {2, "M15", "十五分钟图", nullptr, true, 0, nullptr},
        {3, "M30", "三十分钟图", nullptr, true, 0, nullptr},
        {4, "H1", "一小时图", nullptr, true, 0, nullptr},
        {5, "H4", "四小时图", nullptr, true, 0, nullptr},
        {6, "D1", "日线图", nullptr, true, 0, nullptr},
        {7, "W1", "周线图", nullptr, true, 0, nullptr},
        {8, "MN", "月线图", nullptr, true, 0, nullptr},
        {kIntradayPeriod, "分时图", "分时图", nullptr, true, 0, nullptr},
        {11, "竹节图", "竹节图", ":/new/prefix1/k.png", true, 1, nullptr},
        {12, "折线图", "折线图", ":/new/prefix1/chart.png", true, 1, nullptr},
        {10, "蜡烛图", "蜡烛图", ":/new/prefix1/Cylinder.png", true, 1, nullptr},
        {kZoomIn, "放大", "放大", ":/new/prefix1/zoom_in.png", false, -1, &T::m_zoomIn},
        {kZoomOut, "缩小", "缩小", ":/new/prefix1/zoom_in.png", false, -1, &T::m_zoomOut},
        {kScrollLeft, "左移", "左移", ":/new/prefix1/left.png", false, -1, &T::m_scrollLeft},
        {kScrollRight, "右移", "右移", ":/new/prefix1/right.png", false, -1, &T::m_scrollRight},
        {kListing, "挂牌", "挂牌", nullptr, false, -1, nullptr},
    };
    for (const Row& row : kRows) {
        // The intraday period is reached from the chart itself, not from here.
        if (row.command == kIntradayPeriod)
            continue;
        const QString text = QString::fromUtf8(row.text);
        auto* action = row.icon ? new QAction(toolIcon(QString::fromLatin1(row.icon)), text, this)
                                : new QAction(text, this);
        const QString tip = QString::fromUtf8(row.tip);
        action->setStatusTip(tip);
        action->setToolTip(tip);
        action->setProperty(kTypeProperty, row.command);
        addAction(action);
        connect(action, &QAction::triggered, this, &QOrvoClient_TimeGraphToolbar::slot_actChecked);
        if (row.group >= 0)
            m_groups.at(row.group)->addAction(action);
        if (row.member)
            this->*row.member = action;
        action->setCheckable(row.checkable);

        auto* button = qobject_cast<QToolButton*>(widgetForAction(action));
        if (!button)
            continue;
        if (row.command == kScrollLeft || row.command == kScrollRight) {
            connect(button, &QToolButton::pressed, this, &QOrvoClient_TimeGraphToolbar::slot_btn_pressed);
            connect(button, &QToolButton::released, this, &QOrvoClient_TimeGraphToolbar::slot_btn_released);
            button->setProperty(kTypeProperty, row.command);
        } else if (row.command == kListing) {
            button->setMinimumWidth(69);
        }
    }
    auto* indicants = new IndicantAction(this);
    indicants->setProperty(kTypeProperty, int(kIndicantButton));
    auto* indicantMenu = new QMenu(this);
    indicants->setMenu(indicantMenu);
    connect(indicantMenu, &QMenu::aboutToShow, this, &QOrvoClient_TimeGraphToolbar::slot_fillIndicantMenu);
    connect(indicantMenu, &QMenu::triggered, this, &QOrvoClient_TimeGraphToolbar::slot_indicantPicked);
    addAction(indicants);

    // The tool bar's own overflow button: it lists the actions that find no
    // room, the indicator entry among them.
    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
        more->setIcon(overflowIcon(style(), this));
}

void QOrvoClient_TimeGraphToolbar::slot_fillIndicantMenu()
{
    auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu)
        return;
    menu->clear();
    m_indicantChart = activeChart();
    QOrvoClient_IndicantCtrlBtn::fillIndicantMenu(menu, m_indicantChart);
}

void QOrvoClient_TimeGraphToolbar::slot_indicantPicked(QAction* entry)
{
    // The chart the menu was filled from, gone when it closed meanwhile.
    QOrvoClient_IndicantCtrlBtn::applyIndicantPick(m_indicantChart, entry);
}

void QOrvoClient_TimeGraphToolbar::slot_actChecked()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const int type = commandOf(action);
    if (type >= 0 && type <= kLastPeriod) {
        if (TEVCLIENT_GraphWidget* chart = activeChart())
            chart->setTimeType(type);
    } else if (type >= kCandles && type <= kLine) {
        if (TEVCLIENT_GraphWidget* chart = activeChart())
            chart->setGraphType(static_cast<TEVCLIENT_GraphWidget::GRAPH_TYPE>(type - kCandles));
    } else if (type == kZoomIn || type == kZoomOut) {
        changeZoom(action);
    } else if (type == kScrollLeft || type == kScrollRight) {
        scrollOneStep(type);
    } else if (type >= kFirstTool && type <= kLastTool) {
        if (TEVCLIENT_GraphWidget* chart = activeChart())
            chart->registerAAnalysisAlgorithm(type - kFirstTool);
    } else if (type == kListing) {
        openListingWindow();
    }
}

void QOrvoClient_TimeGraphToolbar::changeZoom(QAction* action)
{
    TEVCLIENT_GraphWidget* chart = activeChart();
    if (!chart)
        return;
    if (action == m_zoomIn) {
        chart->changeSize(1);
        if (chart->canChangeSize(1))
            m_zoomOut->setEnabled(true);
        else
            m_zoomIn->setEnabled(false);
    } else if (action == m_zoomOut) {
        chart->changeSize(-1);
        if (!chart->canChangeSize(-1))
            m_zoomOut->setEnabled(false);
        m_zoomIn->setEnabled(true);
    }
}

void QOrvoClient_TimeGraphToolbar::scrollOneStep(int command)
{
    // A click of the scroll button triggers its action while the button's own
    // hold runs, which the release ends: nothing more to do. Triggered with no
    // hold running (the overflow menu's entry) the action scrolls as a click
    // of the button does: one step.
    if (m_scrollingChart)
        return;
    TEVCLIENT_GraphWidget* chart = activeChart();
    if (!chart)
        return;
    chart->startKeyScroll(command == kScrollLeft ? -1 : 1);
    chart->stopKeyScroll();
}

void QOrvoClient_TimeGraphToolbar::slot_btn_pressed()
{
    TEVCLIENT_GraphWidget* chart = activeChart();
    if (!chart)
        return;
    if (m_scrollingChart && m_scrollingChart != chart)
        m_scrollingChart->stopKeyScroll();
    m_scrollingChart = chart;
    chart->startKeyScroll(commandOf(sender()) == kScrollLeft ? -1 : 1);
}

void QOrvoClient_TimeGraphToolbar::slot_btn_released()
{
    // The chart the press started, even when another page became active
    // meanwhile; gone when that chart was closed.
    if (TEVCLIENT_GraphWidget* chart = m_scrollingChart.data())
        chart->stopKeyScroll();
    m_scrollingChart.clear();
}

void QOrvoClient_TimeGraphToolbar::openListingWindow()
{
    if (AccountState::refusesOrderEntry())
        return;
    TEVCLIENT_GraphWidget* chart = activeChart();
    if (!chart)
        return;
    // A new top-level window for every click.
    auto* window = new QOrvoClient_TradeWindow;
    window->setMerpCode(chart->productCode());
    window->setOrderType(0);
    window->showCentered();
    window->raise();
}

void QOrvoClient_TimeGraphToolbar::slot_updataTimeMenus()
{
    TEVCLIENT_GraphWidget* chart = activeChart();
    setVisible(chart != nullptr);
    if (!chart)
        return;
    const int period = chart->getTimeType();
    const int graphType = chart->getGraphType();
    // Chart types, zoom, scrolling and indicators mean nothing to the intraday chart.
    const bool candleChart = period != kIntradayPeriod;
    for (QAction* action : actions()) {
        action->setEnabled(true);
        const int type = commandOf(action);
        if (type < 0)
            continue;
        if (type == period || type == graphType + kCandles)
            action->setChecked(true);
        if ((type >= kCandles && type <= kScrollRight) || type == kIndicantButton)
            action->setVisible(candleChart);
    }
    if (!chart->canChangeSize(1))
        m_zoomIn->setEnabled(false);
    else if (!chart->canChangeSize(-1))
        m_zoomOut->setEnabled(false);
}
