#pragma once

#include <QMenuBar>

class QAction;
class QMenu;
class QSignalMapper;

// The main window's menu bar: one menu "文件(&F)" whose one entry "登录"
// takes the client back to the login window.
class QOrvoClient_MenuBar : public QMenuBar
{
    Q_OBJECT
public:
    explicit QOrvoClient_MenuBar(QWidget* parent = nullptr);

    QAction* loginAction() const { return m_loginAction; }

private slots:
    // Refills the window menu with the price graph pages of the chart area;
    // nothing happens while there is no window menu.
    void slot_updateWindowMenu();
    // Raises the centre's web page in the chart area.
    void slot_info();
    void slot_briefing();
    void slot_holdInfo();

private:
    QAction* m_loginAction = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_windowMenu = nullptr;  // created by no one; guarded at every use
    QSignalMapper* m_windowMapper = nullptr;
    QAction* m_infoAction = nullptr;
    QAction* m_briefingAction = nullptr;
    QAction* m_holdInfoAction = nullptr;
};
