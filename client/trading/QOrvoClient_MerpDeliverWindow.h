#pragma once

#include "QOrvoClient_BaseWidget.h"

#include <QString>

class AccountTie;
class WindowBoxes;
class QTimer;
namespace Ui {
class QOrvoClient_MerpDeliverWindow;
}

// The application for physical delivery of lots of one position. The
// quantity box takes 0 to 99 and starts at the lots held (at most 99); a
// quantity beyond the lots held is answered with a box and the lots held
// are put back. A quantity of 0 is refused before anything is asked; after
// a last confirmation the application goes to the main window, which sends
// the request. The result's text is shown; success reloads the account and
// closes the window once its box is answered, a refusal leaves it open for
// another try. Without an answer a notice comes every 20 s and frees the
// button, until a result arrives. It closes when the account it was opened
// for is left, and sends nothing for another one.
class QOrvoClient_MerpDeliverWindow : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    QOrvoClient_MerpDeliverWindow(QString code, QString isBuyText, int number, QWidget* parent = nullptr);
    ~QOrvoClient_MerpDeliverWindow() override;

    static constexpr int kAnswerTimeoutMs = 20000;

    // The answer timer, repeating while an answer is awaited.
    QTimer* m_timer = nullptr;
    // True from sending an application until its result arrives.
    bool m_waiting = false;

signals:
    void signal_deliver(QString code, int isBuy, int number);
    void signal_reloadUserInfo();

public slots:
    void slot_merpDeliverResponse(int result);

private slots:
    void slot_numberChange(int value);
    void slot_startDelive();
    void slot_timeout();

private:
    void send();

    Ui::QOrvoClient_MerpDeliverWindow* ui = nullptr;
    QString m_merpCode;
    QString m_isBuyText;
    int m_maxNumber = 0;
    WindowBoxes* m_boxes = nullptr;
    AccountTie* m_account = nullptr;
};
