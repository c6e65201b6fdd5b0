// Reading the account, order-result, position-change and delivery replies.
#include "MerpDeliverResponse.h"
#include "QOrvoClient_AddOrderResponse.h"
#include "QOrvoClient_ChangePositionResponse.h"
#include "QOrvoClient_DeleteOrderResponse.h"
#include "QOrvoClient_LoadUserInfoResponse.h"
#include "QOrvoClient_UpdateUserResponse.h"
#include "ResultCodes.h"

#include <QtTest>

namespace {

// Feeds reply texts to the readers of account, order, position-change and delivery replies and
// compares what they store. The dump() overloads flatten a structure into one line, so that a data
// row can hold the expected state as text. userInfo() starts from filled funds and lists, which
// shows what a reply clears and what it leaves alone; results() gives the same text to four
// readers that must agree on user, result, info and clidoid.
QString dump(const BankRoll& b)
{
    return QStringLiteral("funds %1 %2 %3 %4 %5 %6")
        .arg(b.user).arg(b.price).arg(b.status).arg(b.outfreezing).arg(b.orderfreezing).arg(b.positionsfreezing);
}

// An empty field leaves two spaces in a row: a sell position with id 2, 3 lots and no code or time
// reads "2 sell  0 3 0 ".
QString dump(const QList<CPositionsDTO>& list)
{
    QStringList parts;
    for (const CPositionsDTO& p : list)
        parts << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(p.id).arg(p.Isbuy ? "buy" : "sell").arg(p.mmcode).arg(p.price).arg(p.number)
                     .arg(p.loss).arg(p.time);
    return QStringLiteral("positions [") + parts.join("; ") + "]";
}

// Chained arg() calls fill the lowest marker left, so the order of calls fixes the field order,
// and a value containing a percent sign and a digit would be filled in by the next call.
QString dump(const QList<COrderDTO>& list)
{
    QStringList parts;
    for (const COrderDTO& o : list)
        parts << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13")
                     .arg(o.id).arg(o.price).arg(o.ip).arg(o.user).arg(o.mmcode).arg(o.time).arg(o.isbuy)
                     .arg(o.number).arg(o.oddnumber).arg(o.adverse).arg(o.matchid).arg(o.modetype).arg(o.udtype);
    return QStringLiteral("orders [") + parts.join("; ") + "]";
}

// The lists as they stood before the reply; a reply without a list keeps them.
const QString kOldPositions = QStringLiteral("positions [99 buy OLD 1 1 0 ]");
// The -1 values for isbuy, adverse and matchid come from a default COrderDTO, whereas orders read
// from a reply have 0 where a key is missing.
const QString kOldOrders = QStringLiteral("orders [99 1  0 OLD  -1 0 0 -1 -1 0 0]");

} // namespace

class TestAccountReplies : public QObject
{
    Q_OBJECT
private slots:
    void userInfo_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("funds");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("orders");
        // userInfo() starts with non-zero funds, so this text proves that they are reset even when
        // the reply cannot be read; the lists are kept in that case.
        const QString noFunds = "funds 0 0 0 0 0 0";

