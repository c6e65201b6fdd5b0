#pragma once

#include "QOrvoClient_BaseWidget.h"

#include <QString>

// The simulated-account application window, opened from the login window.
// It hands the account the web service assigns to the login window.
class QOrvoClient_SimulantApplyWindow : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_SimulantApplyWindow(QWidget* parent = nullptr);
    ~QOrvoClient_SimulantApplyWindow() override;

signals:
    // The assigned user name and password.
    void signal_simulate(QString userName, QString password);
};
