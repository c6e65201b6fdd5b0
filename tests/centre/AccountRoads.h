#pragma once

// The roads away from the account logged in (demo), against the simulated
// centre, each ending with one login window up. Header-only, for the
// end-to-end tests of what a leave ends and what it keeps.
#include "DigestForms.h"
#include "KQ_LongLinkInterface.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MenuBar.h"
#include "QOrvoClient_TradeInterface.h"
#include "SimulatedCentre.h"
#include "TestGraphServer.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QAction>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

enum class Road { Menu, DropAndRefusedReLogin, MenuThenAnotherRefused, CentreGoneAndBack };
Q_DECLARE_METATYPE(Road)

namespace AccountRoads {
// The password the drop roads give demo at the centre, so its re-login is refused.
inline QString changedPassword()
{
    return QStringLiteral("changed");
}

// The column "road" with a row for each road.
inline void addRoadRows()
{
    QTest::addColumn<Road>("road");
    QTest::newRow("menu login") << Road::Menu;
    QTest::newRow("drop, refused re-login") << Road::DropAndRefusedReLogin;
    QTest::newRow("menu login, another account refused") << Road::MenuThenAnotherRefused;
    QTest::newRow("centre gone and back, re-login refused") << Road::CentreGoneAndBack;
}

// Takes the road; the boxes it shows (a refused login's reason) are for the
// caller to answer, refusedTold says when the refusal of the other account
// was answered. Fails the test when no single login window is left up.
inline void take(Road road, SimulatedCentre& centre, QOrvoClient_MainWindow* main,
                 const std::function<bool()>& refusedTold)
{
    const QString changed = md5HexDashed(changedPassword());
    const QString first = md5HexDashed(QStringLiteral("123456"));
    switch (road) {
    case Road::Menu:
    case Road::MenuThenAnotherRefused:
        main->m_menuBar->loginAction()->trigger();
        break;
    case Road::DropAndRefusedReLogin:
        centre.book().changePassword(QStringLiteral("demo"), first, changed);
        centre.tradeServer()->dropClients();
        break;
    case Road::CentreGoneAndBack: {
        QSignalSpy attempts(main->m_tradeInterface, SIGNAL(signal_Reconnect()));
        centre.tradeServer()->setAccepting(false);
        centre.tradeServer()->dropClients();
        centre.priceServer()->dropClients();
        centre.graphServer()->dropClients();
        // Away until the client has tried in vain at least once.
        QTRY_VERIFY_WITH_TIMEOUT(attempts.count() >= 2, 10000);
        centre.book().changePassword(QStringLiteral("demo"), first, changed);
        QVERIFY(centre.tradeServer()->setAccepting(true));
        break;
    }
    }
    QTRY_COMPARE_WITH_TIMEOUT(liveWidgets<QOrvoClient_LoginWindow>().size(), 1, 10000);
    if (road == Road::MenuThenAnotherRefused) {
        QPointer<QOrvoClient_LoginWindow> firstWindow = liveWidgets<QOrvoClient_LoginWindow>().first();
        QVERIFY(submitLogin(QStringLiteral("trader"), QStringLiteral("wrong")));
        QTRY_VERIFY(refusedTold());
        QTRY_VERIFY(firstWindow.isNull() && liveWidgets<QOrvoClient_LoginWindow>().size() == 1);
    }
}
}