        QTest::newRow("funds only")
            << false << R"({"user":5,"price":1000.5,"status":1})" << "funds 5 1000.5 1 0 0 0" << kOldPositions << kOldOrders;
        QTest::newRow("all funds, numbers as text")
            << true
            << R"({"user":"5","price":"12.5","status":2,"outfreezing":1.25,"orderfreezing":"3","positionsfreezing":4})"
            << "funds 5 12.5 2 1.25 3 4" << kOldPositions << kOldOrders;
        QTest::newRow("not an object") << false << "garbage {" << noFunds << kOldPositions << kOldOrders;
        QTest::newRow("an array") << true << "[1,2]" << noFunds << kOldPositions << kOldOrders;
        QTest::newRow("empty text") << false << "" << noFunds << kOldPositions << kOldOrders;
        // An empty array is a list and clears the old one; a missing key leaves it.
        QTest::newRow("empty lists") << false << R"({"positionlist":[],"orderlist":[]})" << noFunds
                                     << "positions []" << "orders []";
        QTest::newRow("lists that are no arrays")
            << false << R"({"positionlist":{"0":{"id":1,"number":1}},"orderlist":5})" << noFunds << kOldPositions
            << kOldOrders;
        QTest::newRow("null lists") << true << R"({"positionlist":null,"orderlist":"[]"})" << noFunds
                                    << kOldPositions << kOldOrders;
        QTest::newRow("zero-lot position dropped")
            << false << R"({"positionlist":[{"id":1,"number":0},{"id":2,"number":3,"Isbuy":false}]})" << noFunds
            << "positions [2 sell  0 3 0 ]" << kOldOrders;
        // The id 3.9 is cut to 3, and a price given as text is read as a number.
        QTest::newRow("position fields")
            << false
            << R"({"positionlist":[{"id":3.9,"Isbuy":true,"mmcode":"白银","price":"12.5","number":2,"loss":11,"time":"2024-01-02 09:30:00"}]})"
            << noFunds << QStringLiteral("positions [3 buy 白银 12.5 2 11 2024-01-02 09:30:00]") << kOldOrders;
        // Isbuy is read by truth value: missing and 0 give sell, 2 gives buy, and even the text
        // "0" gives buy.
        QTest::newRow("position side conversions")
            << false
            << R"({"positionlist":[{"id":1,"number":1},{"id":2,"number":1,"Isbuy":"0"},{"id":3,"number":1,"Isbuy":2},{"id":4,"number":1,"Isbuy":0}]})"
            << noFunds << "positions [1 sell  0 1 0 ; 2 buy  0 1 0 ; 3 buy  0 1 0 ; 4 sell  0 1 0 ]" << kOldOrders;
        // Only exactly 0 lots drops a position: -1 stays, while elements that are not objects are
        // passed over.
        QTest::newRow("non-objects skipped")
            << false << R"({"positionlist":[1,"x",null,[],{"id":4,"number":-1}]})" << noFunds
            << "positions [4 sell  0 -1 0 ]" << kOldOrders;
        QTest::newRow("order fields, missing ones read 0")
            << false
            << R"({"orderlist":[{"id":"7","price":4500.5,"ip":"10.1.1.1","user":12,"mmcode":"kmAg100","time":"t","number":2,"oddnumber":1,"modetype":3,"udtype":4}]})"
            << noFunds << kOldPositions << "orders [7 4500.5 10.1.1.1 12 kmAg100 t 0 2 1 0 0 3 4]";
        // Same text as in the next row, but this reader keeps order 1 with oddnumber 0; the update
        // reader drops it.
        QTest::newRow("filled order kept after load_userinfo")
            << false << R"({"orderlist":[{"id":1,"oddnumber":0},{"id":2,"oddnumber":2,"isbuy":1,"adverse":1,"matchid":9}]})"
            << noFunds << kOldPositions << "orders [1 0  0   0 0 0 0 0 0 0; 2 0  0   1 0 2 1 9 0 0]";
        QTest::newRow("filled order dropped after update_user")
            << true << R"({"orderlist":[{"id":1,"oddnumber":0},{"id":2,"oddnumber":2,"isbuy":1,"adverse":1,"matchid":9}]})"
            << noFunds << kOldPositions << "orders [2 0  0   1 0 2 1 9 0 0]";
        QTest::newRow("whole reply")
            << true
            << R"({"user":8,"price":100,"positionlist":[{"id":5,"number":1,"Isbuy":1}],"orderlist":[{"id":6,"oddnumber":1}]})"
            << "funds 8 100 0 0 0 0" << "positions [5 buy  0 1 0 ]" << "orders [6 0  0   0 0 1 0 0 0 0]";
    }

    void userInfo()
    {
        QFETCH(bool, update);
        QFETCH(QString, text);

        BankRoll funds;
        funds.user = 1;
        funds.price = 2;
        funds.outfreezing = 3;
        CPositionsDTO oldPosition;
        oldPosition.id = 99;
        oldPosition.mmcode = "OLD";
        oldPosition.price = 1;
        oldPosition.number = 1;
        COrderDTO oldOrder;
        oldOrder.id = 99;
        oldOrder.price = 1;
        oldOrder.mmcode = "OLD";
        QList<CPositionsDTO> positions{oldPosition};
        QList<COrderDTO> orders{oldOrder};
        // Confirms the starting state, so that a row expecting kOldPositions or kOldOrders really
        // means that nothing was touched.
        QCOMPARE(dump(positions), kOldPositions);
        QCOMPARE(dump(orders), kOldOrders);

        // In the order the dispatcher calls them for each command word.
        if (update) {
            // One reader object takes the whole text three times, each call picking its own part,
            // so a bad part does not stop the others.
            QOrvoClient_UpdateUserResponse reader;
            reader.parseUserInfoReply(text, funds);
            reader.parseOrderList(text, orders);
            reader.parsePositionList(text, positions);
        } else {
            QOrvoClient_LoadUserInfoResponse reader;
            reader.parsePositionList(text, positions);
            reader.parseOrderList(text, orders);
            reader.parseUserInfoReply(text, funds);
        }
        QTEST(dump(funds), "funds");
        QTEST(dump(positions), "positions");
        QTEST(dump(orders), "orders");
    }

    // One text serves four readers; the order column has the extra orderid and covers both the add
    // and the delete reader.
    void results_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("order");    // user result orderid info clidoid
        QTest::addColumn<QString>("change");   // result user info clidoid
        QTest::addColumn<QString>("delivery"); // result user info clidoid
        // Expected wherever no usable code can be read; 0 cannot serve for that, as it is a valid
        // result (see the zero rows).
        const QString bad = QString::number(kUnreadableResult);

        QTest::newRow("full") << R"({"user":12,"result":1,"orderid":77,"info":"好","clidoid":"123321"})"
                              << QStringLiteral("12 1 77 好 123321") << QStringLiteral("1 12 好 123321")
                              << QStringLiteral("1 12 好 123321");
        // A missing user reads 0, and the two trailing spaces are the separators around an empty
        // info and clidoid.
        QTest::newRow("numbers as text") << R"({"result":"1","orderid":"77"})" << "0 1 77  " << "1 0  " << "1 0  ";
        QTest::newRow("zero result") << R"({"result":0,"user":3})" << "3 0 0  " << "0 3  " << "0 3  ";
        QTest::newRow("zero result as text") << R"({"result":" 0 "})" << "0 0 0  " << "0 0  " << "0 0  ";
        QTest::newRow("result 22 without user") << R"({"result":22})" << "0 22 0  " << "22 0  " << "22 0  ";
        QTest::newRow("fractional result") << R"({"result":3.9})" << "0 3 0  " << "3 0  " << "3 0  ";
        // The order id has no range check: 2147483648 is one above the largest int and wraps to
        // -2147483648, while a result of 2^32 is refused.
        QTest::newRow("order id 2^31") << R"({"result":1,"orderid":2147483648})" << "0 1 -2147483648  "
                                       << "1 0  " << "1 0  ";
        // Cut to 32 bits these would read as 0 (success) or 1; they are no usable code.
        QTest::newRow("result 2^32") << R"({"result":4294967296})" << "0 " + bad + " 0  " << bad + " 0  " << bad + " 0  ";
        QTest::newRow("result 2^32 + 1 as text") << R"({"result":"4294967297"})" << "0 " + bad + " 0  " << bad + " 0  "
                                                 << bad + " 0  ";
        // One below the smallest int, so it is refused rather than wrapped to 2147483647.
        QTest::newRow("result below the range") << R"({"result":-2147483649})" << "0 " + bad + " 0  " << bad + " 0  "
                                                << bad + " 0  ";
        // The fraction is cut before the range counts: 2147483647.5 becomes 2147483647, the
        // largest int.
        QTest::newRow("largest result") << R"({"result":2147483647.5})" << "0 2147483647 0  " << "2147483647 0  "
                                        << "2147483647 0  ";
        // Without a usable result the other fields are still filled: user 4 and info x come
        // through.
        QTest::newRow("no result") << R"({"user":4,"info":"x"})" << "4 " + bad + " 0 x " << bad + " 4 x " << bad + " 4 x ";
        QTest::newRow("null result") << R"({"result":null})" << "0 " + bad + " 0  " << bad + " 0  " << bad + " 0  ";
        QTest::newRow("text result") << R"({"result":"ok"})" << "0 " + bad + " 0  " << bad + " 0  " << bad + " 0  ";
        // The value false must not turn into 0, since that would read as a success.
        QTest::newRow("boolean result") << R"({"result":false})" << "0 " + bad + " 0  " << bad + " 0  " << bad + " 0  ";
        QTest::newRow("object result") << R"({"result":{}})" << "0 " + bad + " 0  " << bad + " 0  " << bad + " 0  ";
        QTest::newRow("not an object") << "<html>" << "0 " + bad + " 0  " << bad + " 0  " << bad + " 0  ";
        QTest::newRow("empty text") << "" << "0 " + bad + " 0  " << bad + " 0  " << bad + " 0  ";
    }

    // Each row uses new response objects, so no value can linger from an earlier text.
    void results()
    {
        QFETCH(QString, text);

        QOrvoClient_AddOrderResponse added;
        added.parseOrderResult(text);
        QOrvoClient_DeleteOrderResponse deleted;
        deleted.parseOrderResult(text);
        const QString order = QStringLiteral("%1 %2 %3 %4 %5")
                                  .arg(added.user).arg(added.result).arg(added.orderid).arg(added.info).arg(added.clidoid);
        QTEST(order, "order");
        // The delete reader is compared with the add reader's string, as both must give the same
        // five fields.
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(deleted.user).arg(deleted.result).arg(deleted.orderid).arg(deleted.info).arg(deleted.clidoid),
                 order);

        QOrvoClient_ChangePositionResponse change;
        change.parseChangeResult(text);
        QTEST(QStringLiteral("%1 %2 %3 %4").arg(change.result).arg(change.user).arg(change.info).arg(change.clidoid),
              "change");

        // The delivery reply is filled in by a free function, unlike the other three, which parse
        // into themselves.
        MerpDeliverResponse delivery;
        parseMerpDeliverResponse(delivery, text);
        QTEST(QStringLiteral("%1 %2 %3 %4").arg(delivery.result).arg(delivery.user).arg(delivery.info).arg(delivery.clidoid),
              "delivery");
    }
};

QTEST_MAIN(TestAccountReplies)
#include "tst_accountreplies.moc"
