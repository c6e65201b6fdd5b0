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
    // Lists the saved users and shows the active one, as the window opens.
    void fillUserComboBox();
    // Shows a saved user's password and choices in the fields; the password
    // then counts as not entered in this window.
    void showSavedFields(const tUserInfo& user);
    void showSavedPassword(const QString& password);
    void rebuildUserCompleter();
    void showBox(const QString& title, const QString& text);
    // Takes the saved users the file holds now when they differ from the
    // copy shown. A name or password entered in this window stays, and a
    // password filled from the copy shows the file's; where neither was
    // entered, the window shows the file's active user as a new one would.
    void followUserFile();
    // The saved-user file was written, here or by another program.
    void onUserFileWritten();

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
    // Whether the name or the password shown was entered in this window
    // (typed, chosen or assigned) rather than filled from the saved users.
    bool m_nameEntered = false;
    bool m_passwordEntered = false;
    bool m_fillingFields = false;
};
