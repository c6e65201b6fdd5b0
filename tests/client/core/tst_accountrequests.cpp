// Exact bodies of the account and order requests, compared byte for byte in
// their GBK wire form.
#include "GbkText.h"
#include "QOrvoClient_AddOrderRequest.h"
#include "QOrvoClient_ChangeLowePriceRequest.h"
#include "QOrvoClient_DeleteOrderRequest.h"
#include "QOrvoClient_LoadUserInfoRequest.h"
#include "QOrvoClient_MerpDeliverRequest.h"
#include "QOrvoClient_OutoffUserRequest.h"
#include "QOrvoClient_changeLoweHighRequest.h"

#include <QtTest>

#include <memory>

using RequestPtr = std::shared_ptr<QOrvoClient_Request>;
// QTest::addColumn and QFETCH pass column values through QVariant, so the shared pointer has to be
// known to Qt's meta-type system. The macro specialises a Qt template and must therefore stay at
// global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(RequestPtr)

namespace {

// Like the other helpers up to outoff(), this returns the base pointer, so that requests of
// different classes fit in one table column and the virtual bodyText() picks the right text. The
// helpers leave the envelope's command word and tag alone; envelopes_data() sets them where they
// matter.
RequestPtr loadUserInfo(int user, int info)
{
    auto r = std::make_shared<QOrvoClient_LoadUserInfoRequest>();
    r->user = user;
    r->info = info;
    return r;
}

// No client order id is passed in, yet the expected bodies carry "123321". kind and match come out
// as "doadverse" and "matchid": the arguments 1 and 88 of the quarter price row give
// "doadverse":1,"matchid":88.
RequestPtr addOrder(int user, const QString& code, int isBuy, int lots, double price, int kind, int match)
{
    auto r = std::make_shared<QOrvoClient_AddOrderRequest>();
    r->setOrderInfo(user, code, isBuy, lots, price, kind, match);
    return r;
}

// The id is an unsigned 32-bit number, so values above 2147483647 get into the request without
// turning negative.
RequestPtr deleteOrder(int user, quint32 id)
{
    auto r = std::make_shared<QOrvoClient_DeleteOrderRequest>();
    r->user = user;
    r->orderid = id;
    return r;
}

// There is no user parameter here or in changeLoweHigh(), and the expected bodies of both have no
// "user" key.
RequestPtr changeLowePrice(int isBuy, const QString& code, double loss)
{
    auto r = std::make_shared<QOrvoClient_ChangeLowePriceRequest>();
    r->Isbuy = isBuy;
    r->mmcode = code;
    r->loss = loss;
    return r;
}

RequestPtr changeLoweHigh(int posid, double loss, double profit)
{
    auto r = std::make_shared<QOrvoClient_changeLoweHighRequest>();
    r->posid = posid;
    r->loss = loss;
    r->profit = profit;
    return r;
}

RequestPtr deliver(int user, const QString& code, int isBuy, int lots)
{
    auto r = std::make_shared<QOrvoClient_MerpDeliverRequest>();
    r->setDeliverInfo(user, code, isBuy, lots);
    return r;
}

RequestPtr outoff(const QString& text)
{
    auto r = std::make_shared<QOrvoClient_OutoffUserRequest>();
    r->setText(text);
    return r;
}

} // namespace

