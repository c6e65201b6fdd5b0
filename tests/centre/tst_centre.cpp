// The simulated centre on its own: the account book's answers, the server
// list as the client reads it, and the web pages over HTTP.
#include "AnnouncementReplies.h"
#include "CentreBook.h"
#include "CentrePages.h"
#include "CentreHttp.h"
#include "DigestForms.h"
#include "GbkText.h"
#include "PriceBarFeed.h"
#include "PriceDecimals.h"
#include "PriceRecordParser.h"
#include "ProviderListReply.h"
#include "QOrvoClient_LoadUserInfoResponse.h"
#include "QOrvoClient_LoginResponse.h"
#include "QuoteSendLog.h"
#include "ServerConfigFile.h"
#include "SimulatedCentre.h"
#include "TestGraphServer.h"
#include "TestPriceServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <json/writer.h>

namespace {

// Returns the body whatever the HTTP status, so error pages can be compared as text, as webPages()
// does with "not found". Failure to finish within 5 seconds gives "<timeout>", which then shows up
// in the failed comparison.
QByteArray fetch(const QUrl& url)
{
    // The reply is a child of the manager, so the early return on a timeout still frees it when
    // the manager goes out of scope.
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    // Waiting must keep the event loop running: the simulated centre lives in this same process,
    // and a blocking wait would keep its sockets from being served.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
        return "<timeout>";
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// The ids of the quote records in bytes of whole records; -1 for any other
// record. Their last prices go to *lasts.
QList<int> quoteIds(const QByteArray& bytes, QList<float>* lasts = nullptr)
{
    // Gathers what the parser reports. ids gets an entry for every callback, but lasts only for
    // quotes, so the two lists line up only once the -1 entries are ruled out or dropped.
    struct Ids : PriceRecordSink
    {
        QList<int> ids;
        QList<float> lasts;
        void commodityId(quint16, const char*, int) override { ids << -1; }
        void quote(const PriceQuoteRecord& record) override
        {
            ids << record.id;
            lasts << record.last;
        }
        void tradingHours(qint32, qint32) override { ids << -1; }
    } sink;
    // An unknown record type or a record cut off at the end leaves bytes unread; the extra -1
    // makes that visible to callers, which compare counts or ids.
    const PriceParseResult result = parsePriceRecords(bytes.constData(), bytes.size(), sink);
    if (result.badType || result.consumed != bytes.size())
        sink.ids << -1;
    // Appends instead of replacing, so a caller can go through several writes and keep one list of
    // prices beside its own list of ids.
    if (lasts)
        *lasts += sink.lasts;
    return sink.ids;
}

// The codes of a book of that many commodities in the busy feed's turn:
// the generated ones, then the standard eight.
QStringList busyTurn(int commodities)
{
    // codes() puts the standard eight first, so the part from index 8 on is the generated ones.
    // With 9 commodities the turn is the single generated code and then the eight; with 8 it is
    // just the eight.
    const QStringList codes = CentreBook(commodities).codes();
    return codes.mid(CentreBook::kStandardCommodities) + codes.mid(0, CentreBook::kStandardCommodities);
}

// The cells of a page's table rows, head rows left out.
QList<QStringList> tableRows(const QString& html)
{
    QList<QStringList> rows;
    // The dot does not match a line break and the tags are matched without attributes, so a row is
    // found only if the page writes it on one line with plain tr and td tags.
    const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
    const QRegularExpression cell(QStringLiteral("<td>(.*?)</td>"));
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();)
            cells << c.next().captured(1);
        // A row without td cells, such as one of th cells, comes out empty here and is skipped.
        // Row indexes in the tests therefore count data rows only.
        if (!cells.isEmpty())
            rows << cells;
    }
    return rows;
}

}

