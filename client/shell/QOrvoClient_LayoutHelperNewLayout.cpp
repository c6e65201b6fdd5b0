/*
 * Creates one view in place of the standard widgets, and arranging it hands it to the window as
 * central widget.
 */
#include "QOrvoClient_LayoutHelperNewLayout.h"

#include "QOrvoCLient_NewLayout.h"
#include "QOrvoClient_MainWindow.h"

void QOrvoClient_LayoutHelperNewLayout::createWidgets(QOrvoClient_MainWindow* window)
{
    m_widgets.insert(kNewLayout, new QOrvoCLient_NewLayout(window));
}

void QOrvoClient_LayoutHelperNewLayout::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    window->setCentralWidget(widget(kNewLayout));
}
