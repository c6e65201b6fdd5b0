#pragma once

#include "QOrvoClient_BaseWidget.h"

class AccountTie;
class WindowBoxes;
class QLineEdit;
namespace Ui {
class QOrvoClient_SignupBank;
}

// The window "出入金申请": deposits and withdrawals through a bank, and
// signing or ending the bank agreement. Each action opens one gateway page
// with its check values in the user's web browser and closes the window.
// It acts for the account it was opened for only.
class QOrvoClient_SignupBank : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_SignupBank(QWidget* parent = nullptr);
    ~QOrvoClient_SignupBank() override;

private slots:
    void slot_pushButton();

private:
    // The amount field's amount with two decimals; empty, after telling the
    // user, when the field holds no amount.
    QString amountText(const QLineEdit* field);
    void refuse(QWidget* parent, const QString& title, const QString& text);
    // Opens the page in the user's web browser and closes the window (after
    // the box that tells of a desktop without a browser, if one shows).
    void openAndClose(const QUrl& url);

    Ui::QOrvoClient_SignupBank* ui;
    AccountTie* m_account;
    WindowBoxes* m_boxes;
};
