#include "SpecialWarnDialog.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"

SpecialWarnDialog::SpecialWarnDialog(QWidget* parent) : QDialog(parent), m_mainWindow(g_mainWindow)
{
    if (m_mainWindow)
        connect(this, &SpecialWarnDialog::signal_startwarn, m_mainWindow, &QOrvoClient_MainWindow::slot_startwarn);
}

SpecialWarnDialog::~SpecialWarnDialog() = default;
