#pragma once

#include "Singleton.h"
#include "WarnClock.h"

#include <QDialog>
#include <QMap>
#include <QString>

class QOrvoClient_MainWindow;

// The price alarm dialog. At most one exists: it records itself as the
// instance while it lives. It hands the watched commodities (code to
// setting), the period in seconds and the on flag to the main window.
class SpecialWarnDialog : public QDialog, public Singleton<SpecialWarnDialog>
{
    Q_OBJECT
public:
    // Connects its signal to the main window's alarm (g_mainWindow).
    explicit SpecialWarnDialog(QWidget* parent = nullptr);
    ~SpecialWarnDialog() override;

signals:
    void signal_startwarn(QMap<QString, WarnClock> settings, int seconds, bool on);

private:
    QOrvoClient_MainWindow* m_mainWindow;
};
