#pragma once

#include "QOrvoClient_BaseWidget.h"

#include <QString>

class AccountTie;
class WindowBoxes;
class QTimer;
namespace Ui {
class QOrvoClient_ChangePositionPrice;
}

// The stop-loss price of one position (commodity and side). The new price
// must keep the commodity's smallest distance (its span) from the latest
// price, below it for a buy position and above it for a sell; 0 removes the
// stop-loss unchecked. Prices are compared at the commodity's decimals. The
// price goes to the main window, which sends the request; the result's text
// is shown, the account reloaded, and the window closes once its box is
// answered. Without an answer a notice comes every 20 s and frees the
// buttons. It closes when the account it was opened for is left, and sends
// nothing for another one.
class QOrvoClient_ChangePositionPrice : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    QOrvoClient_ChangePositionPrice(QString code, QString name, QString isBuyText, double lowePrice,
                                    QWidget* parent = nullptr);
    ~QOrvoClient_ChangePositionPrice() override;

    static constexpr int kAnswerTimeoutMs = 20000;

    // The answer timer (repeating while an answer is awaited).
    QTimer* m_timer = nullptr;
    // True from sending a price until its result arrives.
    bool m_waiting = false;

signals:
    void signal_loadUserInfo();
    void signal_changeLowePrice(int isBuy, QString code, double price);

public slots:
    void slot_changeResponse(int result);

private slots:
    void slot_changeLowePrice();
    void slot_timeout();

private:
    // Shows a refusal and frees "放弃", so the window can be left.
    void refuse(const QString& text);

    Ui::QOrvoClient_ChangePositionPrice* ui = nullptr;
    QString m_merpCode;
    QString m_merpName;
    QString m_isBuyText;
    int m_isBuy = 0;
    double m_lowePrice = 0.0;
    double m_span = 0.0;
    WindowBoxes* m_boxes = nullptr;
    AccountTie* m_account = nullptr;
};
