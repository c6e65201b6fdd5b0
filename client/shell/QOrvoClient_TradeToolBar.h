#pragma once

#include <QToolBar>

// The tool bar of account commands: announcements, the centre's history
// pages in the outside browser, the bank and password windows, and the
// user information widgets. Each action carries its command number as its
// data. Every command is ignored while the account state is 2.
class QOrvoClient_TradeToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit QOrvoClient_TradeToolBar(QWidget* parent);

private slots:
    void slot_triggered();
    void slot_systemAffiche();

private:
    void createActions();
    void runCommand(int command);
};
