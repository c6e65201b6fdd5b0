#pragma once

// What the trading window tests share: the real main window with its trade
// link connected to the test trade server, fixture commodities and quotes,
// and helpers that answer the windows' boxes and read the requests sent.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LiveWidgets.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_LoginWindow.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeInterface.h"
#include "QOrvoClient_UserInfoDockWidget.h"
#include "TestConfigFiles.h"
#include "TestTradeServer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

namespace TradingFixture {

constexpr int kUser = 1001;

inline tMerpInfo commodity(const QString& code, const QString& name, double step, int amount = 1, double span = 0.0)
{
    tMerpInfo m;
    m.mpcode = code;
    m.mpname = name;
    m.mppicstep = step;
    m.mpamount = amount;
    m.mpmart = 1;
    m.mpxchange = 1.0;
    m.span = span;
    return m;
}

inline void setQuote(const QString& code, float last)
{
    auto quote = QSharedPointer<tPriceData>::create();
    quote->code = code;
    quote->lastPrice = last;
    quote->bidPrice1 = last;
    quote->askPrice1 = last;
    g_priceMap.insert(code, quote);
}

// The visible message boxes of the program.
inline QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QMessageBox* box : liveWidgets<QMessageBox>()) {
        if (box->isVisible())
            boxes << box;
    }
    return boxes;
}

// Waits for exactly one open box, returns "title/text" and presses the button.
inline QString answerBox(QMessageBox::StandardButton button = QMessageBox::Ok)
{
    if (!QTest::qWaitFor([] { return openBoxes().size() == 1; }))
        return QStringLiteral("<%1 boxes>").arg(openBoxes().size());
    QMessageBox* box = openBoxes().first();
    const QString text = box->windowTitle() + QLatin1Char('/') + box->text();
    QAbstractButton* pressed = box->button(button);
    if (!pressed)
        return QStringLiteral("<no such button> ") + text;
    pressed->click();
    return text;
}

// The main window, logged in as kUser on a link to the test trade server.
class Hub
{
public:
    bool start()
    {
        if (!m_home.setUp())
            return false;
        TestConfigFiles::writeLocalServerList();
        main = new QOrvoClient_MainWindow(nullptr);
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!QTest::qWaitFor([] { return liveWidgets<QOrvoClient_LoginWindow>().size() == 1; }))
            return false;
        qDeleteAll(liveWidgets<QOrvoClient_LoginWindow>());
        if (!server.start())
            return false;
        m_link = new QOrvoClient_TradeInterface(nullptr);
        m_link->startWithLogin(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("demo"),
                               QStringLiteral("123456"));
        main->m_tradeInterface = m_link;
        main->m_userId = kUser;
        main->m_loginName = QStringLiteral("demo");
        // One market of type 0, where the account sums count positions.
        main->m_martMap.insert(1, tMartInfo{1, QStringLiteral("市场"), 0});
        return QTest::qWaitFor([this] { return server.received().size() == 1; });
    }

    // The main window's user-information dock (the risk line, the funds grid).
    QOrvoClient_UserInfoDockWidget* userInfoDock() const
    {
        return qobject_cast<QOrvoClient_UserInfoDockWidget*>(
            main->m_layout.widget(QOrvoClient_LayoutHelper::kUserInfoDock));
    }

    void stop()
    {
        main->m_tradeInterface = nullptr;
        delete m_link;
        delete main;
        m_home.tearDown();
    }

    // "bc body" of every request received since index before, once a marker
    // request sent now has arrived behind them (the marker is left out).
    QStringList requestsSince(int before)
    {
        const QString marker = QStringLiteral("\"posid\":4242");
        const auto markers = [&] {
            int n = 0;
            for (const TestTradeServer::Received& r : server.received())
                n += r.request.body.contains(marker) ? 1 : 0;
            return n;
        };
        const int sent = markers();
        main->slot_changePositionPrice(4242, 0.0, 0.0);
        if (!QTest::qWaitFor([&] { return markers() > sent; }))
            return {QStringLiteral("<no marker>")};
        QStringList requests;
        for (int i = before; i < server.received().size(); ++i) {
            const EnvelopeCodec::Request& r = server.received().at(i).request;
            if (!r.body.contains(marker))
                requests << r.bc + QLatin1Char(' ') + r.body.trimmed();
        }
        return requests;
    }

    int received() const { return server.received().size(); }

    QOrvoClient_MainWindow* main = nullptr;
    TestTradeServer server;

private:
    ClientTestHome m_home;
    QOrvoClient_TradeInterface* m_link = nullptr;
};

}
