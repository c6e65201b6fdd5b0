// Start-up of the client: the launcher's start argument, "-dbg", and the
// refusal box, driven in-process through runClient.
#include "ClientGlobals.h"
#include "ClientStartup.h"
#include "CommandLine.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_PriceInterface.h"
#include "QOrvoClient_TradeInterface.h"
#include "QSpyWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The flags stay false unless the timer in runWith sees the windows, so a start that is refused
// leaves them as they are here.
struct RunOutcome
{
    int exitCode = -1;
    bool mainWindowShown = false;
    bool inspectorShown = false;
};

// Runs the client once in this process with the given arguments and returns what was seen. The
// program name is put in front, so {"11&11"} becomes an argc of 2.
RunOutcome runWith(const QList<QByteArray>& arguments)
{
    QList<QByteArray> storage = arguments;
    storage.prepend("OrvoClient");
    // The pointers lead into the byte arrays of storage, which must therefore neither change nor
    // go away until runClient has returned. The closing null follows the convention for argv and
    // is not counted in argc.
    QVector<char*> argv;
    for (QByteArray& argument : storage)
        argv.append(argument.data());
    argv.append(nullptr);
    int argc = storage.size();

    RunOutcome outcome;
    outcome.exitCode = runClient(argc, argv.data(), [&outcome](QApplication& app) {
        new ModalAnswerer(&app);  // answers the refusal box of a refused start
        // Once the loop runs, note what is on screen and close everything.
        QTimer::singleShot(300, &app, [&outcome] {
            outcome.mainWindowShown = g_mainWindow && g_mainWindow->isVisible();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<QSpyWindow*>(widget) && widget->isVisible())
                    outcome.inspectorShown = true;
            }
            QApplication::closeAllWindows();
            // The explicit quit ends the loop even if closing the windows has not done so.
            QTimer::singleShot(50, [] { QCoreApplication::quit(); });
        });
    });
    return outcome;
}

} // namespace

// Each test calls runClient or builds its own application object, one after another in the same
// process. What one run leaves behind would reach the next, so the tests check that the global
// pointers are null again afterwards.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dataHome.isValid());
        // Set before the first run, so that data paths Qt derives from XDG_DATA_HOME lie in the
        // temporary directory.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    }

    // A start needs either exactly one argument with an ampersand as its third character, or
    // "-dbg" at any place among the arguments, which also opens the inspector. "11&11" has the
    // ampersand at index 2 and starts; "1&11" has it at index 1 and is refused.
    void startArgument_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("inspector");
        QTest::newRow("launcher argument") << QList<QByteArray>{"11&11"} << true << false;
        QTest::newRow("any third-character ampersand") << QList<QByteArray>{"ab&"} << true << false;
        QTest::newRow("ampersand elsewhere") << QList<QByteArray>{"1&11"} << false << false;
        QTest::newRow("too short") << QList<QByteArray>{"1&"} << false << false;
        QTest::newRow("no argument") << QList<QByteArray>{} << false << false;
        QTest::newRow("two arguments") << QList<QByteArray>{"11&11", "x"} << false << false;
        QTest::newRow("debug alone") << QList<QByteArray>{"-dbg"} << true << true;
        QTest::newRow("debug with others") << QList<QByteArray>{"zz", "-dbg", "yy"} << true << true;
        QTest::newRow("debug in capitals") << QList<QByteArray>{"-DBG"} << false << false;
    }

    void startArgument()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(bool, starts);
        QFETCH(bool, inspector);

        // A refused start returns 0 once its box is answered, without a main
        // window or data manager; refusalBoxText checks the box itself.
        const RunOutcome outcome = runWith(arguments);
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.mainWindowShown, starts);
        QCOMPARE(outcome.inspectorShown, inspector);
        QVERIFY(g_mainWindow == nullptr);
        QVERIFY(g_dataManager == nullptr);
    }

    // Polls for the box itself instead of using ModalAnswerer, because the button's text must be
    // read before the click.
    void refusalBoxText()
    {
        QStringList texts;
        QStringList titles;
        QStringList buttons;
        QList<QByteArray> storage{"OrvoClient", "bad"};
        QVector<char*> argv{storage[0].data(), storage[1].data(), nullptr};
        int argc = 2;
        const int code = runClient(argc, argv.data(), [&](QApplication& app) {
            auto* poll = new QTimer(&app);
            QObject::connect(poll, &QTimer::timeout, [&texts, &titles, &buttons] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* box = qobject_cast<QMessageBox*>(widget);
                    // A box that was clicked is hidden and so is not noted again on a later tick.
                    // The one-element lists below thus also show that just one box came up.
                    if (box && box->isVisible()) {
                        texts << box->text();
                        titles << box->windowTitle();
                        buttons << box->button(QMessageBox::Ok)->text();
                        box->button(QMessageBox::Ok)->click();
                    }
                }
            });
            poll->start(20);
        });
        QCOMPARE(code, 0);
        QCOMPARE(texts, QStringList{QStringLiteral("参数错误，请用Launcher启动系统")});
        QCOMPARE(titles, QStringList{QStringLiteral("OrvoClient")});
        // Qt's own texts come from the installed Chinese translation.
        QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
        QVERIFY(g_dataManager == nullptr);
    }

    // Logs in to port 1 of the loopback address, where normally nothing listens, so that both
    // links are still trying when the loop ends.
    void quitWhileLinksRun()
    {
        // Ending the loop with quit() while both links keep reconnecting:
        // the main window goes first (joining the link threads), then the
        // data manager.
        QPointer<QObject> tradeLink;
        QPointer<QObject> priceLink;
        QList<QByteArray> storage{"OrvoClient", "11&11"};
        QVector<char*> argv{storage[0].data(), storage[1].data(), nullptr};
        int argc = 2;
        const int code = runClient(argc, argv.data(), [&](QApplication& app) {
            new ModalAnswerer(&app);
            QTimer::singleShot(300, &app, [&] {
                QOrvoClient_MainWindow* window = g_mainWindow;
                window->StartLogin(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("127.0.0.1"), 1,
                                   QStringLiteral("127.0.0.1"), 1, QStringLiteral("127.0.0.1"), 1);
                window->startPriceNetwork();
                tradeLink = window->m_tradeInterface;
                priceLink = window->m_priceInterface;
                QTimer::singleShot(100, [] { QCoreApplication::quit(); });
            });
        });
        QCOMPARE(code, 0);
        QVERIFY(g_mainWindow == nullptr);
        QVERIFY(g_dataManager == nullptr);
        QVERIFY(tradeLink.isNull());
        QVERIFY(priceLink.isNull());
    }

    // hasSwitch is given no argument list, so the arguments come from an application object built
    // here. "-passwordx" must not count as the plain-password switch merely because it starts
    // alike.
    void switchesAreWholeAndCaseSensitive()
    {
        int argc = 3;
        QByteArray a0("OrvoClient"), a1("-noen"), a2("-passwordx");
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        QCoreApplication app(argc, argv);
        QVERIFY(CommandLine::hasSwitch(CommandLine::kNoEncryption));
        QVERIFY(!CommandLine::hasSwitch(CommandLine::kPlainPassword));
        QVERIFY(!CommandLine::hasSwitch(CommandLine::kDebug));
    }

private:
    QTemporaryDir m_dataHome;
};

// Only one application object may exist at a time and each run makes its own, so the test main
// must not create one.
QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
