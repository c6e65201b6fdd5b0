#pragma once

// Drives the client's login window as a user does: waits for it to show,
// types the user and the password and clicks login. Header-only, as only
// test programs that link the client library use it.
#include "LiveWidgets.h"
#include "QOrvoClient_LoginWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QtTest>

// True while exactly one login window exists and it shows.
inline bool oneLoginWindowShown()
{
    const QList<QOrvoClient_LoginWindow*> windows = liveWidgets<QOrvoClient_LoginWindow>();
    return windows.size() == 1 && windows.first()->isVisible();
}

// The one login window once it shows, or null when none showed in time.
inline QOrvoClient_LoginWindow* shownLoginWindow(int timeoutMs = 10000)
{
    if (!QTest::qWaitFor(oneLoginWindowShown, timeoutMs))
        return nullptr;
    return liveWidgets<QOrvoClient_LoginWindow>().first();
}

// Types the user and password into the login window once it shows and
// clicks login; false when no login window showed.
inline bool submitLogin(const QString& user, const QString& password, int timeoutMs = 10000)
{
    QOrvoClient_LoginWindow* login = shownLoginWindow(timeoutMs);
    if (!login)
        return false;
    login->findChild<QComboBox*>(QStringLiteral("m_userNameComboBox"))->setEditText(user);
    login->findChild<QLineEdit*>(QStringLiteral("m_passwordLineEdit"))->setText(password);
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("m_loginPushButton")), Qt::LeftButton);
    return true;
}

// Submits the login, then waits until no login window is left (the client
// took the login and closed it).
inline bool logIn(const QString& user, const QString& password, int timeoutMs = 10000)
{
    return submitLogin(user, password, timeoutMs)
        && QTest::qWaitFor([] { return liveWidgets<QOrvoClient_LoginWindow>().isEmpty(); }, timeoutMs);
}
