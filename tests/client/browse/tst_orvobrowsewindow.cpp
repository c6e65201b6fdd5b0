// The browser program's window against the simulated centre: started with
// its two arguments in either order, it shows the centre's page under the
// given title.
#include "CentrePages.h"
#include "DigestForms.h"
#include "OrvoBrowseWindow.h"
#include "SimulatedCentre.h"

#include <QSignalSpy>
#include <QWebFrame>
#include <QtTest>

// Opens the browser window on a page of the simulated centre and checks its address, title and
// text. The centre starts once and CentrePages is pointed at its web port; the test then runs
// twice, once for each order of the arguments, and expects the same outcome.
class TestOrvoBrowseWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SimulatedCentre::Ports ports;
        // Port 0 asks for a free port, so the real number has to be read from webPort() after the
        // start.
        ports.web = 0;
        QVERIFY(m_centre.start(ports));
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), m_centre.webPort());
    }

    void showsThePageInEitherOrder_data()
    {
        QTest::addColumn<bool>("addressFirst");
        QTest::newRow("address, title") << true;
        QTest::newRow("title, address") << false;
    }

    void showsThePageInEitherOrder()
    {
        QFETCH(bool, addressFirst);
        const QUrl page = CentrePages::historyPage(false, QStringLiteral("Winform/hdorderlist.aspx"), {},
                                                   QStringLiteral("demo"),
                                                   pageCredential(QStringLiteral("demo"), QStringLiteral("123456")));
        // Both arguments start with a slash that the window has to strip: below, url() and
        // windowTitle() are expected without it.
        const QString address = QLatin1Char('/') + page.toString(QUrl::FullyEncoded);
        const QString title = QStringLiteral("/委托历史");
        const QStringList arguments = addressFirst ? QStringList{address, title} : QStringList{title, address};

        OrvoBrowseWindow window(arguments);
        // Created before the event loop runs in wait(), so the finished signal cannot be missed.
        QSignalSpy loaded(&window, &QWebView::loadFinished);
        window.show();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(window.windowTitle(), QStringLiteral("委托历史"));
        QCOMPARE(window.url(), page);
        // The centre recognised the user: the page names them and lists no records.
        const QString text = window.page()->mainFrame()->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("张三")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("暂无记录")));
    }

private:
    SimulatedCentre m_centre;
};

QTEST_MAIN(TestOrvoBrowseWindow)
#include "tst_orvobrowsewindow.moc"
