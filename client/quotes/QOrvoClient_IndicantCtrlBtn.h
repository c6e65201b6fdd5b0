#pragma once

#include <QToolButton>

class QAction;
class QMenu;
class TEVCLIENT_GraphWidget;

// The tool button "常用指标": a click pops a menu of the active chart's
// indicators, each checked while it is shown; picking one shows or hides it.
// The button keeps no state: it asks the chart at every click.
class QOrvoClient_IndicantCtrlBtn : public QToolButton
{
    Q_OBJECT
public:
    explicit QOrvoClient_IndicantCtrlBtn(QWidget* parent = nullptr);

    // The entries of the indicator menu: one checkable entry per indicator
    // of `chart`, checked while it is shown. Every road to that menu fills it
    // here.
    static void fillIndicantMenu(QMenu* menu, const TEVCLIENT_GraphWidget* chart);
    // Shows or hides the indicator a picked entry of that menu names, as the
    // entry's check mark now says (a pick toggles it).
    static void applyIndicantPick(TEVCLIENT_GraphWidget* chart, const QAction* picked);

public slots:
    void slot_Clicked();
};