// Two table-driven tests share the helpers above: bodies() checks the bare JSON text, envelopes()
// the same kind of text wrapped for sending. Both convert to GBK before comparing, so a wrong
// character encoding fails as surely as a wrong key.
class TestAccountRequests : public QObject
{
    Q_OBJECT
private slots:
    // The JSON rows expect their keys sorted with capitals first, whatever order the helpers
    // assign the fields in, and one newline at the end. Prices in plain notation keep one zero
    // after their last significant decimal: 4500.5 becomes 4500.50, 4500.25 becomes 4500.250 and
    // 4500 becomes 4500.0.
    void bodies_data()
    {
        QTest::addColumn<RequestPtr>("request");
        QTest::addColumn<QByteArray>("expected");
        const QString silver = QStringLiteral("白银");  // GBK b0 d7 d2 f8

        QTest::newRow("user info") << loadUserInfo(1234, 0) << QByteArray("{\"info\":0,\"user\":1234}\n");
        QTest::newRow("user info, info first") << loadUserInfo(77, 0) << QByteArray("{\"info\":0,\"user\":77}\n");
        QTest::newRow("add order")
            << addOrder(12, "kmAg100", 1, 2, 4500.5, 0, -1)
            << QByteArray("{\"Isbuy\":1,\"clidoid\":\"123321\",\"doadverse\":0,\"matchid\":-1,"
                          "\"mmcode\":\"kmAg100\",\"number\":2,\"price\":4500.50,\"user\":12}\n");
        QTest::newRow("add order, whole price")
            << addOrder(12, "kmAg100", 0, 1, 4500, 0, -1)
            << QByteArray("{\"Isbuy\":0,\"clidoid\":\"123321\",\"doadverse\":0,\"matchid\":-1,"
                          "\"mmcode\":\"kmAg100\",\"number\":1,\"price\":4500.0,\"user\":12}\n");
        QTest::newRow("add order, quarter price")
            << addOrder(12, "kmAg100", 0, 1, 4500.25, 1, 88)
            << QByteArray("{\"Isbuy\":0,\"clidoid\":\"123321\",\"doadverse\":1,\"matchid\":88,"
                          "\"mmcode\":\"kmAg100\",\"number\":1,\"price\":4500.250,\"user\":12}\n");
        // As doubles, 0.1 + 0.2 is slightly more than 0.3, and the expected text shows the rounded
        // 0.30. In the expected literal a C++ hex escape swallows every hex digit that follows it,
        // so \xf8 has to be followed by something else, here the escaped quote.
        QTest::newRow("add order, inexact price and GBK code")
            << addOrder(3, silver, 1, 5, 0.1 + 0.2, 0, -1)
            << QByteArray("{\"Isbuy\":1,\"clidoid\":\"123321\",\"doadverse\":0,\"matchid\":-1,"
                          "\"mmcode\":\"\xb0\xd7\xd2\xf8\",\"number\":5,\"price\":0.30,\"user\":3}\n");
        // A null code becomes an empty JSON string, and zero lots and user 0 go through unchanged.
        // The large price switches to exponent form with fifteen decimals.
        QTest::newRow("add order, exponent price, unchecked fields")
            << addOrder(0, QString(), 1, 0, -1e20, 0, -1)
            << QByteArray("{\"Isbuy\":1,\"clidoid\":\"123321\",\"doadverse\":0,\"matchid\":-1,"
                          "\"mmcode\":\"\",\"number\":0,\"price\":-1.000000000000000e+20,\"user\":0}\n");
        // The code is the five characters a"b\c. The quote and the backslash each gain a backslash
        // in the JSON, which makes seven characters between the outer quotes.
        QTest::newRow("add order, code needing escapes")
            << addOrder(1, "a\"b\\c", 1, 1, 1, 0, -1)
            << QByteArray("{\"Isbuy\":1,\"clidoid\":\"123321\",\"doadverse\":0,\"matchid\":-1,"
                          "\"mmcode\":\"a\\\"b\\\\c\",\"number\":1,\"price\":1.0,\"user\":1}\n");
        QTest::newRow("cancel") << deleteOrder(12, 77) << QByteArray("{\"orderid\":77,\"user\":12}\n");
        // 2147483648 is one more than a signed 32-bit integer can hold; a signed conversion on the
        // way would print -2147483648.
        QTest::newRow("cancel, id 2^31") << deleteOrder(12, 2147483648u)
                                         << QByteArray("{\"orderid\":2147483648,\"user\":12}\n");
        // The same check at the upper end: 4294967295 is 2^32 - 1 and would print as -1 if it were
        // treated as signed.
        QTest::newRow("cancel, largest id") << deleteOrder(12, 4294967295u)
                                            << QByteArray("{\"orderid\":4294967295,\"user\":12}\n");
        QTest::newRow("stop loss") << changeLowePrice(1, "kmAg100", 4480)
                                   << QByteArray("{\"Isbuy\":1,\"loss\":4480.0,\"mmcode\":\"kmAg100\"}\n");
        QTest::newRow("stop loss, GBK code") << changeLowePrice(0, silver, 12.5)
                                             << QByteArray("{\"Isbuy\":0,\"loss\":12.50,\"mmcode\":\"\xb0\xd7\xd2\xf8\"}\n");
        QTest::newRow("stop loss and take profit") << changeLoweHigh(5, 10, 20.5)
                                                   << QByteArray("{\"loss\":10.0,\"posid\":5,\"profit\":20.50}\n");
        // Zero still gets its decimal, while 0.00001 is small enough for exponent form. The
        // negative position id is written as it is.
        QTest::newRow("small prices") << changeLoweHigh(-1, 0, 0.00001)
                                      << QByteArray("{\"loss\":0.0,\"posid\":-1,\"profit\":1.000000000000000e-05}\n");
        QTest::newRow("delivery") << deliver(9, "kmAg100", 0, 3)
                                  << QByteArray("{\"Isbuy\":0,\"clidoid\":\"111111\",\"mmcode\":\"kmAg100\","
                                                "\"number\":3,\"user\":9}\n");
        QTest::newRow("delivery, GBK code") << deliver(9, silver, 1, 0)
                                            << QByteArray("{\"Isbuy\":1,\"clidoid\":\"111111\",\"mmcode\":"
                                                          "\"\xb0\xd7\xd2\xf8\",\"number\":0,\"user\":9}\n");
        // The space after the colon and the one before the newline would vanish if the text were
        // parsed and written again, so this row shows that it passes through untouched.
        QTest::newRow("stored text, kept as it is") << outoff(QStringLiteral("{\"x\": 1} \n"))
                                                    << QByteArray("{\"x\": 1} \n");
        // Empty text stays empty: no newline is added, unlike in the JSON bodies.
        QTest::newRow("stored text, empty") << outoff(QString()) << QByteArray();
    }

