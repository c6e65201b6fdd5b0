#include "QOrvoClient_IndicantCtrlBtn.h"

#include "ClientGlobals.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>

QOrvoClient_IndicantCtrlBtn::QOrvoClient_IndicantCtrlBtn(QWidget* parent)
    : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &QOrvoClient_IndicantCtrlBtn::slot_Clicked);
    setText(QStringLiteral("常用指标"));
}

void QOrvoClient_IndicantCtrlBtn::fillIndicantMenu(QMenu* menu, const TEVCLIENT_GraphWidget* chart)
{
    if (!menu || !chart)
        return;
    QStringList names;
    chart->getIndicantNames(names);
    for (const QString& name : names) {
        QAction* action = menu->addAction(name);
        action->setCheckable(true);
        action->setChecked(chart->getIndicantVisible(name));
    }
}

void QOrvoClient_IndicantCtrlBtn::applyIndicantPick(TEVCLIENT_GraphWidget* chart, const QAction* picked)
{
    if (chart && picked)
        chart->setIndicantVisible(picked->text(), picked->isChecked());
}

void QOrvoClient_IndicantCtrlBtn::slot_Clicked()
{
    TEVCLIENT_GraphWidget* active = g_graphMdiArea ? g_graphMdiArea->currentGraphWidget() : nullptr;
    if (!active)
        return;
    // The chart may close while the menu runs its own event loop.
    QPointer<TEVCLIENT_GraphWidget> chart(active);

    QMenu menu;
    fillIndicantMenu(&menu, chart);
    // The pick is taken from the menu's signal: a pick toggles the entry's
    // check mark, which is the indicator's new state.
    QAction* picked = nullptr;
    connect(&menu, &QMenu::triggered, &menu, [&picked](QAction* action) { picked = action; });
    menu.exec(mapToGlobal(QPoint(0, height() - 1)));
    applyIndicantPick(chart, picked);
}
