/*
 * Gives tool windows their common flags, icon and lifetime, and places them over the main window.
 */
#include "QOrvoClient_BaseWidget.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"

#include <QIcon>

QOrvoClient_BaseWidget::QOrvoClient_BaseWidget(QWidget* parent)
    : QWidget(parent)
    , m_keyboardGetter(g_dataManager)
{
    setAutoFillBackground(true);
    // A top-level window even when it has a parent.
    setWindowFlags(Qt::Window);
    setWindowIcon(QIcon(QStringLiteral(":/images/logo.png")));
    // Closing deletes the object, so create it with new and don't rely on a plain pointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, true);
}

QOrvoClient_BaseWidget::~QOrvoClient_BaseWidget() = default;

void QOrvoClient_BaseWidget::showCentered()
{
    centerOverWidget(g_mainWindow, this);
    setVisible(true);
}
