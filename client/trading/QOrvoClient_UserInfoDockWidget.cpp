/*
 * Creates the three account pages inside the tab pages of the generated form, then connects the
 * main window's signals directly to those pages and to the risk label. After construction the dock
 * takes no part in that traffic, since no signal passes through a slot of its own.
 */
#include "QOrvoClient_UserInfoDockWidget.h"

#include "ClientGlobals.h"
#include "QOrvoClient_BankrollWindow.h"
#include "QOrvoClient_HoldWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_OrderWindow.h"
#include "QOrvoClient_RiskLabel.h"
#include "ui_QOrvoClient_UserInfoDockWidget.h"

#include <QVBoxLayout>

QOrvoClient_UserInfoDockWidget::QOrvoClient_UserInfoDockWidget(QWidget* parent)
    : QDockWidget(parent), ui(new Ui::QOrvoClient_UserInfoDockWidget)
{
    ui->setupUi(this);
    m_orderWindow = new QOrvoClient_OrderWindow(ui->m_orderTabWidget);
    ui->verticalLayout_2->addWidget(m_orderWindow);
    m_holdWindow = new QOrvoClient_HoldWindow(ui->m_positionTabWidget);
    ui->verticalLayout_4->addWidget(m_holdWindow);
    m_bankrollWindow = new QOrvoClient_BankrollWindow(ui->m_bankRollTabWidget);
    ui->verticalLayout_3->addWidget(m_bankrollWindow);

    // Without a main window the pages are still built, but nothing refreshes or clears them from
    // here.
    if (g_mainWindow) {
        using Main = QOrvoClient_MainWindow;
        connect(g_mainWindow, &Main::signal_positionListChange, ui->lab_risk,
                &QOrvoClient_RiskLabel::slot_ChangeRiskLabel);
        connect(g_mainWindow, &Main::signal_updatePositionList, ui->lab_risk,
                &QOrvoClient_RiskLabel::slot_ChangeRiskLabel);
        connect(g_mainWindow, &Main::signal_Relogin, m_orderWindow, &QOrvoClient_OrderWindow::slot_clearTableWidget);
        connect(g_mainWindow, &Main::signal_Relogin, m_holdWindow, &QOrvoClient_HoldWindow::slot_clearTableWidget);
        // The funds are zeroed before a new login: the risk line clears with them.
        connect(g_mainWindow, &Main::signal_Relogin, ui->lab_risk, &QOrvoClient_RiskLabel::slot_clearRiskLabel);
    }
}

QOrvoClient_UserInfoDockWidget::~QOrvoClient_UserInfoDockWidget()
{
    // Frees only the form's pointer struct. The widgets, pages included, are children below the
    // dock and go with it.
    delete ui;
}
