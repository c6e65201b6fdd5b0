// How the three windows that ask the web server take its answers: the
// normal answer, an error answer, a network error, an answer that comes
// while the time-out box is open, and a second request after a time-out.
// Each situation gives one box at a time and no touch of a closed window.
#include "AccountWindowFixture.h"
#include "CentreWebQuery.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "QOrvoClient_SecondaryAgreement.h"
#include "QOrvoClient_SimulantApplyWindow.h"
#include "TestHttpServer.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTextBrowser>
#include <QTimer>

namespace {
// Puts three windows through five ways a web request can end and checks the boxes shown, the
// requests sent and whether the window stays open. For each row of the data table, the test looks
// up reply bodies and expected texts, opens the window, presses its send button and lets a
// ModalAnswerer record and answer the boxes. Time-outs are fired by hand while the server holds
// its reply. Fixture, server and the overridden address outlive a row, so situations() sets reply
// and holding afresh and counts requests from its own start.
enum Window { Password, Apply, Agreement };
// The values index the name arrays in situations_data(), and its loops run from the first to the
// last value, so a new situation needs a name at the same position. Normal and ErrorAnswer must
// stay first and adjacent, because the literal rows loop over just those two.
enum Situation { Normal, ErrorAnswer, NetworkError, AnswerDuringBox, SecondRequest };

// Filled by position in caseOf(), so a field moved or added here shifts the initialisers there.
// QByteArray fields are reply bodies, QString fields are box texts.
struct Case
{
    QByteArray success;
    QByteArray error;
    QString successText;
    QString errorText;
    QString failureText;
    // The same two answers as script object literals (bare keys, single quotes).
    QByteArray literalSuccess;
    QByteArray literalError;
};

Case caseOf(Window window)
{
    switch (window) {
    case Password:
        return {R"({"result":"T"})", R"({"result":"B"})", QStringLiteral("密码修改完成"),
                QStringLiteral("原始密码输入错误"),
                QStringLiteral("网络故障，修改密码超时\r\n\r\n请重试或者用新密码新登录系统"), "{result:'T'}",
                "{result:'B'}"};
    // The error reply uses the same key as a success; only the value of logname marks it, and no
    // logpwd comes with it.
    case Apply:
        return {R"({"logname":"sim9","logpwd":"p9"})", R"({"logname":"未分配"})",
                QStringLiteral("新开帐户\r\n用户名：sim9\r\n密码：p9\r\n此帐户为模拟帐户请在登录界面选择模拟服务器登录"),
                QStringLiteral("申请模拟帐户出错"), QStringLiteral("网络故障，申请超时，请重试"),
                "{logname:'sim9',logpwd:'p9'}", "{logname:'未分配'}"};
    // The error reply has no Rst, and it shows the same text as a network error, so errorText and
    // failureText are equal.
    case Agreement:
        return {R"({"Rst":"签约成功"})", R"({"Msg":"x"})", QStringLiteral("签约成功"),
                QStringLiteral("网络故障，签约失败，请重试"), QStringLiteral("网络故障，签约失败，请重试"),
                "{Rst:'签约成功'}", "{Msg:'x'}"};
    }
    return {};
}

// A new window of the kind, filled so that its send button sends.
QWidget* openWindow(Window window, QWidget* parent, QPushButton** send)
{
    QWidget* w = nullptr;
    const char* button = nullptr;
    if (window == Password) {
        w = new QOrvoClient_ChangePasswordWindow(parent);
        for (QLineEdit* edit : w->findChildren<QLineEdit*>())
            edit->setText(QStringLiteral("pw1"));
        button = "m_changePasswordPushButton";
    } else if (window == Apply) {
        w = new QOrvoClient_SimulantApplyWindow(parent);
        for (QLineEdit* edit : w->findChildren<QLineEdit*>())
            edit->setText(QStringLiteral("1"));
        button = "m_applyPushButton";
    } else {
        w = new QOrvoClient_SecondaryAgreement(parent);
        button = "m_agreePushButton";
    }
    *send = w->findChild<QPushButton*>(QString::fromLatin1(button));
    w->show();
    return w;
}

int visibleBoxes()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<QMessageBox*>(widget) && widget->isVisible() ? 1 : 0;
    return count;
}

