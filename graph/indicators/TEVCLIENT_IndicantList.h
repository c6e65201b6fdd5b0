#pragma once

#include "TevClientGraph_global.h"

#include <QList>

class TEVCLIENT_GraphWidget;
class TEVCLIENT_IndicantInterface;

// A chart's registry of indicators: every top-level indicator followed by
// its series, depth first, in registration order. It owns every registered
// object and deletes each once.
class TEVCLIENT_EXPORT TEVCLIENT_IndicantList
{
public:
    explicit TEVCLIENT_IndicantList(TEVCLIENT_GraphWidget* chart);
    ~TEVCLIENT_IndicantList();

    TEVCLIENT_IndicantList(const TEVCLIENT_IndicantList&) = delete;
    TEVCLIENT_IndicantList& operator=(const TEVCLIENT_IndicantList&) = delete;

    // Appends the item and, for a container, its series; series with their
    // own colour enter the colour table (a known name keeps its colours).
    void registerIndicant(TEVCLIENT_IndicantInterface* item);
    // The visible top-level sub-chart indicator; with `showOne` and none
    // visible, the chart's remembered one or else the first, made visible.
    TEVCLIENT_IndicantInterface* getSubChartIndicant(bool showOne);
    // The first selected item that is shown, or null.
    TEVCLIENT_IndicantInterface* getSelectedIndicant() const;

    const QList<TEVCLIENT_IndicantInterface*>& items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }
    TEVCLIENT_GraphWidget* chart() const { return m_chart; }

private:
    QList<TEVCLIENT_IndicantInterface*> m_items;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
};
