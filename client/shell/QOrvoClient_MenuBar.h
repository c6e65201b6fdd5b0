#pragma once

#include <QMenuBar>

class QAction;

// The main window's menu bar.
class QOrvoClient_MenuBar : public QMenuBar
{
    Q_OBJECT
public:
    explicit QOrvoClient_MenuBar(QWidget* parent = nullptr);

    QAction* loginAction() const { return m_loginAction; }

private:
    QAction* m_loginAction = nullptr;
};
