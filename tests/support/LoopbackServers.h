#pragma once

// A test trade server and a test price server on 127.0.0.1 for one test, and
// the client's configuration naming them, so a main window built afterwards
// logs in to them. Header-only: the tests that use it link the test peers.
#include "TestConfigFiles.h"
#include "TestPriceServer.h"
#include "TestTradeServer.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Starts fresh servers in trade and price, then writes no saved user and a
// server list of one real server whose trade and price links go to them
// (its default entry to the trade server alone). False when either server
// did not start.
inline bool startLoopbackServers(std::unique_ptr<TestTradeServer>& trade, std::unique_ptr<TestPriceServer>& price)
{
    trade = std::make_unique<TestTradeServer>();
    price = std::make_unique<TestPriceServer>();
    if (!trade->start() || !price->start())
        return false;
    TestConfigFiles::writeUserFile(QByteArray());
    TestConfigFiles::writeServerConfig(TestConfigFiles::serverList(
        {{QStringLiteral("实盘服务器"), QStringLiteral("127.0.0.1"), trade->port(), QStringLiteral("127.0.0.1"),
          price->port()}},
        {QStringLiteral("默认"), QStringLiteral("127.0.0.1"), trade->port(), QString(), 0}));
    return true;
}
