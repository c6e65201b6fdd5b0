// The context menu and the dispatch of its actions.
#include "TEVCLIENT_GraphWidget.h"

#include "TEVCLIENT_AnalysisAlgorithmsPool.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_SpliterHelper.h"
#include "TEVCLIENT_UiTexts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QMenu>

namespace {
// The number stored as data is how contextMenuEvent recognises most choices. The menu owns the
// action, so the returned pointer holds as long as the menu lives.
QAction* addDataAction(QMenu* menu, const QString& text, int data, bool checkable = false, bool checked = false)
{
    QAction* action = menu->addAction(text);
    action->setData(data);
    if (checkable) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
    return action;
}
}

void TEVCLIENT_GraphWidget::contextMenuEvent(QContextMenuEvent* event)
{
    qDebug() << "TEVCLIENT_GraphWidget::contextMenuEvent";
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    const unsigned int flags = manager ? manager->flags() : 0;
    const bool intraday = getTimeType() == ChartPeriod::S1;

    QMenu menu;
    QMenu* typeMenu = nullptr;
    QMenu* sizeMenu = nullptr;
    if (!intraday) {
        typeMenu = menu.addMenu(UiText::text(UiText::MenuGraphType));
        sizeMenu = menu.addMenu(UiText::text(UiText::MenuSize));
    }
    QMenu* periodMenu = menu.addMenu(UiText::text(UiText::MenuPeriods));

    int graphEnd = 0;
    int sizeEnd = 0;
    if (!intraday) {
        const int graphTexts[] = {UiText::GraphCandle, UiText::GraphBamboo, UiText::GraphLine};
        for (int type = 0; type < 3; ++type)
            addDataAction(typeMenu, UiText::text(graphTexts[type]), type, true, type == getGraphType());
        addDataAction(sizeMenu, UiText::text(UiText::MenuZoomIn), 3);
        addDataAction(sizeMenu, UiText::text(UiText::MenuZoomOut), 4);
        graphEnd = 3;
        sizeEnd = 5;
    }
    // Without the flag the last period is left out. The later numbers build on periodEnd and move
    // with it.
    const int periods = (flags & TEVCLIENT_DataManager::FlagTenPeriods) ? ChartPeriod::Count : ChartPeriod::Count - 1;
    for (int type = 0; type < periods; ++type)
        addDataAction(periodMenu, UiText::periodLabel(type), sizeEnd + type, true, type == getTimeType());
    const int periodEnd = sizeEnd + periods;

    // An intraday chart has no grid entry, but its number stays reserved, so cross and price line
    // keep their places.
    if (!intraday)
        addDataAction(&menu, UiText::text(UiText::MenuGrid), periodEnd, true,
                      !m_settings.testBit(TEVCLIENT_ChartSettings::GridHidden));
    addDataAction(&menu, UiText::text(UiText::MenuCross), periodEnd + 1, true,
                  !m_settings.testBit(TEVCLIENT_ChartSettings::CrossHidden));
    addDataAction(&menu, UiText::text(UiText::MenuPriceLine), periodEnd + 2, true,
                  !m_settings.testBit(TEVCLIENT_ChartSettings::PriceLineHidden));

    const QList<TEVCLIENT_IndicantInterface*>& items = m_indicants->items();
    int listLength = 0;
    if (!intraday && !(flags & TEVCLIENT_DataManager::FlagNoIndicatorPane) && !items.isEmpty()) {
        QMenu* indicatorMenu = menu.addMenu(UiText::text(UiText::MenuIndicators));
        for (int i = 0; i < items.size(); ++i) {
            // Indicators with a parent get no entry, yet i still counts them. The gaps let the
            // dispatch turn a number straight back into a list index, and listLength takes the
            // whole list for the same reason.
            if (!items.at(i)->parent())
                addDataAction(indicatorMenu, items.at(i)->name(), periodEnd + 3 + i, true, indicantOn(items.at(i)));
        }
        listLength = items.size();
    }
    const int colorData = periodEnd + 3 + listLength;
    addDataAction(&menu, UiText::text(UiText::MenuColors), colorData);

    TEVCLIENT_IndicantInterface* underMouse = getIndicantFromPos(event->pos().x(), event->pos().y());
    QAction* settingsAction = nullptr;
    QAction* deleteAction = nullptr;
    int next = colorData + 1;
    // The indicator must already be selected, which takes a left press: mousePressEvent ignores
    // the other buttons.
    if (underMouse && underMouse->testFlag(TEVCLIENT_IndicantInterface::Selected)) {
        if (underMouse->topLevel()->testFlag(TEVCLIENT_IndicantInterface::HasSettings)
            || underMouse->testFlag(TEVCLIENT_IndicantInterface::HasSettings))
            settingsAction = addDataAction(&menu, UiText::text(UiText::MenuSettings), next++);
        deleteAction = new QAction(UiText::text(UiText::MenuRemoveIndicator), &menu);
        deleteAction->setData(next++);
        // The action inserted before is the menu's first one, so Remove stands at the top although
        // its number is among the last.
        menu.insertAction(menu.actions().value(0), deleteAction);
    }
    QAction* latestAction = nullptr;
    if (m_anchor)
        latestAction = addDataAction(&menu, UiText::text(UiText::MenuNewest), next++);

    menu.move(event->globalPos());
    if (!intraday)
        addContentMenu(menu);
    // The menu's grab, and a dialog one of its entries opens, told the
    // chart nothing of where the pointer went: it is read once when they
    // are done.
    const ChartPointer::ReadOnceAfter readPointer(m_pointer);
    // m_menuRunner, when set, takes the place of the blocking exec and has to return the chosen
    // action likewise, or null for a menu closed without a choice.
    QAction* chosen = m_menuRunner ? m_menuRunner(menu, event->globalPos()) : menu.exec(event->globalPos());
    if (!chosen)
        return;

    // The drawing tools' submenu carries no data of ours; the pool handles it.
    bool ok = false;
    const int k = chosen->data().toInt(&ok);
    if (!ok || chosen->menu())
        return;
    // These three are compared by pointer, because their numbers depend on which of them were
    // added. One that was not added is null and cannot equal chosen.
    if (chosen == settingsAction) {
        if (underMouse->topLevel()->showSettingDialog(this)) {
            serialize(true);
            // Colours chosen in the dialog are kept like the other settings.
            if (g_colorTable)
                g_colorTable->save();
            if (manager)
                manager->updateAllWidgets(true);
        }
    } else if (chosen == deleteAction) {
        // Remove goes through the same call as the indicator entries and switches off the
        // top-level indicator, even when the pointer is on one of its children.
        setIndicantVisible(underMouse->topLevel(), false);
        if (manager)
            manager->updateAllWidgets(true);
    } else if (chosen == latestAction) {
        resetAnchor();
        needUpdate(true);
    } else if (k < graphEnd) {
        setGraphType(GRAPH_TYPE(k));
    } else if (k < sizeEnd) {
        changeSize(k == 3 ? 1 : -1);
    } else if (k < periodEnd) {
        setTimeType(k - sizeEnd);
    } else if (k == periodEnd) {
        // A checkable action has already flipped its tick when it is returned, so isChecked() is
        // the new state asked for.
        showGrid(chosen->isChecked());
    } else if (k == periodEnd + 1) {
        showCross(chosen->isChecked());
    } else if (k == periodEnd + 2) {
        showCurPriceLine(chosen->isChecked());
    } else if (k < colorData) {
        // Undoes the numbering above: with periodEnd 14, number 19 is list entry 2.
        setIndicantVisible(items.value(k - (periodEnd + 3)), chosen->isChecked());
        needUpdate(true);
    } else if (k == colorData) {
        if (g_colorTable)
            g_colorTable->showDialog();
    }
}
