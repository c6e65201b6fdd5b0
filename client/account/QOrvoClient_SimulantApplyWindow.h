#pragma once

#include "QOrvoClient_BaseWidget.h"

#include <QString>

class CentreWebQuery;
class JsonReply;
namespace Ui {
class QOrvoClient_SimulantApplyWindow;
}

// The simulated-account application window, opened from the login window:
// the applicant's personal data goes to the real-account web server in one
// request, and the account the server opens is shown and handed to the
// login window.
class QOrvoClient_SimulantApplyWindow : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_SimulantApplyWindow(QWidget* parent = nullptr);
    ~QOrvoClient_SimulantApplyWindow() override;

    // Moves the window to the middle of the screen that holds it.
    void centerOnScreen();

signals:
    // The assigned user name and password.
    void signal_simulate(QString userName, QString password);

private slots:
    void slot_cancelApply();
    void slot_startApply();
    void slot_replyFinished(const JsonReply& answer);
    void slot_timeout();

private:
    // False when the window is gone after the box.
    bool tell(const QString& text);

    Ui::QOrvoClient_SimulantApplyWindow* ui;
    CentreWebQuery* m_query;
};