// The answer timer's time-out, now instead of after 30 s.
void fireTimeout(QWidget* window)
{
    auto* query = window->findChild<CentreWebQuery*>();
    // Only direct children are searched, so a timer owned by some deeper object is not taken for
    // the answer timer.
    auto* timer = query->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer->isActive());
    // Emits the signal by name, as QTimer's private signal argument bars a direct call. Directly
    // connected slots run before this returns, which is why situations() can compare the box texts
    // right after fireTimeout().
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}
}

class TestWebAnswers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.setUp());
        QVERIFY(m_server.start());
    }

    void cleanupTestCase() { m_fixture.tearDown(); }
    // A password change answered "T" makes the new password the main window's.
    void init() { m_fixture.resetUser(); }

    void situations_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("situation");
        QTest::addColumn<bool>("literal");
        const char* windows[] = {"password", "apply", "agreement"};
        const char* situations[] = {"normal", "error answer", "network error", "answer during box", "second request"};
        for (int w = Password; w <= Agreement; ++w) {
            for (int s = Normal; s <= SecondRequest; ++s)
                QTest::addRow("%s, %s", windows[w], situations[s]) << w << s << false;
            // The literal form is tried with the two plain replies only, which gives 3 * (5 + 2) =
            // 21 rows.
            for (int s = Normal; s <= ErrorAnswer; ++s)
                QTest::addRow("%s, %s, literal", windows[w], situations[s]) << w << s << true;
        }
    }

    void situations()
    {
        QFETCH(int, window);
        QFETCH(int, situation);
        QFETCH(bool, literal);
        const Case c = caseOf(Window(window));
        QTcpServer closed;
        // Listening without a port number gets a free one; once closed, nothing listens there and
        // a connection is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 refusingPort = closed.serverPort();
        closed.close();
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"),
                                      situation == NetworkError ? refusingPort : m_server.port());
        const QByteArray success = literal ? c.literalSuccess : c.success;
        const QByteArray error = literal ? c.literalError : c.error;
        m_server.setReply("200 OK", situation == ErrorAnswer ? error : success);
        // Held requests stay unanswered until answerHeld(), which keeps the query pending so that
        // the time-out can be fired.
        m_server.setHolding(situation == AnswerDuringBox || situation == SecondRequest);

        ModalAnswerer answerer;
        int mostBoxes = 0;
        QPushButton* send = nullptr;
        // Turns null when the window is destroyed, which is how the checks below see that it has
        // closed.
        QPointer<QWidget> w = openWindow(Window(window), m_fixture.main, &send);
        auto* query = w->findChild<CentreWebQuery*>();
        answerer.setBeforeAnswer([&](QMessageBox*) {
            // The box being answered is already in boxes(), so a size of 1 means the first box,
            // here the time-out message.
            if (situation == AnswerDuringBox && answerer.boxes().size() == 1) {
                // The answer arrives while the time-out box is still open.
                m_server.answerHeld();
                QVERIFY(QTest::qWaitFor([&] { return !query->waiting(); }));
            }
            // Taken while the current box is still open and after any late answer has arrived, so
            // a second box on top would raise this to 2.
            mostBoxes = qMax(mostBoxes, visibleBoxes());
        });

        const int requests = m_server.requests().size();
        send->click();
        QStringList expected;
        bool closes = false;
        switch (Situation(situation)) {
        case Normal:
            expected = QStringList{c.successText};
            closes = true;
            break;
        case ErrorAnswer:
            expected = QStringList{c.errorText};
            break;
        case NetworkError:
            expected = QStringList{c.failureText};
            break;
        case AnswerDuringBox:
            // The request must have reached the server before the time-out; otherwise the hook
            // would have nothing held to answer.
            QTRY_COMPARE(m_server.heldCount(), 1);
            fireTimeout(w);
            expected = QStringList{c.failureText, c.successText};
            closes = true;
            break;
        case SecondRequest:
            QTRY_COMPARE(m_server.heldCount(), 1);
            fireTimeout(w);
            QCOMPARE(answerer.texts(), QStringList{c.failureText});
            QVERIFY(send->isEnabled());
            // The earlier request is given up: only the later one is answered.
            send->click();
            // The server still counts the abandoned first request, so 2 shows that the second has
            // arrived.
            QTRY_COMPARE(m_server.heldCount(), 2);
            m_server.answerHeld();
            expected = QStringList{c.failureText, c.successText};
            closes = true;
            break;
        }
        QTRY_COMPARE(answerer.texts(), expected);
        if (closes)
            QTRY_VERIFY(w.isNull());
        // Nothing more comes, and the window is where it should be.
        QTest::qWait(50);
        QCOMPARE(answerer.texts(), expected);
        QCOMPARE(w.isNull(), closes);
        // Exactly 1 also proves that a box was seen at all, as the counter starts at 0.
        QCOMPARE(mostBoxes, 1);
        // A refused connection never reaches the server, so it adds 0; the repeated send adds 2.
        QCOMPARE(m_server.requests().size() - requests, situation == NetworkError ? 0 : situation == SecondRequest ? 2 : 1);
        if (!closes) {
            QVERIFY(send->isEnabled());
            delete w.data();
        }
        // agreementForm() uses the same server and expects its reply without calling answerHeld().
        m_server.setHolding(false);
    }

    // Checks the agreement window's fixed look, then that cancelling sends no request, then the
    // request line that signing sends.
    void agreementForm()
    {
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_server.port());
        auto* window = new QOrvoClient_SecondaryAgreement(m_fixture.main);
        QPointer<QWidget> alive(window);
        window->show();
        QCOMPARE(window->windowTitle(), QStringLiteral("二次理财增值服务电子版协议书"));
        QCOMPARE(window->size(), QSize(535, 522));
        QVERIFY(window->windowModality() == Qt::NonModal);
        auto* text = window->findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
        QVERIFY(text->toPlainText().startsWith(QStringLiteral("二次理财增值服务电子版协议书")));
        QVERIFY(text->toPlainText().contains(QStringLiteral("备注：")));
        // Cancelling signs nothing and leaves the window open.
        const int requests = m_server.requests().size();
        window->findChild<QPushButton*>(QStringLiteral("m_cancelPushButton"))->click();
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), requests);
        QVERIFY(!alive.isNull());
        // Signing carries the user's page credentials.
        m_server.setReply("200 OK", R"({"Rst":"ok"})");
        ModalAnswerer answerer;
        window->findChild<QPushButton*>(QStringLiteral("m_agreePushButton"))->click();
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(answerer.boxes().first().title, QStringLiteral("二次理财"));
        // The page credential is digest("demo" + digest("123456")): the password is digested
        // first, then prefixed with the user name and digested again.
        const QString credential = AccountWindowFixture::dashedDigest(
            QStringLiteral("demo") + AccountWindowFixture::dashedDigest(QStringLiteral("123456")));
        // Including " HTTP/1.1" in the prefix makes sure that no further parameter follows pwd.
        QVERIFY(m_server.requests().last().startsWith("GET /ajaxhandler/agreementsign.ashx?logname=demo&pwd="
                                                      + credential.toLatin1() + " HTTP/1.1"));
    }

private:
    AccountWindowFixture m_fixture;
    TestHttpServer m_server;
};

QTEST_MAIN(TestWebAnswers)
#include "tst_webanswers.moc"
