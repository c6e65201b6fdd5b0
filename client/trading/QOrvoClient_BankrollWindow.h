#pragma once

#include "AccountRecords.h"

#include <QWidget>

struct AccountFigures;
class OncePerPass;
class WhileShown;
namespace Ui {
class QOrvoClient_BankrollWindow;
}

// The funds page of the user information dock: a read-only grid of the
// account's money (balance, available funds, full name, bank card, frozen
// amounts, risk rate, floating profit), recomputed from the client-wide
// state once per event-loop pass in which the main window announced the
// funds, however many times it did. It is the only writer of
// g_availableFunds, which bounds the largest order offered, and sets it at
// every such pass; its texts are written only while it is shown, and when
// it shows again. Both buttons ask the main window to reload the user
// information.
class QOrvoClient_BankrollWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_BankrollWindow(QWidget* parent = nullptr);
    ~QOrvoClient_BankrollWindow() override;

public slots:
    void slot_bankRollChange(BankRoll& roll);

private:
    // The figures of the newest balance: g_availableFunds always, the texts
    // while the page is shown.
    void showFigures();
    void writeTexts(const AccountFigures& f);
    // Sets the cell's text, creating its item the first time only.
    void setCell(int row, int column, const QString& text);

    Ui::QOrvoClient_BankrollWindow* ui = nullptr;
    OncePerPass* m_refresh = nullptr;
    // The balance of the newest announcement.
    double m_balance = 0.0;
    // Holds the texts back while the page is hidden.
    WhileShown* m_whileShown = nullptr;
    // What the texts were last written from (none yet: m_written false).
    double m_writtenFigures[8] = {};
    QString m_writtenName;
    QString m_writtenCard;
    bool m_written = false;
};
