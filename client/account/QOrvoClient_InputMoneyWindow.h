#pragma once

#include <QWidget>

class AccountTie;
class QValidator;
namespace Ui {
class QOrvoClient_InputMoneyWindow;
}

// Asks for an amount to deposit through one bank's online payment, has the
// user confirm it, and opens the payment page in the browser program.
class QOrvoClient_InputMoneyWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_InputMoneyWindow(QWidget* parent = nullptr);
    ~QOrvoClient_InputMoneyWindow() override;

private slots:
    void slot_inputMoney();

private:
    Ui::QOrvoClient_InputMoneyWindow* ui;
    QValidator* m_validator;
    AccountTie* m_account;
};