    void bodies()
    {
        QFETCH(RequestPtr, request);
        QFETCH(QByteArray, expected);
        // The comparison is made on GBK bytes, because the expected literals spell Chinese codes
        // as raw bytes such as b0 d7.
        QCOMPARE(Gbk::fromUnicode(request->bodyText()), expected);
    }

    // The envelope's length and digest follow from the exact body: "Len"
    // counts characters, "check" covers the GBK bytes.
    void envelopes_data()
    {
        QTest::addColumn<RequestPtr>("request");
        QTest::addColumn<QByteArray>("expected");
        // "Len" leaves out the body's final newline, which is also absent from "para":
        // {"Isbuy":1,"loss":4480.0,"mmcode":"kmAg100"} has 44 characters. A change to a body here
        // means a new length and a new "check" value.
        RequestPtr stopLoss = changeLowePrice(1, "kmAg100", 4480);
        stopLoss->Bc = "update_position";
        stopLoss->Tag = "data";
        QTest::newRow("stop loss") << stopLoss
                                   << QByteArray("{\"Bc\":\"update_position\",\"Len\":44,\"Tag\":\"data\",\"check\":\"b4b4b\","
                                                 "\"para\":\"{\\\"Isbuy\\\":1,\\\"loss\\\":4480.0,\\\"mmcode\\\":\\\"kmAg100\\\"}\"}\n");
        // The two Chinese characters count as two, which gives 64; counting their four GBK bytes
        // would give 66.
        RequestPtr delivery = deliver(9, QStringLiteral("白银"), 1, 0);
        delivery->Bc = "delivery";
        delivery->Tag = "data";
        QTest::newRow("delivery, GBK code")
            << delivery
            << QByteArray("{\"Bc\":\"delivery\",\"Len\":64,\"Tag\":\"data\",\"check\":\"dc290\",\"para\":"
                          "\"{\\\"Isbuy\\\":1,\\\"clidoid\\\":\\\"111111\\\",\\\"mmcode\\\":\\\"\xb0\xd7\xd2\xf8\\\","
                          "\\\"number\\\":0,\\\"user\\\":9}\"}\n");
        RequestPtr cancel = deleteOrder(12, 2147483648u);
        cancel->Bc = "del_order";
        cancel->Tag = "data";
        QTest::newRow("cancel, id 2^31")
            << cancel
            << QByteArray("{\"Bc\":\"del_order\",\"Len\":32,\"Tag\":\"data\",\"check\":\"f1392\",\"para\":"
                          "\"{\\\"orderid\\\":2147483648,\\\"user\\\":12}\"}\n");
    }

    void envelopes()
    {
        QFETCH(RequestPtr, request);
        QFETCH(QByteArray, expected);
        QCOMPARE(Gbk::fromUnicode(request->toEnvelope(false)), expected);
    }

    // The fixed client order ids survive every setter and repeat on every request.
    void fixedClientOrderIds()
    {
        // The two orders differ in every argument, so an id derived from any of them would show up
        // as a difference between first and second.
        QOrvoClient_AddOrderRequest first, second;
        first.setOrderInfo(1, "a", 1, 1, 1, 0, -1);
        second.setOrderInfo(2, "b", 0, 2, 2, 1, 5);
        QCOMPARE(first.clidoid, QStringLiteral("123321"));
        QCOMPARE(second.clidoid, first.clidoid);
        QOrvoClient_MerpDeliverRequest delivery;
        delivery.setDeliverInfo(1, "a", 1, 1);
        QCOMPARE(delivery.clidoid, QStringLiteral("111111"));
    }
};

QTEST_MAIN(TestAccountRequests)
#include "tst_accountrequests.moc"