// Qt Test runs each private slot as a test, once per row of the slot of the same name ending in
// _data if there is one. Each test builds the book or centre it needs, so orders, balances and
// clocks do not carry over from one test or row to the next.
class TestCentre : public QObject
{
    Q_OBJECT
private slots:
    // The book takes the password either as typed or as its dashed MD5 digest. User names are
    // matched with their case, so "DEMO" is unknown even with the right password. A refused login
    // gives uid 0 and a reason, which the client's user would read.
    void logins_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("uid");
        QTest::addColumn<QString>("reason");
        QTest::newRow("digest") << "demo" << md5HexDashed("123456") << 1001 << QString();
        QTest::newRow("as typed") << "trader" << "888888" << 1002 << QString();
        QTest::newRow("wrong password") << "demo" << md5HexDashed("12345") << 0 << QStringLiteral("密码错误");
        QTest::newRow("unknown user") << "nobody" << "x" << 0 << QStringLiteral("用户不存在");
        QTest::newRow("name in other case") << "DEMO" << "123456" << 0 << QStringLiteral("用户不存在");
    }

    void logins()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, uid);
        QFETCH(QString, reason);
        CentreBook book;
        QString why;
        // A login that succeeds must leave the reason empty, which the rows with a null QString
        // check.
        QCOMPARE(book.login(name, password, &why), uid);
        QCOMPARE(why, reason);
    }

    // One account through opening, resting, closing, stops and delivery,
    // with the funds checked by hand: silver 460, margin 10 %, fee 0.6 per mille.
    void orderBook()
    {
        CentreBook book;
        const int demo = 1001;
        // The arguments after the uid are code, side (1 buys, 0 sells), lots, limit price and kind
        // (0 opens, 1 closes). A buy limit of 470 is above the current 460, so the order fills at
        // once.
        QCOMPARE(book.addOrder(demo, "kmAg100", 1, 2, 470.0, 0, -1), int(CentreBook::OrderDone));
        // The pointer is kept and read after many later calls, so the book must leave a user at
        // the same address while orders and positions come and go.
        CentreBook::User* u = book.user(demo);
        QCOMPARE(u->positions.size(), 1);
        QCOMPARE(u->positions.first().price, 460.0);  // filled at the current price
        // The fee is 2 lots x 460 x 0.0006 = 0.552. qFuzzyCompare allows about one part in 10^12,
        // here roughly a millionth, so a wrong fee would not slip through against a balance of a
        // million.
        QVERIFY(qFuzzyCompare(u->balance, 1000000.0 - 0.552));
        Json::Value info = book.userInfo(demo);
        // Margin on what is held: 2 x 460 x 10 % = 92.
        QVERIFY(qFuzzyCompare(info["positionsfreezing"].asDouble(), 92.0));

        QCOMPARE(book.addOrder(demo, "kmAg100", 1, 1, 400.0, 0, -1), int(CentreBook::OrderDone));
        QCOMPARE(u->orders.size(), 1);  // below the price: it rests
        // A resting order ties up its margin and its fee in advance: 400 x 10 % = 40 and 400 x
        // 0.0006 = 0.24.
        QVERIFY(qFuzzyCompare(book.userInfo(demo)["orderfreezing"].asDouble(), 40.0 + 0.24));  // at the order price
        // setPrice() returns the uids of the accounts the new price changed. At 399.5 the buy
        // limit of 400 is reached, so the resting order turns into a position of its own beside
        // the first, 3 lots held in all.
        QCOMPARE(book.setPrice("kmAg100", 399.5), QList<int>{demo});
        QVERIFY(u->orders.isEmpty());
        QCOMPARE(u->positions.size(), 2);

        // Order ids start at 100001, so id 1 is no open order of this user. An unknown user gets a
        // different answer.
        QCOMPARE(book.cancelOrder(demo, 1), int(CentreBook::CancelGone));
        QCOMPARE(book.cancelOrder(4242, 1), int(CentreBook::CancelNoUser));
        // For a closing order the side is that of the order, so selling closes bought lots. Asking
        // for 4 with 3 held is refused whole: the next order can still close all 3, across both
        // positions. Its limit of 300 is under the price of 399.5, so it fills at once.
        QCOMPARE(book.addOrder(demo, "kmAg100", 0, 4, 300.0, 1, -1), int(CentreBook::OrderNoGoods));
        QCOMPARE(book.addOrder(demo, "kmAg100", 0, 3, 300.0, 1, -1), int(CentreBook::OrderDone));
        QVERIFY(u->positions.isEmpty());

        // A sell limit of 250000 is below the price of 255000, so it fills at once and leaves a
        // sold position for the stop to guard.
        QCOMPARE(book.addOrder(demo, "Cu5T", 0, 1, 250000.0, 0, -1), int(CentreBook::OrderDone));
        QCOMPARE(book.setStopLoss(demo, 0, "Cu5T", 256000.0), int(CentreBook::ChangeDone));
        // Here the side names the position, not an order: only a sold position exists, so asking
        // for the bought one finds nothing.
        QCOMPARE(book.setStopLoss(demo, 1, "Cu5T", 256000.0), int(CentreBook::ChangeNoPosition));
        QCOMPARE(book.setPrice("Cu5T", 256050.0), QList<int>{demo});  // the stop closes the sold position
        QVERIFY(u->positions.isEmpty());

        QCOMPARE(book.addOrder(demo, "Cu1T", 1, 3, 60000.0, 0, -1), int(CentreBook::OrderDone));
        // More lots than are held counts as no such position, and nothing is delivered. Delivering
        // 2 of the 3 lots afterwards leaves 1.
        QCOMPARE(book.deliver(demo, "Cu1T", 1, 4), int(CentreBook::ChangeNoPosition));
        QCOMPARE(book.deliver(demo, "Cu1T", 1, 2), int(CentreBook::ChangeDone));
        QCOMPARE(u->positions.first().lots, 1);
    }

    // A stop-loss keeps the commodity's span (ten price steps) from the
    // latest price, below a bought position's and above a sold one's; 0
    // removes it. A delivery the balance cannot pay is refused.
    void positionAnswers_data()
    {
        QTest::addColumn<int>("isBuy");
        QTest::addColumn<double>("loss");
        QTest::addColumn<int>("result");
        // Silver at 460, step 0.5: the span is 5.
        QTest::newRow("buy, span kept") << 1 << 455.0 << int(CentreBook::ChangeDone);
        // The limit itself is allowed and one step nearer is not: 460 - 5 = 455.0 passes and 455.5
        // fails. For a sold position it is mirrored, 465.0 passing and 464.5 failing.
        QTest::newRow("buy, too close") << 1 << 455.5 << int(CentreBook::ChangeOutOfRange);
        QTest::newRow("buy, removed") << 1 << 0.0 << int(CentreBook::ChangeDone);
        QTest::newRow("sell, span kept") << 0 << 465.0 << int(CentreBook::ChangeDone);
        QTest::newRow("sell, too close") << 0 << 464.5 << int(CentreBook::ChangeOutOfRange);
    }

    void positionAnswers()
    {
        QFETCH(int, isBuy);
        QFETCH(double, loss);
        QFETCH(int, result);
        CentreBook book;
        QCOMPARE(book.commodity("kmAg100")->span, 5.0);
        // The client learns the span from the login reply, so the reply has to carry the same
        // value the book checks stops against.
        QCOMPARE(book.loginReply(1001)["merlist"][0]["span"].asDouble(), 5.0);
        // The limits lie on the far side of 460, above it for a buy and below it for a sell, so
        // the order fills at once and there is a position to put the stop on.
        QCOMPARE(book.addOrder(1001, "kmAg100", isBuy, 1, isBuy ? 470.0 : 450.0, 0, -1), int(CentreBook::OrderDone));
        QCOMPARE(book.setStopLoss(1001, isBuy, "kmAg100", loss), result);

        // Account 1003 can carry the order, which ties up only margin and fee, but not the
        // delivery, which is paid in full. Without the accepted order first, the delivery would
        // fail for want of a position instead.
        QCOMPARE(book.addOrder(1003, "kmAg2000", 1, 1, 9300.0, 0, -1), int(CentreBook::OrderDone));
        QCOMPARE(book.deliver(1003, "kmAg2000", 1, 1), int(CentreBook::DeliverNoFunds));
        QCOMPARE(book.deliver(1003, "kmAg2000", 0, 1), int(CentreBook::ChangeNoPosition));
    }

    // The rows go with the fixed price of 300000 in orderRefusals(), far outside silver's band.
    // The silver rows for side, kind and lots therefore also pin the order of the checks: each
    // must answer before the price band does, or it would report OrderOutOfRange. uid 0 is what a
    // refused login returns, so it must never name a user.
    void orderRefusals_data()
    {
        QTest::addColumn<int>("uid");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("isBuy");
        QTest::addColumn<int>("lots");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::newRow("no user") << 0 << "kmAg100" << 1 << 1 << 0 << int(CentreBook::OrderNoUser);
        QTest::newRow("no commodity") << 1001 << "kmAu1" << 1 << 1 << 0 << int(CentreBook::OrderNoCommodity);
        QTest::newRow("bad side") << 1001 << "kmAg100" << 2 << 1 << 0 << int(CentreBook::OrderBadSide);
        QTest::newRow("bad kind") << 1001 << "kmAg100" << 1 << 1 << 3 << int(CentreBook::OrderBadKind);
        QTest::newRow("no lots") << 1001 << "kmAg100" << 1 << 0 << 0 << int(CentreBook::OrderBadLots);
        QTest::newRow("too dear") << 1003 << "Cu5T" << 1 << 1 << 0 << int(CentreBook::OrderNoFunds);
        // Everything but the price is valid in this row, so the band is the only reason left to
        // refuse the order.
        QTest::newRow("beyond the price band") << 1001 << "kmAg100" << 1 << 1 << 0 << int(CentreBook::OrderOutOfRange);
    }

    void orderRefusals()
    {
        QFETCH(int, uid);
        QFETCH(QString, code);
        QFETCH(int, isBuy);
        QFETCH(int, lots);
        QFETCH(int, kind);
        QFETCH(int, result);
        CentreBook book;
        QCOMPARE(book.addOrder(uid, code, isBuy, lots, 300000.0, kind, -1), result);
    }

    void serverListAsTheClientReadsIt()
    {
        SimulatedCentre centre;
        QVERIFY(centre.start(SimulatedCentre::Ports()));
        QList<tServerInfo> list;
        tServerInfo current;
        // The centre's text goes through the client's own parser, which fills both the whole list
        // and the entry taken as current, here the first.
        QVERIFY(ServerConfigFile::parse(centre.serverList(), list, current));
        QCOMPARE(list.size(), 2);
        QCOMPARE(current.AcName, list.first().AcName);
        // Only the second entry has 模拟 in its name. The first must not have it, so the two names
        // have to stay distinct in this respect.
        QVERIFY(!list.first().AcName.contains(QStringLiteral("模拟")));
        QVERIFY(list.at(1).AcName.contains(QStringLiteral("模拟")));
        // Both entries lead to the same running centre. The ports are compared with the ones it
        // reports after start(), not with fixed numbers.
        for (const tServerInfo& s : list) {
            QCOMPARE(s.Ip, QStringLiteral("127.0.0.1"));
            QCOMPARE(s.Port, int(centre.tradePort()));
            QCOMPARE(s.GraphPort, int(centre.graphPort()));
            QCOMPARE(s.PricePort, int(centre.pricePort()));
        }
    }

    // After the snapshot a new subscriber gets, a step's quotes go out
    // together, or, in the busy feed, each in a write of its own, every
    // commodity it quotes once an interval, in the centre's order: all of
    // them, or the last few, among which 铜5吨 quotes six-digit prices.
    void quoteFeeds_data()
    {
        // A busyCommodities of 0 means no limit, and so does a number beyond the count, such as 99
        // of 8. The quoted column is the expected order of one full turn, not just a set of codes.
        QTest::addColumn<int>("commodities");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("busyCommodities");
        QTest::addColumn<QStringList>("quoted");
        const QStringList all = CentreBook().codes();
        const QStringList lastFour{"kmAg5000", "Cu100KG", "Cu1T", "Cu5T"};
        QTest::newRow("steps written together") << 8 << false << 0 << all;
        QTest::newRow("busy: a quote a write") << 8 << true << 0 << all;
        QTest::newRow("busy over four commodities") << 8 << true << 4 << lastFour;
        QTest::newRow("busy over one") << 8 << true << 1 << QStringList{"Cu5T"};
        QTest::newRow("busy over more than there are") << 8 << true << 99 << all;
        // Generated commodities take their turn before the standard eight.
        QTest::newRow("9, steps written together") << 9 << false << 0 << CentreBook(9).codes();
        QTest::newRow("9, busy") << 9 << true << 0 << busyTurn(9);
        QTest::newRow("200, steps written together") << 200 << false << 0 << CentreBook(200).codes();
        QTest::newRow("200, busy") << 200 << true << 0 << busyTurn(200);
        // The generated commodities come first in the turn, so the last four are the same standard
        // ones as in a book of eight.
        QTest::newRow("200, busy over four") << 200 << true << 4 << lastFour;
        // The turn of 200 is 192 generated codes and then the eight, so from index 191 on there
        // are nine: the last generated one and all the standard ones.
        QTest::newRow("200, busy over nine") << 200 << true << 9 << QStringList(busyTurn(200).mid(191));
    }
    void quoteFeeds()
    {
        QFETCH(int, commodities);
        QFETCH(bool, busy);
        QFETCH(int, busyCommodities);
        QFETCH(QStringList, quoted);
        SimulatedCentre centre(commodities);
        QVERIFY(centre.start(SimulatedCentre::Ports()));
        QList<QByteArray> writes;
        // The stream is recorded only from the moment the client has subscribed, so the snapshot
        // sent in the centre's own handler stays out of writes. The single client makes this
        // connection once; a second subscription would record each write twice.
        connect(centre.priceServer(), &TestPriceServer::subscribed, this, [&] {
            // Connected after the centre's own handler: what comes next is the stream.
            connect(centre.priceServer(), &TestPriceServer::wrote, this,
                    [&writes](const QByteArray& bytes) { writes << bytes; });
        });
        centre.setBusyCommodities(busyCommodities);
        centre.setBusyFeed(busy);
        centre.setQuoteInterval(40);
        QList<int> quotedIds;
        // The quotes carry numeric ids, so the expected codes are turned into ids first. An id of
        // 0 would mean that the price server does not know the code.
        for (const QString& code : quoted) {
            quotedIds << centre.priceServer()->idOf(code);
            QVERIFY(quotedIds.last() > 0);
        }
        QTcpSocket client;
        client.connectToHost(QStringLiteral("127.0.0.1"), centre.pricePort());
        QVERIFY(client.waitForConnected(5000));
        client.write(PriceWire::kSubscription, PriceWire::kSubscriptionSize);
        // Enough for the order to be seen wrapping round: two full turns of single quotes in the
        // busy feed, such as 400 writes for 200 commodities, or two whole steps otherwise.
        QTRY_VERIFY_WITH_TIMEOUT(writes.size() >= (busy ? 2 * quoted.size() : 2), 10000);
        centre.setQuoteInterval(0);

        QList<int> ids;
        QList<float> lasts;
        for (const QByteArray& bytes : qAsConst(writes)) {
            const QList<int> inWrite = quoteIds(bytes, &lasts);
            // One quote a write in the busy feed, a whole step a write otherwise. Records that are
            // not quotes or are cut off add a -1, which fails here or in the order check below.
            QCOMPARE(inWrite.size(), busy ? 1 : quoted.size());
            ids += inWrite;
        }
        // The busy feed may have begun its turn before the subscription.
        const int first = quotedIds.indexOf(ids.first());
        QVERIFY(first >= 0);
        // Starts at whatever commodity came first and wraps round. With four quoted and the first
        // at index 2, the expected indexes are 2, 3, 0, 1, 2 and so on; a skipped or repeated
        // quote breaks the sequence.
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(ids.at(i), quotedIds.at((first + i) % quotedIds.size()));
        const int sixDigits = centre.priceServer()->idOf(QStringLiteral("Cu5T"));
        QVERIFY(ids.contains(sixDigits));
        // ids and lasts can be read side by side here, because the check above has already ruled
        // out any -1. The price of 255000 has to come through the record's float as a six-digit
        // number.
        for (int i = 0; i < ids.size(); ++i) {
            if (ids.at(i) == sixDigits)
                QVERIFY2(lasts.at(i) >= 100000.0f && lasts.at(i) < 1000000.0f, qPrintable(QString::number(lasts.at(i))));
        }
        // The writes above were seen on the server's side; this makes sure that bytes also reach
        // the client's socket.
        QTRY_VERIFY(client.bytesAvailable() > 0);
    }

    // Every commodity the centre lists, generated ones included, is one the
    // client can read at login and trade, with a price table entry, a
    // graph history around its price and a walk in its decimals.
    void commodityLists_data()
    {
        // The standard eight are the minimum, so asking for 3 still lists 8. From 9 on, the count
        // asked for is the count listed.
        QTest::addColumn<int>("commodities");
        QTest::addColumn<int>("listed");
        QTest::newRow("fewer than the standard eight") << 3 << 8;
        QTest::newRow("the standard eight") << 8 << 8;
        QTest::newRow("one generated") << 9 << 9;
        QTest::newRow("200") << 200 << 200;
    }
    void commodityLists()
    {
        QFETCH(int, commodities);
        QFETCH(int, listed);
        SimulatedCentre centre(commodities);
        const CentreBook& book = centre.book();
        QCOMPARE(book.commodities().size(), listed);
        QCOMPARE(book.codes().mid(0, 8), TestPriceServer::centreCommodities());

        // The login's commodity list, as the client reads it.
        const QByteArray json = QByteArray::fromStdString(Json::FastWriter().write(book.loginReply(1001)));
        QOrvoClient_LoginResponse login;
        // The book's replies hold GBK text, so the JSON has to be decoded before the client's
        // parser sees it.
        login.parse(Gbk::toUnicode(json));
        QVERIFY(login.isAccepted());
        QCOMPARE(login.merpMap.size(), listed);
        QSet<QString> names;
        QSet<int> ids;
        // Names and ids go into sets, whose sizes are compared with the count afterwards: a
        // generated commodity that repeats a name or id makes a set too small.
        for (const tMerpInfo& m : qAsConst(login.merpMap)) {
            names.insert(m.mpname);
            ids.insert(m.mpid);
            // The wire has a field of fixed size for the code, counted in GBK bytes and not in
            // characters.
            QVERIFY2(Gbk::fromUnicode(m.mpcode).size() <= PriceWire::kCodeSize, qPrintable(m.mpcode));
            // The market a commodity names must be listed in the same reply.
            QVERIFY(login.martMap.contains(m.mpmart));
            // The decimals the client shows are the ones the centre writes.
            QCOMPARE(PriceDecimals::forCommodity(m), m.mpprecision);
            // mpstrp has to be a whole number of mppicstep. std::remainder measures the distance
            // to the nearest multiple, so 4.9999999 with a step of 0.5 gives almost 0, where fmod
            // would give almost 0.5. The tolerance is a millionth of a step.
            QVERIFY2(m.mpstrp > 0.0 && std::fabs(std::remainder(m.mpstrp, m.mppicstep)) < m.mppicstep * 1e-6,
                     qPrintable(m.mpcode));
            // The price server's ids are the positions in the book's code list counted from 1, so
            // both lists must keep the same order.
            QCOMPARE(centre.priceServer()->idOf(m.mpcode), quint16(book.codes().indexOf(m.mpcode) + 1));
        }
        QCOMPARE(names.size(), listed);
        QCOMPARE(ids.size(), listed);
        QCOMPARE(centre.priceServer()->commodities(), book.codes());

        // With 9 and 200 commodities the last one is a generated one, so the checks below cover
        // what the book made up itself.
        const CentreBook::Commodity& last = book.commodities().last();
        // The graph history centres on the commodity's price.
        const auto candles = centre.graphServer()->candles(last.code, 0);
        QVERIFY(!candles.isEmpty());
        QVERIFY2(candles.last()->lastPrice > last.basePrice * CentreBook::kWalkLow
                         && candles.last()->lastPrice < last.basePrice * CentreBook::kWalkHigh,
                 qPrintable(QString::number(candles.last()->lastPrice)));
        // The book fills it at its price.
        QCOMPARE(centre.book().addOrder(1001, last.code, 1, 1, last.basePrice + last.step, 0, -1),
                 int(CentreBook::OrderDone));
        // The limit was one step above the price so that the order fills at once. The position
        // must record the price, not the limit.
        QCOMPARE(centre.book().user(1001)->positions.last().price, last.basePrice);
    }

    // A seeded account, for every commodity a centre with generated ones
    // lists: its account reply, as the client reads it, holds the bought lot
    // and the open selling order, whose price the walk never reaches, so the
    // order stays open at the walk's top and the lot stays held at its bottom.
    void seededAccount()
    {
        const CentreBook listing(CentreBook::kStandardCommodities + 12);
        for (const CentreBook::Commodity& c : listing.commodities()) {
            // A new book for each of the 20 commodities keeps the funds and orders of one from
            // affecting the next, so exactly one position and one order can be expected.
            CentreBook book(listing.commodities().size());
            const int demo = book.userByName(QStringLiteral("demo"))->uid;
            // One call makes both entries: it buys a lot at the current price and places the
            // selling order that stays open.
            QCOMPARE(book.seedPosition(demo, c.code), int(CentreBook::OrderDone));

            const QString reply = Gbk::toUnicode(QByteArray::fromStdString(Json::FastWriter().write(book.userInfo(demo))));
            QList<CPositionsDTO> positions;
            QList<COrderDTO> orders;
            QOrvoClient_LoadUserInfoResponse::parsePositionList(reply, positions);
            QOrvoClient_LoadUserInfoResponse::parseOrderList(reply, orders);
            QCOMPARE(positions.size(), 1);
            QCOMPARE(positions.first().mmcode, c.code);
            QVERIFY(positions.first().Isbuy);
            QCOMPARE(positions.first().number, 1);
            QCOMPARE(positions.first().price, c.basePrice);
            QCOMPARE(orders.size(), 1);
            const COrderDTO& order = orders.first();
            QCOMPARE(order.mmcode, c.code);
            QCOMPARE(order.isbuy, 0);
            QCOMPARE(order.adverse, 0);
            QCOMPARE(order.oddnumber, 1);
            // The order's price has a window. At or below the walk's top, the walk could fill it;
            // beyond the top of the price band, the book would refuse it when placed.
            QVERIFY2(order.price > c.basePrice * CentreBook::kWalkHigh
                         && order.price <= c.basePrice * CentreBook::kPriceBandHigh,
                     qPrintable(c.code + QLatin1Char(' ') + QString::number(order.price)));

            // An empty list means that no account changed. The two ends of the walk are the
            // extreme cases: the top could fill the selling order, the bottom could cost the
            // account its bought lot.
            QVERIFY(book.setPrice(c.code, c.basePrice * CentreBook::kWalkHigh).isEmpty());
            QVERIFY(book.setPrice(c.code, c.basePrice * CentreBook::kWalkLow).isEmpty());
            QCOMPARE(book.user(demo)->orders.size(), 1);
            QCOMPARE(book.user(demo)->positions.size(), 1);
        }
        CentreBook book;
        // Seeding is all or nothing: if the account cannot pay, it is left with neither the
        // position nor the order.
        QCOMPARE(book.seedPosition(1001, QStringLiteral("kmAu1")), int(CentreBook::OrderNoCommodity));
        QCOMPARE(book.seedPosition(1003, QStringLiteral("Cu5T")), int(CentreBook::OrderNoFunds));
        QVERIFY(book.user(1003)->positions.isEmpty() && book.user(1003)->orders.isEmpty());
    }

    // The send log lists every quote the subscriber got, in the order it got
    // them, with the prices in the commodity's decimals; the watched
    // commodity's price moves only at a stamp, to the other side of its
    // starting price, while the busy feed keeps quoting it in its turn.
    void sendLogAndStamps()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("send.log"));
        SimulatedCentre centre(9);
        QVERIFY(centre.start(SimulatedCentre::Ports()));
        // The log is set before the client connects, so the snapshot's quotes are logged too. The
        // log and the received bytes could not match one for one otherwise.
        QVERIFY(centre.setSendLog(path));
        centre.setWatched(QStringLiteral("Cu5T"));
        centre.setBusyFeed(true);
        centre.setQuoteInterval(20);
        QTcpSocket client;
        QByteArray received;
        connect(&client, &QTcpSocket::readyRead, this, [&] { received += client.readAll(); });
        client.connectToHost(QStringLiteral("127.0.0.1"), centre.pricePort());
        QVERIFY(client.waitForConnected(5000));
        client.write(PriceWire::kSubscription, PriceWire::kSubscriptionSize);
        // The bytes may end in the middle of a record, since TCP delivers them in pieces.
        // quoteIds() marks that, and records that are not quotes, with -1, so only ids from 0 up
        // are counted.
        const auto quotesReceived = [&received] {
            const QList<int> ids = quoteIds(received);
            return int(std::count_if(ids.begin(), ids.end(), [](int id) { return id >= 0; }));
        };
        // Reads the whole file again on each call, so it can be polled while the log grows. A file
        // that cannot be opened counts as an empty log.
        const auto logged = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QuoteSendLog::parse(file.readAll()) : QList<QuoteSendLog::Line>();
        };
        const int stamps = 3;
        for (int i = 0; i < stamps; ++i) {
            // Between stamps the watched commodity is quoted at least once more.
            const int before = quotesReceived();
            // Two turns of the nine commodities. Some of the first quotes to arrive may have been
            // sent before the last stamp, so one turn would not be sure to show the watched
            // commodity at its new price.
            QTRY_VERIFY_WITH_TIMEOUT(quotesReceived() >= before + 2 * 9, 10000);
            centre.stamp();
        }
        const int before = quotesReceived();
        // The last stamp needs the same wait as the others, or its price might never be quoted
        // before the feed stops.
        QTRY_VERIFY_WITH_TIMEOUT(quotesReceived() >= before + 2 * 9, 10000);
        // The order matters: stop the feed so that no quotes are added, write out the log, then
        // wait until the quotes still on their way to the client make the counts equal.
        centre.setQuoteInterval(0);
        centre.flushSendLog();
        QTRY_COMPARE_WITH_TIMEOUT(quotesReceived(), logged().size(), 10000);
        const quint16 watchedId = centre.priceServer()->idOf(QStringLiteral("Cu5T"));
        const QStringList codes = centre.priceServer()->commodities();

        QList<float> lasts;
        QList<int> ids;
        // lasts holds quotes only, so dropping the -1 ids makes both lists line up again, entry
        // for entry.
        for (int id : quoteIds(received, &lasts)) {
            if (id >= 0)
                ids << id;
        }
        const QList<QuoteSendLog::Line> lines = logged();
        QCOMPARE(lines.size(), ids.size());
        // A separate book of the same size is enough to look up steps and decimals; the moving
        // prices are taken from the received quotes.
        const CentreBook book(9);
        QStringList watchedPrices;
        for (int i = 0; i < lines.size(); ++i) {
            const QuoteSendLog::Line& line = lines.at(i);
            // Ids count from 1, so the code is at id - 1. value() gives an empty string for an id
            // out of range, which fails the comparison instead of stopping the program.
            QCOMPARE(line.code, codes.value(ids.at(i) - 1));
            const CentreBook::Commodity* c = book.commodity(line.code);
            QCOMPARE(line.last, QString::number(double(lasts.at(i)), 'f', c->precision));
            // The bid is one step below the last price and the ask one step above, in the same
            // decimals: silver at 460.0 with a step of 0.5 gives 459.5 and 460.5.
            QCOMPARE(line.bid, QString::number(line.last.toDouble() - c->step, 'f', c->precision));
            QCOMPARE(line.ask, QString::number(line.last.toDouble() + c->step, 'f', c->precision));
            // Equal times are allowed, since quotes can follow each other faster than the clock
            // moves; going backwards is not.
            if (i > 0)
                QVERIFY(line.ns >= lines.at(i - 1).ns);
            // Repeats are folded, so the list holds only changes. The price starts at 255000, and
            // the three stamps take it to 255050, 254950 and 255050, each 50 away from the start.
            if (ids.at(i) == watchedId && (watchedPrices.isEmpty() || watchedPrices.last() != line.last))
                watchedPrices << line.last;
        }
        // The snapshot's price, then one change a stamp, each to the other side.
        QCOMPARE(watchedPrices, (QStringList{"255000", "255050", "254950", "255050"}));
        // Four prices could come from four quotes. More than four show that the commodity is also
        // quoted while its price stands still.
        QVERIFY(ids.count(watchedId) > stamps + 1);
    }

    void webPages()
    {
        SimulatedCentre centre;
        SimulatedCentre::Ports ports;
        // The web port is set to 0 and the port really used is read back from webPort(), so the
        // test does not depend on a fixed number.
        ports.web = 0;
        QVERIFY(centre.start(ports));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(centre.webPort());
        // The pages take a different credential from the login: the digest of the name followed by
        // the password's digest, not the password's digest alone.
        const QString pwd = md5HexDashed(QStringLiteral("demo") + md5HexDashed(QStringLiteral("123456")));

        const QString page = QString::fromUtf8(
            fetch(QUrl(base + QStringLiteral("/WinForm/CurrencyList.aspx?logname=demo&pwd=") + pwd)));
        QVERIFY2(page.contains(QStringLiteral("张三")) && page.contains(QStringLiteral("1000000.00")), qPrintable(page));
        // A wrong credential still gives a page, one asking the user to log in, and not the
        // account.
        QVERIFY(QString::fromUtf8(fetch(QUrl(base + QStringLiteral("/WinForm/CurrencyList.aspx?logname=demo&pwd=x"))))
                    .contains(QStringLiteral("请先登录")));

        const QByteArray list = fetch(QUrl(base + QStringLiteral("/ajaxhandler/dataupdate.ashx?flag=21&logname=demo")));
        // The list is not strict JSON: its keys are bare and its strings are in single quotes. The
        // exact opening is checked as well as the parsed entries, as the client's parser depends
        // on this form.
        QVERIFY2(list.startsWith("{AfficeList:[{acid:3,actitle:'"), list.constData());
        QList<AnnouncementReplies::Entry> entries;
        QVERIFY(AnnouncementReplies::parseList(list, &entries));
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.first().id, 3);
        QCOMPARE(entries.first().title, QStringLiteral("模拟交易中心开通"));
        const QByteArray notice = fetch(QUrl(base + QStringLiteral("/ajaxhandler/dataupdate.ashx?flag=22&id=3")));
        QVERIFY(notice.startsWith("{acbody:\"") && notice.contains(",acedittime:\"2024-06-01"));
        QCOMPARE(AnnouncementReplies::parseContent(notice).editTime, QStringLiteral("2024-06-01 09:00:00"));
        QCOMPARE(fetch(QUrl(base + QStringLiteral("/nothing"))), QByteArray("not found"));

        // The order counter's page: opening orders and their cancels per
        // commodity, and the days the oldest position has been held.
        CentreBook& book = centre.book();
        // The book's clock is set by hand, so the days held are known exactly and do not depend on
        // when the test runs.
        book.setClock(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        QCOMPARE(book.addOrder(1001, "kmAg100", 1, 1, 470.0, 0, -1), int(CentreBook::OrderDone));
        // Far below the price of 460 but still inside the price band, so the order rests and can
        // be cancelled next.
        QCOMPARE(book.addOrder(1001, "kmAg100", 1, 1, 240.0, 0, -1), int(CentreBook::OrderDone));
        QCOMPARE(book.cancelOrder(1001, quint32(book.user(1001)->orders.first().id)), int(CentreBook::OrderDone));
        const QString counts = base + QStringLiteral("/ajaxhandler/tradecount.ashx?logname=demo");
        // DCount takes in both opening orders, the cancelled one too; CCount has the one cancel.
        QCOMPARE(fetch(QUrl(counts)), QByteArray("{\"MList\":[{\"MPCode\":\"kmAg100\",\"DCount\":2,\"CCount\":1}]}"));
        // From 1 June 09:00 to 4 June 08:00 is 2 days and 23 hours. The answer is 2, so full days
        // of 24 hours are counted, not the three changes of date.
        book.setClock(QDateTime(QDate(2024, 6, 4), QTime(8, 0)));
        QCOMPARE(fetch(QUrl(counts + QStringLiteral("&mcode=kmAg100"))), QByteArray("2"));
        // -1 stands for no position in that commodity, which keeps it apart from a position held
        // for less than a day.
        QCOMPARE(fetch(QUrl(counts + QStringLiteral("&mcode=Cu1T"))), QByteArray("-1"));
        QCOMPARE(fetch(QUrl(base + QStringLiteral("/ajaxhandler/tradecount.ashx?logname=nobody"))),
                 QByteArray("{\"MList\":[]}"));
        // This page sets the code that the next order gets as its answer; bc=delivery does the
        // same for deliveries, and an empty code clears it.
        QCOMPARE(fetch(QUrl(base + QStringLiteral("/centre/orderresult?code=23"))), QByteArray("next add_order answers 23"));
        QCOMPARE(fetch(QUrl(base + QStringLiteral("/centre/orderresult?code="))), QByteArray("cleared"));
        QCOMPARE(fetch(QUrl(base + QStringLiteral("/centre/orderresult?code=8&bc=delivery"))),
                 QByteArray("next delivery answers 8"));
    }

    // The order and delivery histories list what the book did for the user
    // whose page credential matches, newest first: filled orders with their
    // fill price, a resting one, a cancelled one, and a delivery.
    void historyPages()
    {
        SimulatedCentre centre;
        SimulatedCentre::Ports ports;
        ports.web = 0;
        QVERIFY(centre.start(ports));
        CentreBook& book = centre.book();
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(centre.webPort());
        // Builds the credential the way the pages check it, from the name and the password as
        // typed, so a wrong password gives a well-formed address with a credential that does not
        // match.
        const auto page = [&base](const char* path, const QString& name, const QString& password) {
            const QString pwd = md5HexDashed(name + md5HexDashed(password));
            return QString::fromUtf8(
                fetch(QUrl(base + QLatin1String(path) + QStringLiteral("?logname=%1&pwd=%2").arg(name, pwd))));
        };
        const char* orders = "/Winform/hdorderlist.aspx";
        const char* deliveries = "/WinForm/HDeliveryList.aspx";
        // Asked before any order is placed: an empty history shows its own notice in place of
        // rows.
        for (const char* path : {orders, deliveries})
            QVERIFY(page(path, "demo", "123456").contains(QStringLiteral("暂无记录")));

        book.setClock(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        // The orders get ids from 100001 upwards in the order they are placed. The cancel below
        // and the expected rows rely on that, so an order added in between would shift them.
        QCOMPARE(book.addOrder(1001, "Cu5T", 1, 2, 260000.0, 0, -1), int(CentreBook::OrderDone));   // fills at 255000
        QCOMPARE(book.addOrder(1001, "kmAg100", 1, 1, 470.0, 0, -1), int(CentreBook::OrderDone));   // fills at 460.0
        QCOMPARE(book.addOrder(1001, "kmAg100", 1, 1, 400.0, 0, -1), int(CentreBook::OrderDone));   // rests
        QCOMPARE(book.addOrder(1001, "kmAg100", 1, 1, 300.0, 0, -1), int(CentreBook::OrderDone));   // cancelled
        // The clock moves on so that the time an order was placed and the time it ended can be
        // told apart in the rows.
        book.setClock(QDateTime(QDate(2024, 6, 1), QTime(9, 30)));
        QCOMPARE(book.cancelOrder(1001, 100004), int(CentreBook::OrderDone));
        QCOMPARE(book.deliver(1001, "Cu5T", 1, 1), int(CentreBook::ChangeDone));
        // Must not appear in demo's history, and must be the only row in trader's.
        QCOMPARE(book.addOrder(1002, "Cu1T", 0, 1, 50000.0, 0, -1), int(CentreBook::OrderDone));   // another user's

        const QString at9 = QStringLiteral("2024-06-01 09:00:00");
        const QString at930 = QStringLiteral("2024-06-01 09:30:00");
        const QString orderPage = page(orders, "demo", "123456");
        QVERIFY2(orderPage.contains(QStringLiteral("张三")) && !orderPage.contains(QStringLiteral("暂无记录")),
                 qPrintable(orderPage));
        // The cells are id, time placed, code, name, side, kind, lots, limit price, state, fill
        // price and time ended. A resting order has the last two empty, a cancelled one only the
        // fill price. Prices keep each commodity's own decimals, 300.0 for silver and 260000 for
        // 铜5吨.
        QCOMPARE(tableRows(orderPage),
                 (QList<QStringList>{
                     {"100004", at9, "kmAg100", "白银100克", "买", "订立", "1", "300.0", "已撤单", "", at930},
                     {"100003", at9, "kmAg100", "白银100克", "买", "订立", "1", "400.0", "未成交", "", ""},
                     {"100002", at9, "kmAg100", "白银100克", "买", "订立", "1", "470.0", "已成交", "460.0", at9},
                     {"100001", at9, "Cu5T", "铜5吨", "买", "订立", "2", "260000", "已成交", "255000", at9},
                 }));
        // Only the delivered lot is listed, not both that were bought. The amount is the full
        // value at the fill price, 1 x 255000, with two decimals.
        QCOMPARE(tableRows(page(deliveries, "demo", "123456")),
                 (QList<QStringList>{{at930, "Cu5T", "铜5吨", "买", "1", "255000", "255000.00"}}));
        QCOMPARE(tableRows(page(orders, "trader", "888888")).size(), 1);
        QVERIFY(page(deliveries, "trader", "888888").contains(QStringLiteral("暂无记录")));
        // A resting order that fills later shows its fill price.
        book.setPrice("kmAg100", 399.5);
        // Row 1 is order 100003 with its limit of 400, and cells 8 and 9 are state and fill price.
        // It fills at the new price of 399.5, not at its limit.
        QCOMPARE(tableRows(page(orders, "demo", "123456")).at(1).mid(8, 2), (QStringList{"已成交", "399.5"}));
        QVERIFY(page(orders, "demo", "x").contains(QStringLiteral("请先登录")));
    }

    // The listing server shares the payment gateway's port: the goods lists
    // and the bar list as the client reads them, besides the gateway pages.
    void listingPages()
    {
        SimulatedCentre centre;
        SimulatedCentre::Ports ports;
        ports.paymentGateway = 0;
        QVERIFY(centre.start(ports));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(centre.paymentGatewayPort());
        ProviderItems items;
        QVERIFY(ProviderListReply::parse(fetch(QUrl(base + "/ajaxhandler/dataupdate.ashx?flag=26&logname=demo")), &items));
        const auto count = [&items](int type) {
            return std::count_if(items.begin(), items.end(), [type](const auto& i) { return i->type == type; });
        };
        QVERIFY(count(0) > 0 && count(1) > 0);
        // An unknown user gets a list that still parses but is empty. As items was filled by the
        // call before, this also shows that parse() replaces the old contents.
        QVERIFY(ProviderListReply::parse(fetch(QUrl(base + "/ajaxhandler/dataupdate.ashx?flag=26&logname=x")), &items));
        QVERIFY(items.isEmpty());
        QVERIFY(QString::fromUtf8(fetch(QUrl(base + "/MerOperate/ApOrder.aspx?logname=demo&gid=12"))).contains("12"));

        const PriceBarFeed::BarList bars =
            PriceBarFeed::parseBarList(fetch(QUrl(base + "/ajaxhandler/pricebars.ashx?mcode=kmAg100&period=H1")));
        QCOMPARE(bars.code, QStringLiteral("kmAg100"));
        QCOMPARE(bars.bars.size(), 120);
        QVERIFY(bars.bars.at(0).at.isValid());
        // The bars run from newest to oldest: the second is an hour before the first, hence the
        // negative difference. The newest one ends at the book's current price.
        QCOMPARE(bars.bars.at(0).at.secsTo(bars.bars.at(1).at), -3600);
        QCOMPARE(bars.bars.at(0).lastPrice, centre.book().price("kmAg100"));
        // An unknown commodity gives a reply that reads as no bars.
        QVERIFY(PriceBarFeed::parseBarList(fetch(QUrl(base + "/ajaxhandler/pricebars.ashx?mcode=none"))).bars.isEmpty());
    }

    void accountRequests_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("answer");
        const QString old = md5HexDashed(QStringLiteral("123456"));
        // flag=23 changes a password. It answers A for an unknown user or an empty new password, B
        // for a wrong old password and T when the change is made; the old password is sent as its
        // dashed digest.
        QTest::newRow("unknown user") << "flag=23&logname=nobody&oldpwd=" + old + "&newpwd=x" << QByteArray(R"({"result":"A"})");
        QTest::newRow("no new password") << "flag=23&logname=demo&oldpwd=" + old + "&newpwd=" << QByteArray(R"({"result":"A"})");
        QTest::newRow("wrong old password") << "flag=23&logname=demo&oldpwd=x&newpwd=y" << QByteArray(R"({"result":"B"})");
        QTest::newRow("changed") << "flag=23&logname=demo&oldpwd=" + old + "&newpwd=y" << QByteArray(R"({"result":"T"})");
        // flag=17 applies for an account. Without a name the reply has the same two fields, but
        // with 未分配 as the login name and an empty password.
        QTest::newRow("application without a name") << "flag=17&subf=km&uname=" << QByteArray(R"({"logname":"未分配","logpwd":""})");
        // The new login name takes the number after the existing accounts 1001 to 1003. The
        // expected text stops at the opening quote, as the password that follows is not compared.
        QTest::newRow("application") << "flag=17&subf=km&uname=%E5%BC%A0" << QByteArray(R"({"logname":"sim1004","logpwd":")");
    }

    void accountRequests()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, answer);
        SimulatedCentre centre;
        // page() is called directly, so the centre need not be started and no port is opened.
        const QByteArray body = centre.page(QUrl(QStringLiteral("http://h/ajaxhandler/dataupdate.ashx?") + query)).body;
        // Only the beginning is compared, which lets the application row leave the password open.
        QVERIFY2(body.startsWith(answer), body.constData());
    }

    void gatewayChecks()
    {
        const QString time = QStringLiteral("20240601093005");
        // The gateway uses plain lower-case MD5, not the dashed form of the login. The time has
        // its own digest beside that of the login name.
        const QString mac = md5HexLower(time);
        const auto page = [](const QString& address) {
            return QString::fromUtf8(SimulatedCentre::gatewayPage(QUrl(address)).body);
        };
        const QString good = QStringLiteral("http://h/SignUpReq.aspx?lgId=demo&lgmac=%1&rTime=%2&rtmac=%3")
                                 .arg(md5HexLower(QStringLiteral("demo")), time, mac);
        QVERIFY(page(good).contains(QStringLiteral("申请已受理")));
        // The name changes but its digest stays, so the two no longer match and the request must
        // be refused.
        QVERIFY(page(QString(good).replace(QStringLiteral("lgId=demo"), QStringLiteral("lgId=other")))
                    .contains(QStringLiteral("校验失败")));
        QCOMPARE(SimulatedCentre::gatewayPage(QUrl(QStringLiteral("http://h/other.aspx"))).status, 404);
    }

    void priceDetailPage()
    {
        SimulatedCentre centre;
        SimulatedCentre::Ports ports;
        ports.paymentGateway = 0;
        QVERIFY(centre.start(ports));
        const QString pwd = md5HexDashed(QStringLiteral("demo") + md5HexDashed(QStringLiteral("123456")));
        // The address comes from the function that builds it for the client; only the port is
        // replaced, so that the request reaches this centre's gateway.
        QUrl address = CentrePages::priceDetailPage(QStringLiteral("demo"), pwd, QStringLiteral("51000.00"),
                                                    QStringLiteral("Cu1T"));
        address.setPort(centre.paymentGatewayPort());
        const QString page = QString::fromUtf8(fetch(address));
        // The page has to turn the code into the commodity's name, and show 51010.00, ten above
        // the price of 51000.00 in the address.
        QVERIFY2(page.contains(QStringLiteral("铜1吨")) && page.contains(QStringLiteral("51010.00")), qPrintable(page));
        address = CentrePages::priceDetailPage(QStringLiteral("demo"), QStringLiteral("x"), QStringLiteral("1.00"),
                                               QStringLiteral("Cu1T"));
        address.setPort(centre.paymentGatewayPort());
        QVERIFY(QString::fromUtf8(fetch(address)).contains(QStringLiteral("请先登录")));
    }

    void requestHeads_data()
    {
        // Only a GET with a path starting with a slash and an HTTP version is taken. For the rest
        // the expected path is empty, which stands for an invalid address.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("path");
        QTest::newRow("get") << QByteArray("GET /a/b?x=1 HTTP/1.1\r\nHost: h") << "/a/b";
        QTest::newRow("post") << QByteArray("POST /a HTTP/1.1") << QString();
        QTest::newRow("no version") << QByteArray("GET /a") << QString();
        QTest::newRow("absolute") << QByteArray("GET http://x/ HTTP/1.0") << QString();
        QTest::newRow("garbage") << QByteArray("\x01\x02\xff") << QString();
    }

    void requestHeads()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, path);
        const QUrl url = CentreHttp::requestUrl(head);
        // path() leaves out the query, so "/a/b?x=1" is compared as "/a/b". An invalid address is
        // turned into an empty string to fit the column.
        QCOMPARE(url.isValid() ? url.path() : QString(), path);
    }

    void headerValues_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("none") << QByteArray("GET / HTTP/1.1\r\nHost: h") << QByteArray();
        QTest::newRow("first header") << QByteArray("GET / HTTP/1.1\r\nCookie: a=1; b=2\r\nHost: h") << QByteArray("a=1; b=2");
        // Header names are matched without regard to case, and spaces around the value are
        // removed.
        QTest::newRow("last header, any case") << QByteArray("GET / HTTP/1.1\r\nHost: h\r\ncOOKIE:  a=1 ") << QByteArray("a=1");
        // If a header comes twice, the first one counts; the values are not joined.
        QTest::newRow("first of two") << QByteArray("GET / HTTP/1.1\r\nCookie: a=1\r\nCookie: b=2") << QByteArray("a=1");
        QTest::newRow("empty value") << QByteArray("GET / HTTP/1.1\r\nCookie:") << QByteArray();
        // The name counts only at the start of a line, so its appearance inside another header's
        // value is not a match. The next row makes sure that the request line is not searched
        // either.
        QTest::newRow("name as a value") << QByteArray("GET / HTTP/1.1\r\nX: Cookie: a\r\nHost: h") << QByteArray();
        QTest::newRow("request line only") << QByteArray("GET /Cookie: HTTP/1.1") << QByteArray();
        QTest::newRow("line without colon") << QByteArray("GET / HTTP/1.1\r\nCookie a=1\r\n") << QByteArray();
        QTest::newRow("ends in a break") << QByteArray("GET / HTTP/1.1\r\n") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    // The Cookie header the centre logs of each request.
    void headerValues()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, value);
        QCOMPARE(CentreHttp::headerValue(head, "Cookie"), value);
    }
};

// The macro supplies main() with an application object, whose event loop the sockets and timed
// waits need. The moc output is included after it because the class is declared in this source
// file and must be complete by then.
QTEST_MAIN(TestCentre)
#include "tst_centre.moc"
