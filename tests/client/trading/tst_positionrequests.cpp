// The stop-loss and delivery windows against the test trade server: the
// checks made before sending, the exact request bodies, each result's text
// with the account reload, the answer notices, and the windows closing only
// once their boxes are answered.
#include "QOrvoClient_ChangePositionPrice.h"
#include "QOrvoClient_MerpDeliverWindow.h"
#include "ModalAnswerer.h"
#include "TradingFixture.h"

#include <QDoubleSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace TradingFixture;

namespace {

// Silver is the commodity of the stop-loss windows and copper that of the delivery windows; init()
// enters both in g_merpMap under these codes.
const char kSilver[] = "kmAg100";
const char kCopper[] = "Cu5T";

// The name has to be the button's object name; findChild gives null for any other, and the callers
// use the result as it comes.
QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The requests of a list that carry the command word.
QStringList only(const QStringList& requests, const QString& bc)
{
    QStringList found;
    for (const QString& request : requests) {
        // The blank after the command word is part of the match, so a longer command that merely
        // begins with the same letters is not taken for it.
        if (request.startsWith(bc + QLatin1Char(' ')))
            found << request;
    }
    return found;
}

}

class TestPositionRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_hub.start()); }

    void init()
    {
        // The maps are global and the tests change them: stopLossCheck() overwrites silver's step
        // and span and may remove its quote. They are therefore filled afresh before each test and
        // each data row.
        g_merpMap.clear();
        g_merpMap.insert(kSilver, commodity(kSilver, QStringLiteral("白银"), 0.1, 10, 5.0));
        g_merpMap.insert(kCopper, commodity(kCopper, QStringLiteral("铜5吨"), 50.0, 5));
        g_priceMap.clear();
        setQuote(kSilver, 100.1f);
        setQuote(kCopper, 255000.0f);
        // By default the server has no answer prepared for these commands. Tests that need one set
        // it themselves, and the notice tests rely on there being none.
        m_hub.server.clearReplies();
    }

    void cleanup()
    {
        // A test that failed halfway can leave boxes open. They are answered before their windows
        // are deleted, with No where the box offers it, so that a pending delivery question is
        // declined and sends nothing.
        for (QMessageBox* box : openBoxes())
            box->button(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok)->click();
        qDeleteAll(liveWidgets<QOrvoClient_ChangePositionPrice>());
        qDeleteAll(liveWidgets<QOrvoClient_MerpDeliverWindow>());
        // stopLossCheck() changes the default locale of the whole process, which would otherwise
        // carry over into later tests.
        QLocale::setDefault(QLocale::c());
    }

    void cleanupTestCase() { m_hub.stop(); }

    // The check against the latest price at the commodity's decimals: a
    // passing price goes out as it stands, a refused one names the nearest
    // allowed price and frees "放弃".
    void stopLossCheck_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<double>("step");
        // A negative price stands for no quote: the test then takes silver out of g_priceMap
        // instead of setting it.
        QTest::addColumn<float>("last");
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("result");  // the body sent, or the box shown
        // The body is compared as text, so the order of the keys and the way the number is written
        // count as well. %1 is 1 for a buy and 0 for a sell.
        const QString body = QStringLiteral("update_position {\"Isbuy\":%1,\"loss\":%2,\"mmcode\":\"kmAg100\"}");
        // 95.1 goes out as the body writer's 16 significant digits write it.
        const QString stop951 = QStringLiteral("95.09999999999999");
        // A buy's stop-loss may be at most the price less the span: 100.1 - 5 = 95.1, and the
        // limit itself still passes. The next row is one step higher, at 95.2, and is refused.
        QTest::newRow("buy 100.1, span 5, at 95.1") << "买" << 0.1 << 100.1f << 5.0 << 95.1 << "C" << body.arg(1).arg(stop951);
        QTest::newRow("buy 100.1, span 5, at 95.2") << "买" << 0.1 << 100.1f << 5.0 << 95.2 << "C"
                                                    << "修改止损价/止损价格必须与现价跨度5\n当前建议价格小于95.1";
        // A sell mirrors this: at least 100.1 + 5 = 105.1. The number is given as text because the
        // body carries it with two decimals, which formatting the double would not reproduce.
        QTest::newRow("sell 100.1, span 5, at 105.1") << "卖" << 0.1 << 100.1f << 5.0 << 105.1 << "C"
                                                      << body.arg(0).arg("105.10");
        QTest::newRow("sell 100.1, span 5, at 105") << "卖" << 0.1 << 100.1f << 5.0 << 105.0 << "C"
                                                    << "修改止损价/止损价格必须与现价跨度5\n当前建议价格大于105.1";
        QTest::newRow("buy 100, span 5, at 95") << "买" << 0.01 << 100.0f << 5.0 << 95.0 << "C" << body.arg(1).arg("95.0");
        // With two decimals the limit is 100 - 5 = 95, so a single step of 0.01 above it is
        // refused. The box names the limit without trailing zeros, as 95 and not 95.00.
        QTest::newRow("buy 100, span 5, at 95.01") << "买" << 0.01 << 100.0f << 5.0 << 95.01 << "C"
                                                   << "修改止损价/止损价格必须与现价跨度5\n当前建议价格小于95";
        QTest::newRow("sell 100, span 5, at 104.99") << "卖" << 0.01 << 100.0f << 5.0 << 104.99 << "C"
                                                     << "修改止损价/止损价格必须与现价跨度5\n当前建议价格大于105";
        // 464 - 5 = 459, so 460 is one too high although it lies below the price.
        QTest::newRow("buy 464, one decimal, at 460") << "买" << 0.1 << 464.0f << 5.0 << 460.0 << "C"
                                                      << "修改止损价/止损价格必须与现价跨度5\n当前建议价格小于459";
        // In this window a side text other than "买" counts as a sell, even "Buy". The delivery
        // window reads the same text as a buy, as its "holding 150" row shows.
        QTest::newRow("other side text is a sell") << "Buy" << 0.1 << 100.1f << 5.0 << 105.1 << "C"
                                                   << body.arg(0).arg("105.10");
        QTest::newRow("0 removes the stop-loss") << "买" << 0.1 << 100.1f << 5.0 << 0.0 << "C" << body.arg(1).arg("0.0");
        // The box shows 95,1 here, yet the body must be the same as in the first row, with a
        // point.
        QTest::newRow("comma-decimal locale") << "买" << 0.1 << 100.1f << 5.0 << 95.1 << "de_DE"
                                              << body.arg(1).arg(stop951);
        // 95.1 would pass against a quote of 100.1; without a quote there is nothing to measure
        // the span from, so the change is refused.
        QTest::newRow("no quote") << "买" << 0.1 << -1.0f << 5.0 << 95.1 << "C"
                                  << "修改止损价/该商品暂无行情，不能修改止损价";
    }

    void stopLossCheck()
    {
        QFETCH(QString, side);
        QFETCH(double, step);
        QFETCH(float, last);
        QFETCH(double, span);
        QFETCH(double, price);
        QFETCH(QString, locale);
        QFETCH(QString, result);
        // A widget takes up the default locale when it is constructed, so this has to come before
        // the window is opened.
        QLocale::setDefault(QLocale(locale));
        g_merpMap[kSilver].mppicstep = step;
        g_merpMap[kSilver].span = span;
        if (last < 0)
            g_priceMap.remove(kSilver);
        else
            setQuote(kSilver, last);
        // The starting stop-loss of 90 differs from the price in each row, so a request that
        // carried the old value would not match.
        QPointer<QOrvoClient_ChangePositionPrice> window = openStopLoss(side, 90.0);
        auto* box = window->findChild<QDoubleSpinBox*>("m_lowePriceSpinBox");
        box->setValue(price);
        // Makes sure that the box really uses the row's locale; without this the comma-decimal row
        // could pass while testing nothing new.
        QCOMPARE(box->text().contains(QLatin1Char(',')), locale != QLatin1String("C"));
        // Requests are counted from here, so that what went out while the hub started or the
        // window opened does not enter the comparison.
        const int before = m_hub.received();
        button(window, "m_changePushButton")->click();
        // One column serves both outcomes: a request body starts with the command word, a box's
        // text with its title.
        const bool sent = result.startsWith(QLatin1String("update_position"));
        if (!sent)
            QCOMPARE(answerBox(), result);
        // The whole list is compared, so a request sent twice fails just as a missing one does,
        // and a refused price must have sent none.
        QCOMPARE(only(m_hub.requestsSince(before), QStringLiteral("update_position")),
                 sent ? QStringList{result} : QStringList());
        QCOMPARE(window->m_waiting, sent);
        // The change button is disabled either way: after sending, because an answer is awaited,
        // and after a refusal, which leaves "放弃" as the way out.
        QVERIFY(!button(window, "m_changePushButton")->isEnabled());
        QCOMPARE(button(window, "m_cancelPushButton")->isEnabled(), !sent);
    }

    // Every result: its text, one account reload, and the window closed
    // once the box is answered. An unreadable reply is no success.
    void stopLossResults_data()
    {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << "{\"result\":0}" << "成功";
        QTest::newRow("2") << "{\"result\":2}" << "未找到对应用户";
        // The leading blank belongs to the text the window shows, and the comparison is exact.
        QTest::newRow("3") << "{\"result\":3}" << " 未找到对应持仓";
        QTest::newRow("22") << "{\"result\":22}" << "不在系统交易时间";
        QTest::newRow("71") << "{\"result\":71}" << "不再交易价格范围内";
        // 1 stands for any code without a text of its own; it gets the same general text as a
        // reply that cannot be read.
        QTest::newRow("1") << "{\"result\":1}" << "未知问题，请联系代理商";
        QTest::newRow("unreadable") << "x" << "未知问题，请联系代理商";
    }

    void stopLossResults()
    {
        QFETCH(QString, para);
        QFETCH(QString, text);
        m_hub.server.setReply(QStringLiteral("update_position"),
                              {TestTradeServer::reply(QStringLiteral("update_position"), para)});
        // With a stop-loss of 0 and the box left untouched, the price check passes at once (0 is
        // below 95.1), so the click sends without a price being typed.
        QPointer<QOrvoClient_ChangePositionPrice> window = openStopLoss(QStringLiteral("买"), 0.0);
        QPointer<QOrvoClient_ChangePositionPrice> idle = openStopLoss(QStringLiteral("卖"), 0.0);
        const int before = m_hub.received();
        button(window, "m_changePushButton")->click();
        QTRY_COMPARE(openBoxes().size(), 1);
        m_hub.server.clearReplies();  // the marker request gets no answer
        // The reload is already counted while the box is still open, so it does not depend on the
        // user answering.
        QCOMPARE(only(m_hub.requestsSince(before), QStringLiteral("load_userinfo")).size(), 1);
        // Carries out deletions that are already scheduled. Had the window called deleteLater()
        // before its box was answered, it would be gone after this line and the QPointer null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window);
        QCOMPARE(answerBox(), QStringLiteral("修改止损止盈/") + text);
        // Closing ends in a deferred deletion, so the pointer turns null only after the event loop
        // has run.
        QTRY_VERIFY(!window);
        // A window that sent nothing takes no result.
        QVERIFY(idle && idle->isVisible());
        QVERIFY(openBoxes().isEmpty());
    }

    // Without an answer the notice comes, not stacked, and frees both
    // buttons; a late result still shows and closes the window.
    void stopLossNotice()
    {
        QPointer<QOrvoClient_ChangePositionPrice> window = openStopLoss(QStringLiteral("买"), 0.0);
        // Shortened before the click that sets the timer going, so that several notices fall due
        // within a fraction of a second.
        window->m_timer->setInterval(40);
        QSignalSpy ticks(window->m_timer, &QTimer::timeout);
        button(window, "m_changePushButton")->click();
        // After three timeouts a window that opened a box for each would show three; exactly one
        // may be open.
        QTRY_VERIFY(ticks.count() >= 3);
        QCOMPARE(openBoxes().size(), 1);
        QVERIFY(button(window, "m_changePushButton")->isEnabled());
        QVERIFY(button(window, "m_cancelPushButton")->isEnabled());
        QCOMPARE(answerBox(), QStringLiteral("网络错误/没有收到服务器回应,请手动刷新查看止损价是否修改成功."));
        // The timer runs on after the first notice is answered, so the next timeout brings another
        // one.
        QTRY_COMPARE(openBoxes().size(), 1);
        // Emitted directly in place of a server reply, while a notice is still open. The result's
        // box joins it, and the two are then answered one after the other, the notice first.
        emit m_hub.main->signal_changeResponse(0);
        QVERIFY(!window->m_timer->isActive());
        QCOMPARE(answerBox(), QStringLiteral("网络错误/没有收到服务器回应,请手动刷新查看止损价是否修改成功."));
        QCOMPARE(answerBox(), QStringLiteral("修改止损止盈/成功"));
        QTRY_VERIFY(!window);
    }

    // A commodity the login does not know: "修改" disabled with the reason,
    // "放弃" still closes; no result reaches the window.
    void stopLossUnknownCommodity()
    {
        // init() enters just silver and copper, so this code is missing from g_merpMap.
        QPointer<QOrvoClient_ChangePositionPrice> window =
            new QOrvoClient_ChangePositionPrice(QStringLiteral("Zn1T"), QStringLiteral("锌"), QStringLiteral("买"), 1.0);
        window->showCentered();
        QCOMPARE(window->windowTitle(), QStringLiteral("修改止损价格"));
        QCOMPARE(answerBox(), QStringLiteral("修改止损价/未找到该商品，不能修改止损价"));
        QVERIFY(!button(window, "m_changePushButton")->isEnabled());
        emit m_hub.main->signal_changeResponse(0);
        QVERIFY(openBoxes().isEmpty());
        button(window, "m_cancelPushButton")->click();
        QTRY_VERIFY(!window);
    }

    // The quantity box takes 0 to 99 and starts at the holding; a quantity
    // beyond the holding is answered with a box and the holding put back,
    // one within it passes silently; 0 is refused before anything is asked;
    // the side text gives the side.
    void deliveryQuantity_data()
    {
        QTest::addColumn<int>("holding");
        // An empty text types nothing and leaves the quantity at its starting value.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("shown");      // the quantity once typed
        QTest::addColumn<bool>("warned");    // the box for more than is held came
        QTest::addColumn<QString>("result");  // the body sent, or the box shown
        const QString body = QStringLiteral(
            "delivery {\"Isbuy\":%1,\"clidoid\":\"111111\",\"mmcode\":\"Cu5T\",\"number\":%2,\"user\":1001}");
        // 4 is more than the 3 held: the box comes, the quantity goes back to 3, and 3 is what the
        // body carries.
        QTest::newRow("holding 3, 4 typed") << 3 << "4" << "买" << 3 << true << body.arg(1).arg(3);
        QTest::newRow("holding 3, 3 typed") << 3 << "3" << "卖" << 3 << false << body.arg(0).arg(3);
        QTest::newRow("holding 3, 2 typed") << 3 << "2" << "卖" << 2 << false << body.arg(0).arg(2);
        // The first key makes 9, which is within 40, and the second makes 99, which is not; so one
        // warning is expected and not two.
        QTest::newRow("holding 40, 99 typed") << 40 << "99" << "买" << 40 << true << body.arg(1).arg(40);
        // The starting value is cut to the maximum of 99 without a warning, and 99 is what goes
        // out.
        QTest::newRow("holding 150") << 150 << QString() << "Buy" << 99 << false << body.arg(1).arg(99);
        QTest::newRow("holding 150, 98 typed") << 150 << "98" << "买" << 98 << false << body.arg(1).arg(98);
        QTest::newRow("0 typed") << 3 << "0" << "买" << 0 << false << "交收/交收数量必须大于0";
    }

    void deliveryQuantity()
    {
        QFETCH(int, holding);
        QFETCH(QString, typed);
        QFETCH(QString, side);
        QFETCH(int, shown);
        QFETCH(bool, warned);
        QFETCH(QString, result);
        QPointer<QOrvoClient_MerpDeliverWindow> window = openDelivery(side, holding);
        auto* lots = window->findChild<QSpinBox*>("m_numberSpinBox");
        QCOMPARE(lots->minimum(), 0);
        QCOMPARE(lots->maximum(), 99);
        QCOMPARE(lots->value(), qMin(holding, 99));
        // The answerer presses the buttons by itself and keeps each box it met, so the test can
        // compare the whole sequence of boxes afterwards. It must exist before the typing, which
        // may already bring up the warning.
        ModalAnswerer answerer;
        answerer.setAnswer(QMessageBox::Yes);
        if (!typed.isEmpty()) {
            // Selecting first makes the typed digits replace the holding; otherwise a 4 would be
            // inserted beside the 3 already there.
            lots->selectAll();
            QTest::keyClicks(lots, typed);
        }
        QCOMPARE(lots->value(), shown);
        const auto answered = [&answerer] {
            QStringList seen;
            for (const ModalAnswerer::Box& box : answerer.boxes())
                seen << box.title + QLatin1Char('/') + box.text;
            return seen;
        };
        QStringList boxes;
        if (warned)
            boxes << QStringLiteral("交收/以达到您的最大持仓数");
        // Compared as a complete list, so an unexpected box fails a row that should pass silently.
        QTRY_COMPARE(answered(), boxes);
        const int before = m_hub.received();
        button(window, "m_deliverPushButton")->click();
        const bool sent = result.startsWith(QLatin1String("delivery"));
        // The list goes on growing: after a possible warning comes either the confirmation or, for
        // 0, the refusal in its place.
        boxes << (sent ? QStringLiteral("申请交收/交收会先扣除货物全额资金，可能造成风险率降低到爆仓，\r\n"
                                         "请先计算是否金额足够，确定是否进行货物交收？")
                       : result);
        QTRY_COMPARE(answered(), boxes);
        QTRY_VERIFY(openBoxes().isEmpty());
        QCOMPARE(only(m_hub.requestsSince(before), QStringLiteral("delivery")),
                 sent ? QStringList{result} : QStringList());
        // A refusal leaves this button enabled, unlike the change button of the stop-loss window.
        QCOMPARE(button(window, "m_deliverPushButton")->isEnabled(), !sent);
    }

    // A declined confirmation sends nothing.
    void deliveryDeclined()
    {
        QPointer<QOrvoClient_MerpDeliverWindow> window = openDelivery(QStringLiteral("买"), 3);
        const int before = m_hub.received();
        button(window, "m_deliverPushButton")->click();
        answerBox(QMessageBox::No);
        QCOMPARE(only(m_hub.requestsSince(before), QStringLiteral("delivery")), QStringList());
        // After No the window must not be waiting either, since no answer will come.
        QVERIFY(!window->m_waiting);
    }

    // Every result: its text; success reloads the account once and closes
    // the window after its box, a refusal leaves it open for another try.
    void deliveryResults_data()
    {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("success");
        QTest::newRow("0") << "{\"result\":0}" << "交收成功" << true;
        QTest::newRow("2") << "{\"result\":2}" << "未找到对应用户" << false;
        QTest::newRow("3") << "{\"result\":3}" << "商品数量不足" << false;
        QTest::newRow("4") << "{\"result\":4}" << "用户余额不足" << false;
        QTest::newRow("5") << "{\"result\":5}" << "数据写入失败" << false;
        QTest::newRow("8") << "{\"result\":8}" << "不在交收时间内" << false;
        QTest::newRow("99") << "{\"result\":99}" << "其他未知原因引起交收失败" << false;
        // A readable reply that lacks the number must not count as success, which reading the
        // missing value as 0 would make it.
        QTest::newRow("without result") << "{\"user\":1001}" << "其他未知原因引起交收失败" << false;
        QTest::newRow("unreadable") << "x" << "其他未知原因引起交收失败" << false;
    }

    void deliveryResults()
    {
        QFETCH(QString, para);
        QFETCH(QString, text);
        QFETCH(bool, success);
        m_hub.server.setReply(QStringLiteral("delivery"), {TestTradeServer::reply(QStringLiteral("delivery"), para)});
        QPointer<QOrvoClient_MerpDeliverWindow> window = openDelivery(QStringLiteral("买"), 3);
        QPointer<QOrvoClient_MerpDeliverWindow> idle = openDelivery(QStringLiteral("卖"), 2);
        const int before = m_hub.received();
        button(window, "m_deliverPushButton")->click();
        answerBox(QMessageBox::Yes);
        QTRY_COMPARE(openBoxes().size(), 1);
        m_hub.server.clearReplies();
        QVERIFY(!window->m_timer->isActive());
        // Here only a success reloads the account; the stop-loss window does so for each result.
        QCOMPARE(only(m_hub.requestsSince(before), QStringLiteral("load_userinfo")).size(), success ? 1 : 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window);
        QCOMPARE(answerBox(), QStringLiteral("交收/") + text);
        if (success) {
            QTRY_VERIFY(!window);
        } else {
            // The flush is repeated after the answer, since a wrongly scheduled deletion would be
            // carried out here and show in the next check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(window);
            QVERIFY(button(window, "m_deliverPushButton")->isEnabled());
        }
        QVERIFY(idle && openBoxes().isEmpty());
    }

    // Without an answer the notice repeats (never stacked) and frees the
    // button; a result stops it, and no notice follows the result.
    void deliveryNotice()
    {
        QPointer<QOrvoClient_MerpDeliverWindow> window = openDelivery(QStringLiteral("买"), 3);
        window->m_timer->setInterval(40);
        QSignalSpy ticks(window->m_timer, &QTimer::timeout);
        button(window, "m_deliverPushButton")->click();
        answerBox(QMessageBox::Yes);
        QTRY_VERIFY(ticks.count() >= 3);
        QCOMPARE(openBoxes().size(), 1);
        QVERIFY(button(window, "m_deliverPushButton")->isEnabled());
        const QString notice = QStringLiteral("网络错误/没有收到服务器回应,请点击工具栏查看交收历史是否交收成功.");
        QCOMPARE(answerBox(), notice);
        QTRY_COMPARE(openBoxes().size(), 1);
        // A refusal is used because it leaves the window open; after a success the window and its
        // timer would be gone before the checks below.
        emit m_hub.main->signal_merpDeliverResponse(2);
        QVERIFY(!window->m_timer->isActive());
        QCOMPARE(answerBox(), notice);
        QCOMPARE(answerBox(), QStringLiteral("交收/未找到对应用户"));
        const int seen = ticks.count();
        // 150 ms is more than three intervals of 40 ms, so a timer still running would raise the
        // count.
        QTest::qWait(150);
        QCOMPARE(ticks.count(), seen);
        QVERIFY(openBoxes().isEmpty());
    }

private:
    // The caller gets a window that deletes itself on closing, or that cleanup() deletes; tests
    // that outlive the closing keep it in a QPointer.
    QOrvoClient_ChangePositionPrice* openStopLoss(const QString& side, double loss)
    {
        auto* window = new QOrvoClient_ChangePositionPrice(QString(kSilver), QStringLiteral("白银"), side, loss);
        window->raise();
        window->showCentered();
        return window;
    }

    QOrvoClient_MerpDeliverWindow* openDelivery(const QString& side, int holding)
    {
        auto* window = new QOrvoClient_MerpDeliverWindow(QString(kCopper), side, holding);
        window->raise();
        window->showCentered();
        return window;
    }

    // One hub, with its server and main window, serves all tests here; only the replies, maps and
    // windows are renewed in between.
    Hub m_hub;
};

QTEST_MAIN(TestPositionRequests)
#include "tst_positionrequests.moc"
