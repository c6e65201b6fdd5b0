// The browser program's two arguments: whichever is a web address is the
// address, the other the title, in either order.
#include "OrvoBrowse.h"

#include <QtTest>

// Checks how two program arguments are sorted into a page address and a title, and what is handed
// over when the browser is started. The parsing rows call pageFromArguments directly and compare
// both fields. The start test puts an observer in place first, so the argument list can be
// compared as it was built.
class TestOrvoBrowse : public QObject
{
    Q_OBJECT
private slots:
    void pageFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        const QString page = QStringLiteral("http://127.0.0.1:8091/a.aspx?x=1&y=%2F");
        QTest::newRow("address first") << QStringList{"/" + page, QStringLiteral("/入金支付")} << page
                                       << QStringLiteral("入金支付");
        QTest::newRow("title first") << QStringList{QStringLiteral("/委托历史"), "/" + page} << page
                                     << QStringLiteral("委托历史");
        QTest::newRow("https, no slashes") << QStringList{QStringLiteral("t"), QStringLiteral("https://h/")}
                                           << QStringLiteral("https://h/") << QStringLiteral("t");
        // With no web address among the two, the address stays empty and the first argument, less
        // its leading slash, becomes the title.
        QTest::newRow("no address") << QStringList{QStringLiteral("/a"), QStringLiteral("/b")} << QString()
                                    << QStringLiteral("a");
    }

    void pageFromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, address);
        QFETCH(QString, title);
        const OrvoBrowse::Page page = OrvoBrowse::pageFromArguments(arguments);
        QCOMPARE(page.address, address);
        QCOMPARE(page.title, title);
    }

    void startGoesToTheObserver()
    {
        QList<QStringList> seen;
        OrvoBrowse::setObserverForTests([&seen](const QStringList& arguments) { seen << arguments; });
        OrvoBrowse::start(AccountSession::ticket(), QStringLiteral("/标题"), QStringLiteral("/http://h/p"));
        // The observer writes to the local list by reference, so it has to be removed before this
        // function returns.
        OrvoBrowse::setObserverForTests(nullptr);
        // The arguments as they would be passed, in their order.
        QCOMPARE(seen, (QList<QStringList>{{QStringLiteral("/标题"), QStringLiteral("/http://h/p")}}));
    }
};

QTEST_MAIN(TestOrvoBrowse)
#include "tst_orvobrowse.moc"
