/*
 * Runs the inherited arrangement first, then moves the risk label and the order window from the
 * user information dock into a new dock and places both docks again. Without a user information
 * dock it stops after the inherited part.
 */
#include "QOrvoClient_LayoutHelperTirex.h"

#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_OrderWindow.h"
#include "QOrvoClient_RiskLabel.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "ui_QOrvoClient_UserInfoDockWidget.h"

#include <QVBoxLayout>

void QOrvoClient_LayoutHelperTirex::arrangeWidgets(QOrvoClient_MainWindow* window)
{
    QOrvoClient_LayoutHelperSamvoUi::arrangeWidgets(window);

    m_userInfoDock = qobject_cast<QOrvoClient_UserInfoDockWidget*>(widget(kUserInfoDock));
    if (!m_userInfoDock)
        return;
    m_listingDock = new QDockWidget(window);
    window->m_userInfoWidgets.append(m_listingDock);
    // The inherited step has already set these features, so the new dock can be closed too.
    m_listingDock->setFeatures(m_userInfoDock->features());

    // The risk label over the open orders, both taken from the user
    // information dock, whose open-orders tab goes.
    auto* contents = new QWidget(m_listingDock);
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(9, 0, 9, 0);
    column->setSpacing(0);
    m_listingDock->setWidget(contents);
    Ui::QOrvoClient_UserInfoDockWidget* form = m_userInfoDock->form();
    // Adding the label here takes it out of its old parent.
    column->addWidget(form->lab_risk);
    m_listingDock->setWindowTitle(QStringLiteral("挂牌信息"));
    column->addWidget(m_userInfoDock->orderWindow());
    // Index 0 must be the open-orders tab; removeTab takes the page out without deleting it.
    form->tabWidget->removeTab(0);

    window->addDockWidget(Qt::BottomDockWidgetArea, m_listingDock, Qt::Vertical);
    // Already placed by the inherited step, the dock is added again so that it follows the listing
    // dock.
    window->addDockWidget(Qt::BottomDockWidgetArea, m_userInfoDock, Qt::Vertical);
}

void QOrvoClient_LayoutHelperTirex::toggleUserInfo()
{
    if (m_userInfoDock)
        m_userInfoDock->setVisible(!m_userInfoDock->isVisible());
}
