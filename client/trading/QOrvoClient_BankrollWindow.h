#pragma once

#include "AccountRecords.h"

#include <QWidget>

class OncePerPass;
namespace Ui {
class QOrvoClient_BankrollWindow;
}

// The funds page of the user information dock: a read-only grid of the
// account's money (balance, available funds, full name, bank card, frozen
// amounts, risk rate, floating profit), recomputed from the client-wide
// state once per event-loop pass in which the main window announced the
// funds, however many times it did. It is the only
// writer of g_availableFunds, which bounds the largest order offered. Both
// buttons ask the main window to reload the user information.
class QOrvoClient_BankrollWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_BankrollWindow(QWidget* parent = nullptr);
    ~QOrvoClient_BankrollWindow() override;

public slots:
    void slot_bankRollChange(BankRoll& roll);

private:
    void showFigures();
    // Sets the cell's text, creating its item the first time only.
    void setCell(int row, int column, const QString& text);

    Ui::QOrvoClient_BankrollWindow* ui = nullptr;
    OncePerPass* m_refresh = nullptr;
    // The balance of the newest announcement.
    double m_balance = 0.0;
};
