#include "QOrvoClient_LayoutHelper.h"

#include "ClientGlobals.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"

void QOrvoClient_LayoutHelper::createWidgets(QOrvoClient_MainWindow* window)
{
    auto* area = new QOrvoClient_GraphMdiArea(window);
    g_graphMdiArea = area;
    m_widgets.insert(kGraphMdiArea, area);
}
