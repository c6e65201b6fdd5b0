#pragma once

#include "AccountRecords.h"

#include <QWidget>

namespace Ui {
class QOrvoClient_BankrollWindow;
}

// The funds page of the user information dock: a read-only grid of the
// account's money (balance, available funds, full name, bank card, frozen
// amounts, risk rate, floating profit), recomputed from the client-wide
// state on every funds announcement of the main window. It is the only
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
    // Sets the cell's text, creating its item the first time only.
    void setCell(int row, int column, const QString& text);

    Ui::QOrvoClient_BankrollWindow* ui = nullptr;
};
