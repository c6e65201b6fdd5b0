#pragma once

#include "QOrvoClient_LayoutHelperSamvoUi.h"

class QOrvoClient_UserInfoDockWidget;

// The SamvoUi layout with the open orders moved out of the user information
// dock into a listing dock of their own, beside it along the bottom.
class QOrvoClient_LayoutHelperTirex : public QOrvoClient_LayoutHelperSamvoUi
{
public:
    QOrvoClient_LayoutHelperTirex() = default;
    ~QOrvoClient_LayoutHelperTirex() = default;

    void arrangeWidgets(QOrvoClient_MainWindow* window) override;
    // Hides the user information dock when shown, shows it when hidden.
    void toggleUserInfo();

    QDockWidget* listingDock() const { return m_listingDock; }

private:
    QOrvoClient_UserInfoDockWidget* m_userInfoDock = nullptr;
    QDockWidget* m_listingDock = nullptr;
};
