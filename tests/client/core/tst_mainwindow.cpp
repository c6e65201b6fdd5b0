// The main window right after construction and its small public helpers.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "QOrvoClient_MainWindow.h"

#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTranslator>
#include <QtTest>

// Runs the main window through construction, closing and two small calls, then checks the two
// global centring helpers on plain widgets. The home folder is set up once around all tests, while
// each test makes its own windows. g_mainWindow is shared by the whole program, so the closing
// tests wait until it is null again before they end.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this first, and a failed check here skips the test functions.
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
    }

    void cleanupTestCase()
    {
        m_home.tearDown();
    }

    void afterConstruction()
    {
        // Made with new because closing deletes it through WA_DeleteOnClose.
        auto* window = new QOrvoClient_MainWindow(nullptr);
        QCOMPARE(g_mainWindow, window);
        QCOMPARE(window->windowTitle(), QStringLiteral("铭拓挂牌交易系统"));
        QVERIFY(window->isMaximized());
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(window->m_webView != nullptr);
        QVERIFY(g_graphMdiArea != nullptr);
        QVERIFY(g_numDataCache != nullptr);
        QVERIFY(!window->styleSheet().isEmpty());
        QVERIFY(QFile::exists(QStringLiteral(":/new/prefix1/qt_zh_CN.qm")));
        {
            // The translation names further catalogues; it loads only with all of them.
            QTranslator translator;
            // The name has no suffix: QTranslator tries it with ".qm" added.
            QVERIFY(translator.load(QStringLiteral(":/new/prefix1/qt_zh_CN")));
            QCOMPARE(translator.translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
        }
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->m_netState, 2);
        QVERIFY(!window->m_online);

        // From left to right: environment, price link, trade link, graph link.
        QList<QLabel*> labels = window->statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        // findChildren() follows the order of the child list, not the positions on screen, so the
        // labels are sorted by x before comparing.
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        QStringList texts;
        for (QLabel* label : labels)
            texts << label->text();
        QCOMPARE(texts, (QStringList{" ", QStringLiteral("报价网络"), QStringLiteral("交易网络"),
                                  QStringLiteral("图表网络")}));
        QCOMPARE(labels.first(), g_envLabel);

        QPointer<QOrvoClient_MainWindow> guard(window);
        window->close();
        // The deletion is posted by close() and needs the event loop, which qWaitFor() keeps
        // running until the guard turns null or 2 seconds pass.
        QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
        QVERIFY(g_mainWindow == nullptr);
    }

    void closedBeforeTheLoginWindowOpens()
    {
        auto* window = new QOrvoClient_MainWindow(nullptr);
        // The 1 ms start-up timer is due before the window is closed; the
        // deletion that closing posts must not reach a half-built login window.
        QTest::qSleep(20);
        QPointer<QOrvoClient_MainWindow> guard(window);
        window->close();
        QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
        QVERIFY(g_mainWindow == nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!widget->isVisible());
    }

    void sendWithoutLinkIsSilent()
    {
        QOrvoClient_MainWindow window;
        // This window lives on the stack, so a close must never delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // Nothing is compared afterwards: the test passes if the call returns normally.
        window.sendTradeRequest(QStringLiteral("{}\r\n\r\n"));
    }

    void merpSelectChangeEmitsUpdate()
    {
        QOrvoClient_MainWindow window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QSignalSpy spy(&window, SIGNAL(signal_UpdatePriceData()));
        window.slot_merpSelectChange();
        QCOMPARE(spy.count(), 1);
    }

    void centerOverWidget_data()
    {
        QTest::addColumn<QRect>("reference");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");
        // right = left + width - 1; (left + right) / 2 truncates towards zero.
        QTest::newRow("even") << QRect(0, 0, 800, 600) << QSize(200, 100) << QPoint(299, 249);
        // Across: right is 110, (10 + 110) / 2 = 60, less 31 / 2 = 15 gives 45. Down: bottom is
        // 70, (20 + 70) / 2 = 45, less 11 / 2 = 5 gives 40.
        QTest::newRow("odd widget") << QRect(10, 20, 101, 51) << QSize(31, 11) << QPoint(45, 40);
        QTest::newRow("negative origin") << QRect(-101, -51, 100, 50) << QSize(10, 10) << QPoint(-56, -31); // -103 / 2 = -51, -53 / 2 = -26;
    }

    // The slot hides the global function of the same name, hence the leading :: in the call.
    void centerOverWidget()
    {
        QFETCH(QRect, reference);
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        QWidget ref;
        ref.setGeometry(reference);
        QWidget moved;
        moved.resize(size);
        ::centerOverWidget(&ref, &moved);
        QCOMPARE(moved.pos(), expected);
    }

    // Halves of the free room on the widget's screen, truncated, the
    // screen's origin not added.
    void centerOnScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(308, 121);
        QTest::newRow("odd") << QSize(285, 167);
        // The free room is negative here: on a screen 800 wide, (800 - 5001) / 2 truncates to
        // -2100, so the widget starts left of the screen.
        QTest::newRow("larger than the screen") << QSize(5001, 3001);
    }

    void centerOnScreen()
    {
        QFETCH(QSize, size);
        // Read at run time, so the expected position holds for whatever screen size the platform
        // reports.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget moved;
        moved.resize(size);
        ::centerOnScreen(&moved);
        QCOMPARE(moved.pos(), QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2));
    }

private:
    ClientTestHome m_home;
};

// Supplies main() with the application object that widgets need before they can be made.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
