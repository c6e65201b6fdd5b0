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
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVariant>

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

// The ink of disabled tool buttons in the client's style sheet.
const QColor kDisabledInk(0x9a, 0x9a, 0x9a);

// An icon whose disabled form is its shape in the disabled ink, readable on
// the dark tool bar (the style's own greying fades it into the background).
QIcon toolIcon(const QString& path)
{
    const QPixmap normal(path);
    QIcon icon(normal);
    QPixmap disabled(normal.size());
    disabled.fill(Qt::transparent);
    QPainter painter(&disabled);
    painter.drawPixmap(0, 0, normal);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(disabled.rect(), kDisabledInk);
    painter.end();
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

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
    QAction* indicants = addWidget(new QOrvoClient_IndicantCtrlBtn(this));
    indicants->setProperty(kTypeProperty, int(kIndicantButton));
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
