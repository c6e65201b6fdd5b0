// Addresses of the centre's web pages: plain names appear as typed, others
// are encoded so that the server reads them back intact.
#include "CentreHosts.h"
#include "CentrePages.h"

#include <QUrlQuery>
#include <QtTest>

class TestCentrePages : public QObject
{
    Q_OBJECT
private slots:
    void currencyPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("encodedName");
        QTest::newRow("plain") << "u1" << QByteArray("u1");
        QTest::newRow("ampersand") << "a&pwd=x" << QByteArray("a%26pwd%3Dx");
        QTest::newRow("percent") << "100%" << QByteArray("100%25");
        QTest::newRow("chinese") << QStringLiteral("张三") << QByteArray("%E5%BC%A0%E4%B8%89");
        QTest::newRow("plus and space") << "a+b c" << QByteArray("a%2Bb%20c");
    }

    void currencyPage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, encodedName);
        const QString credential = QStringLiteral("0A-1B-2C-3D-4E-5F-60-71-82-93-A4-B5-C6-D7-E8-F9");
        const QUrl url = CentrePages::currencyPage(name, credential);
        QVERIFY(url.isValid());
        QCOMPARE(url.toEncoded(), QByteArray("http://") + CentreHosts::kWebHostReal
                     + ":8091/WinForm/CurrencyList.aspx?logname=" + encodedName + "&pwd=" + credential.toLatin1());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded), name);
        QCOMPARE(query.queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded), credential);
    }

    // The order counter's two addresses, the second the first with the
    // code appended; the test override moves every address.
    void orderCountPages()
    {
        const QByteArray host = QByteArray("http://") + CentreHosts::kWebHostReal + ":8091";
        QCOMPARE(CentrePages::orderCountPage(QStringLiteral("a&b")).toEncoded(),
                 host + "/ajaxhandler/tradecount.ashx?logname=a%26b");
        QCOMPARE(CentrePages::holdingDaysPage(QStringLiteral("a&b"), QStringLiteral("Cu 1T")).toEncoded(),
                 host + "/ajaxhandler/tradecount.ashx?logname=a%26b&mcode=Cu%201T");
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), 40001);
        QCOMPARE(CentrePages::orderCountPage(QStringLiteral("demo")).toEncoded(),
                 QByteArray("http://127.0.0.1:40001/ajaxhandler/tradecount.ashx?logname=demo"));
        CentrePages::overrideServer(QString(), 0);
        QVERIFY(CentrePages::orderCountPage(QStringLiteral("demo")).toEncoded().startsWith(host));
    }
};

QTEST_MAIN(TestCentrePages)
#include "tst_centrepages.moc"
