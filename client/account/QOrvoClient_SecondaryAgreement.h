#pragma once

#include "QOrvoClient_BaseWidget.h"

class AccountTie;
class CentreWebQuery;
class JsonReply;
namespace Ui {
class QOrvoClient_SecondaryAgreement;
}

// Shows the value-added service's agreement and signs it with one request;
// the server's answer is shown over the main window and the window closes.
class QOrvoClient_SecondaryAgreement : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_SecondaryAgreement(QWidget* parent = nullptr);
    ~QOrvoClient_SecondaryAgreement() override;

private slots:
    void slot_pushButton();
    void slot_replyFinished(const JsonReply& answer);

private:
    void failed();

    Ui::QOrvoClient_SecondaryAgreement* ui;
    CentreWebQuery* m_query;
    AccountTie* m_account;
};
