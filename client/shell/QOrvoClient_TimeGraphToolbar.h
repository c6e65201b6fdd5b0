#pragma once

#include <QPointer>
#include <QToolBar>
#include <QVector>

class QAction;
class QActionGroup;
class TEVCLIENT_GraphWidget;

// The tool bar of the chart active in the chart area: period, chart type and
// candle size, scrolling while a button is held, order entry for the chart's
// commodity and the indicator button. Every action carries its command number
// in the property "type"; one slot dispatches on it. The actions that find no
// room at the tool bar's width are listed in its overflow button's menu.
class QOrvoClient_TimeGraphToolbar : public QToolBar
{
    Q_OBJECT
public:
    // Command numbers carried by the actions.
    enum Command {
        kLastPeriod = 9,         // 0..9: chart period
        kIntradayPeriod = 9,     // has no action
        kCandles = 10,           // 10..12: chart type + 10
        kLine = 12,
        kZoomIn = 13,
        kZoomOut = 14,
        kScrollLeft = 15,
        kScrollRight = 16,
        kFirstTool = 17,         // 17..28: drawing tool + 17 (no action carries these)
        kLastTool = 28,
        kListing = 29,           // order entry for the chart's commodity
        kIndicantButton = 30,    // the indicator button's action (never dispatched)
    };

    // The chart area (g_graphMdiArea) must exist before the tool bar.
    explicit QOrvoClient_TimeGraphToolbar(QWidget* parent = nullptr);

    QAction* zoomInAction() const { return m_zoomIn; }
    QAction* zoomOutAction() const { return m_zoomOut; }
    QAction* scrollLeftAction() const { return m_scrollLeft; }
    QAction* scrollRightAction() const { return m_scrollRight; }

public slots:
    // Dispatches the command of the sending action.
    void slot_actChecked();
    // The scroll buttons: scrolling runs while one is held.
    void slot_btn_pressed();
    void slot_btn_released();
    // Brings visibility, check marks and enabled states in line with the active chart.
    void slot_updataTimeMenus();

private slots:
    // The indicator entry's submenu (the overflow menu's road to the
    // indicators): filled from the active chart as it opens; a pick shows or
    // hides the indicator on that chart.
    void slot_fillIndicantMenu();
    void slot_indicantPicked(QAction* entry);

private:
    void createActions();
    void changeZoom(QAction* action);
    // The scroll command of an action triggered with no button held.
    void scrollOneStep(int command);
    void openListingWindow();

    QVector<QActionGroup*> m_groups;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
    QAction* m_scrollLeft = nullptr;
    QAction* m_scrollRight = nullptr;
    // The chart a held scroll button scrolls: the release stops this one,
    // whichever chart is active by then.
    QPointer<TEVCLIENT_GraphWidget> m_scrollingChart;
    // The chart the indicator submenu was filled from.
    QPointer<TEVCLIENT_GraphWidget> m_indicantChart;
};
