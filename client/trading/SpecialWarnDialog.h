#pragma once

#include "Singleton.h"
#include "WarnClock.h"

#include <QDialog>
#include <QMap>
#include <QString>

class QOrvoClient_MainWindow;
namespace Ui {
class SpecialWarnDialog;
}

// The price alarm dialog. At most one exists: it records itself as the
// instance while it lives. The user picks a commodity, types the allowed
// price move and the period in seconds and saves one setting per commodity;
// the warn button switches watching on and off and hands the saved settings
// (code to setting), the period and the on flag to the main window, which
// keeps the watch. Nothing is written to disk.
//
// Only whole periods of at least one second and non-negative moves are
// saved; anything else is refused with a line in the message label and the
// save button left enabled. Watching is not switched on before a setting is
// saved. While shown it keeps the keyboard from the charts.
class SpecialWarnDialog : public QDialog, public Singleton<SpecialWarnDialog>
{
    Q_OBJECT
public:
    // Connects its signal to the main window's alarm (g_mainWindow) and
    // lists every commodity of the commodity table in code order.
    explicit SpecialWarnDialog(QWidget* parent = nullptr);
    ~SpecialWarnDialog() override;

    static constexpr int kMinSeconds = 1;

signals:
    void signal_startwarn(QMap<QString, WarnClock> settings, int seconds, bool on);

private slots:
    void slot_save();
    void slot_merpChoose(QString name);
    void slot_warn();
    void slot_showPrice(double price, int count);

private:
    void showSaveButton(bool enabled);
    void showWarnState();
    void refuse(const QString& message, QWidget* field);

    Ui::SpecialWarnDialog* m_ui;
    QMap<QString, WarnClock> m_warnClocks;  // code to its saved setting
    int m_seconds = 0;
    bool m_isWarning = false;
    QOrvoClient_MainWindow* m_mainWindow;
    QString m_curMerpCode;
    QString m_stateText;  // what the message label shows of the watch
};
