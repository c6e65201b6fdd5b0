/*
 * Creates the chart's indicators and keeps them in one flat list that owns them. Registration puts
 * a container before its series and marks each item as Registered, which moves the duty to delete
 * the series from the container to this list. The lookups scan in list order, so the first match
 * wins.
 */
#include "TEVCLIENT_IndicantList.h"

#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_IDCASI.h"
#include "TEVCLIENT_IDCBands.h"
#include "TEVCLIENT_IDCMacdDma.h"
#include "TEVCLIENT_IDCMovingAverages.h"
#include "TEVCLIENT_IDCOscillators.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantInterface.h"

TEVCLIENT_IndicantList::TEVCLIENT_IndicantList(TEVCLIENT_GraphWidget* chart)
    : m_chart(chart)
{
    // Registry order is also the order of the chart's indicator menu.
    registerIndicant(new TEVCLIENT_IDCRsiContainer);
    registerIndicant(new TEVCLIENT_IDCMAContainer);
    registerIndicant(new TEVCLIENT_IDCBBI);
    registerIndicant(new TEVCLIENT_IDCPBXContainer);
    registerIndicant(new TEVCLIENT_IDCBOLLContainer);
    registerIndicant(new TEVCLIENT_IDCDKXContainer);
    registerIndicant(new TEVCLIENT_IDCMACDContainer);
    registerIndicant(new TEVCLIENT_IDCDMAContainer);
    registerIndicant(new TEVCLIENT_IDCASI);
    registerIndicant(new TEVCLIENT_IDCCCI);
    registerIndicant(new TEVCLIENT_IDCROCContainer);
    registerIndicant(new TEVCLIENT_IDCMMVContainer);
}

TEVCLIENT_IndicantList::~TEVCLIENT_IndicantList()
{
    // Containers are deleted before their series. Their Registered flag stops them from deleting
    // the series too, which would free each one twice.
    qDeleteAll(m_items);
}

void TEVCLIENT_IndicantList::registerIndicant(TEVCLIENT_IndicantInterface* item)
{
    // A second entry of the same object would be deleted twice by the destructor.
    if (!item || m_items.contains(item))
        return;
    m_items.append(item);
    if (item->testFlag(TEVCLIENT_IndicantInterface::Container)) {
        // Only series already added are picked up, so a container has to be complete before it is
        // registered. One added later would be owned neither by this list nor by the container.
        for (TEVCLIENT_IndicantInterface* child : item->children())
            registerIndicant(child);
    }
    if (item->testFlag(TEVCLIENT_IndicantInterface::OwnColor) && g_colorTable)
        g_colorTable->addDefaultColor(item->name(), item->defaultColor());
    item->setFlag(TEVCLIENT_IndicantInterface::Registered, true);
}

TEVCLIENT_IndicantInterface* TEVCLIENT_IndicantList::getSubChartIndicant(bool showOne)
{
    TEVCLIENT_IndicantInterface* first = nullptr;
    // Series are skipped through their parent. The first hidden candidate is kept as a fallback
    // while the search for a visible one goes on.
    for (TEVCLIENT_IndicantInterface* item : qAsConst(m_items)) {
        if (item->parent() || !item->testFlag(TEVCLIENT_IndicantInterface::SubChart))
            continue;
        if (item->isVisible())
            return item;
        if (!first)
            first = item;
    }
    if (!showOne)
        return nullptr;
    TEVCLIENT_IndicantInterface* candidate = m_chart ? m_chart->rememberedSubChartIndicant() : nullptr;
    // The list compares addresses only, so a remembered pointer that is not registered here is
    // dropped without being dereferenced.
    if (!candidate || !m_items.contains(candidate))
        candidate = first;
    if (candidate)
        candidate->setVisible(true);
    return candidate;
}

TEVCLIENT_IndicantInterface* TEVCLIENT_IndicantList::getSelectedIndicant() const
{
    for (TEVCLIENT_IndicantInterface* item : m_items) {
        // The Selected bit can remain on an item that was hidden, or whose container was, hence
        // the second test.
        if (item->testFlag(TEVCLIENT_IndicantInterface::Selected) && item->isShown())
            return item;
    }
    return nullptr;
}
