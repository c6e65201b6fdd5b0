#pragma once

#include "QOrvoClient_BaseWidget.h"
#include "SavedUserFile.h"
#include "ServerConfigFile.h"

#include <QList>
#include <QString>

class QCloseEvent;
class QShowEvent;
class QCompleter;
namespace Ui {
class QOrvoClient_LoginWindow;
}

// The login window: the user picks a server, names a user, types the password
// and starts the login, which the main window carries on. Closing it ends the program.
class QOrvoClient_LoginWindow : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_LoginWindow(QWidget* parent = nullptr);
    ~QOrvoClient_LoginWindow() override;

    // Keeps the message and shows it in a modal box "登录" over the main window.
    void showMessage(QString message);

    // Reads the server list; false after an error box.
    bool loadServerConfig();
    // Writes the current server back into the top-level entry of the server list.
    void saveCurrentServer();
    // Reads the saved users; false when there are none to read.
    bool loadUserFile();
    // Saves the user of the login being started into the file as it is now;
    // false when the login must not go on.
    bool saveUserFile();

    const QString& message() const { return m_message; }
    const QList<tServerInfo>& serverList() const { return m_serverList; }
    const tServerInfo& currentServer() const { return m_currentServer; }
    int currentServerIndex() const { return m_currentServerIndex; }
    const QList<tUserInfo>& userList() const { return m_userList; }
    const tUserInfo& activeUser() const { return m_activeUser; }
    int currentUserIndex() const { return m_currentUserIndex; }

public slots:
    void slot_simulate(QString userName, QString password);

private slots:
    void slot_setCurrentServerInfo(int index);
    void slot_setCurrentUserInfo(int index);
    void slot_setAutoLogin(bool checked);
    void slot_changeLoginUser(QString text);
    void slot_startLogin();
    void slot_applySimular();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Shows what the saved-user file holds when the window shows.
    void showEvent(QShowEvent* event) override;
    // Keeps the window centred over the main window as the main window
    // takes its final place (a window manager maximises it after the start).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillServerComboBox();
    void fillUserComboBox();
    void rebuildUserCompleter();
    void showBox(const QString& title, const QString& text);
    // Takes the saved users the file holds now when they differ from the
    // copy shown; a name or password the user typed stays.
    void followUserFile();

    Ui::QOrvoClient_LoginWindow* m_ui = nullptr;
    QCompleter* m_completer = nullptr;
    QString m_message;
    QList<tServerInfo> m_serverList;
    tServerInfo m_currentServer;
    int m_currentServerIndex = 0;
    QList<tUserInfo> m_userList;
    tUserInfo m_activeUser;
    int m_currentUserIndex = 0;
    bool m_writingUserFile = false;
};
