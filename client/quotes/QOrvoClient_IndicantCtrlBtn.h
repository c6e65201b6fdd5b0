#pragma once

#include <QToolButton>

// The tool button "常用指标": a click pops a menu of the active chart's
// indicators, each checked while it is shown; picking one shows or hides it.
// The button keeps no state: it asks the chart at every click.
class QOrvoClient_IndicantCtrlBtn : public QToolButton
{
    Q_OBJECT
public:
    explicit QOrvoClient_IndicantCtrlBtn(QWidget* parent = nullptr);

public slots:
    void slot_Clicked();
};
