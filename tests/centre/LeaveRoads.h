#pragma once

// The roads away from demo's logged-in session that the end-to-end
// tests drive against the simulated centre, in-process. Header-only, for
// test programs linking the centre and the client library.
#include "CentrePages.h"
#include "ClientTestHome.h"
#include "DigestForms.h"
#include "KQ_LongLinkInterface.h"
#include "LinkTestSupport.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_MenuBar.h"
#include "QOrvoClient_TradeInterface.h"
#include "SimulatedCentre.h"
#include "TestGraphServer.h"
#include "TestHttpServer.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

enum class Road { Menu, DropAndRefusedReLogin, MenuThenAnotherRefused, CentreGoneAndBack, AskedAgainAndRefused };
Q_DECLARE_METATYPE(Road)

// Starts the centre the roads are taken against: on free ports, its server
// list written, its prices still; the client's links try again quickly.
inline bool startRoadCentre(SimulatedCentre& centre)
{
    KQ_LongLinkInterface::setReconnectPolicy(clientReconnectPolicy(100));
    SimulatedCentre::Ports ports;
    ports.web = 0;
    if (!centre.start(ports) || !centre.writeServerList())
        return false;
    centre.setQuoteInterval(0);
    return true;
}

// Sends the centre's web pages and requests to web, which logs them and
// answers each with a plain page.
inline bool logPagesAt(TestHttpServer& web)
{
    if (!web.start())
        return false;
    web.setReply("200 OK", "<html><body>page</body></html>");
    CentrePages::overrideServer(QStringLiteral("127.0.0.1"), web.port());
    return true;
}

// Ends what the road tests set up: the main window, any login window left
// and the client's home folder.
inline void endRoadClient(QOrvoClient_MainWindow* main, ClientTestHome& home)
{
    CentrePages::overrideServer(QString(), 0);
    qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
    delete main;
    home.tearDown();
}

// Every road with the name of its row.
inline QList<QPair<const char*, Road>> leaveRoads()
{
    return {{"menu login", Road::Menu},
            {"drop, refused re-login", Road::DropAndRefusedReLogin},
            {"menu login, another account refused", Road::MenuThenAnotherRefused},
            {"centre gone and back, re-login refused", Road::CentreGoneAndBack},
            {"asked to log in again, refused", Road::AskedAgainAndRefused}};
}

// A "road" column with a row per road.
inline void addRoadRows()
{
    QTest::addColumn<Road>("road");
    for (const auto& road : leaveRoads())
        QTest::newRow(road.first) << road.second;
}

// demo's password on the roads whose re-login is refused, as typed.
inline QString roadPlainPassword()
{
    return QStringLiteral("changed");
}

// The same in the digest form the centre keeps.
inline QString roadPassword()
{
    return md5HexDashed(roadPlainPassword());
}

// demo's password as it was before a road, for the next one.
inline void restoreRoadPassword(SimulatedCentre& centre)
{
    centre.book().changePassword(QStringLiteral("demo"), roadPassword(), md5HexDashed(QStringLiteral("123456")));
    centre.tradeServer()->setAccepting(true);
}

// Leaves demo's session by the road and returns once the login window
// shows. The boxes of the road (a refused login's reason) are answered by
// answerer, which the caller sets up as the account is left. Check
// QTest::currentTestFailed() after it.
inline void leaveBy(Road road, SimulatedCentre& centre, QOrvoClient_MainWindow* main,
                    const std::unique_ptr<ModalAnswerer>& answerer)
{
    switch (road) {
    case Road::Menu:
    case Road::MenuThenAnotherRefused:
        main->m_menuBar->loginAction()->trigger();
        break;
    case Road::DropAndRefusedReLogin:
        centre.book().changePassword(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")), roadPassword());
        centre.tradeServer()->dropClients();
        break;
    case Road::AskedAgainAndRefused:
        // The centre asks for a new login on the open link and refuses it.
        centre.book().changePassword(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")), roadPassword());
        centre.tradeServer()->send(TestTradeServer::reply(QStringLiteral("user_state"), QStringLiteral("{}")));
        break;
    case Road::CentreGoneAndBack: {
        QSignalSpy attempts(main->m_tradeInterface, SIGNAL(signal_Reconnect()));
        centre.tradeServer()->setAccepting(false);
        centre.tradeServer()->dropClients();
        centre.priceServer()->dropClients();
        centre.graphServer()->dropClients();
        // Away until the client has tried in vain at least once.
        QTRY_VERIFY_WITH_TIMEOUT(attempts.count() >= 2, 10000);
        centre.book().changePassword(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")), roadPassword());
        QVERIFY(centre.tradeServer()->setAccepting(true));
        break;
    }
    }
    QTRY_COMPARE_WITH_TIMEOUT(liveWidgets<QOrvoClient_LoginWindow>().size(), 1, 10000);
    if (road == Road::MenuThenAnotherRefused) {
        QPointer<QOrvoClient_LoginWindow> first = liveWidgets<QOrvoClient_LoginWindow>().first();
        QVERIFY(submitLogin(QStringLiteral("trader"), QStringLiteral("wrong")));
        QTRY_VERIFY(answerer && answerer->texts().contains(QStringLiteral("密码错误")));
        QTRY_VERIFY(first.isNull() && liveWidgets<QOrvoClient_LoginWindow>().size() == 1);
    }
}
