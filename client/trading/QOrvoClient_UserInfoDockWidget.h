#pragma once

#include <QDockWidget>

class QOrvoClient_BankrollWindow;
class QOrvoClient_HoldWindow;
class QOrvoClient_OrderWindow;
namespace Ui {
class QOrvoClient_UserInfoDockWidget;
}

// The dock "用户帐户信息" of the main window: the risk label on top and the
// open-orders, positions and funds pages below it. It only assembles those
// views and wires them to the main window; all content comes from them.
class QOrvoClient_UserInfoDockWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_UserInfoDockWidget(QWidget* parent = nullptr);
    ~QOrvoClient_UserInfoDockWidget() override;

    Ui::QOrvoClient_UserInfoDockWidget* form() const { return ui; }
    QOrvoClient_OrderWindow* orderWindow() const { return m_orderWindow; }
    QOrvoClient_HoldWindow* holdWindow() const { return m_holdWindow; }
    QOrvoClient_BankrollWindow* bankrollWindow() const { return m_bankrollWindow; }

private:
    Ui::QOrvoClient_UserInfoDockWidget* ui = nullptr;
    QOrvoClient_OrderWindow* m_orderWindow = nullptr;
    QOrvoClient_HoldWindow* m_holdWindow = nullptr;
    QOrvoClient_BankrollWindow* m_bankrollWindow = nullptr;
};
