#pragma once

#include "QOrvoClient_BaseWidget.h"

#include <memory>

class AccountTie;
class CentreWebQuery;
class JsonReply;
namespace Ui {
class QOrvoClient_ChangePasswordWindow;
}

// Changes the logged-in user's password on the centre's web server: the
// login name with the dashed digests of the old and the new password in one
// request, the outcome in a message box. Closes itself once the change is done.
// It acts for the account it was opened for only. A change still awaited
// when the window goes is followed to its answer: the changed password is
// then adopted for that account (see adoptChangedPassword), and nothing shows.
class QOrvoClient_ChangePasswordWindow : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_ChangePasswordWindow(QWidget* parent = nullptr);
    ~QOrvoClient_ChangePasswordWindow() override;

private slots:
    void slot_cancel();
    void slot_changePassword();
    void slot_replyFinished(const JsonReply& answer);
    void slot_timeout();

private:
    // Re-enables the buttons; false when the window is gone after the box.
    bool tell(const QString& text);
    void setButtonsEnabled(bool enabled);

    // The user and the new password of the request in flight.
    struct Sent
    {
        QString loginName;
        QString password;
    };

    Ui::QOrvoClient_ChangePasswordWindow* ui;
    CentreWebQuery* m_query;
    AccountTie* m_account;
    std::shared_ptr<Sent> m_sent = std::make_shared<Sent>();
};
