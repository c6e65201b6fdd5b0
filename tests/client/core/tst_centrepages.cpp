// Addresses of the centre's web pages: plain names appear as typed, others
// are encoded so that the server reads them back intact.
#include "CentreHosts.h"
#include "CentrePages.h"

#include <QUrlQuery>
#include <QtTest>

// Addresses are compared in encoded form, since a decoded QUrl would hide whether a reserved
// character had been escaped. Hosts come from CentreHosts, so a changed host needs no change here,
// while ports, paths and parameter names are spelled out.
class TestCentrePages : public QObject
{
    Q_OBJECT
private slots:
    void currencyPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("encodedName");
        QTest::newRow("plain") << "u1" << QByteArray("u1");
        // Left unescaped, this name would end at the ampersand and add a second pwd parameter to
        // the address.
        QTest::newRow("ampersand") << "a&pwd=x" << QByteArray("a%26pwd%3Dx");
        QTest::newRow("percent") << "100%" << QByteArray("100%25");
        // This page expects the name as percent-encoded UTF-8, three bytes for each of the two
        // characters.
        QTest::newRow("chinese") << QStringLiteral("张三") << QByteArray("%E5%BC%A0%E4%B8%89");
        // Form decoding commonly turns a bare plus into a space, so the plus must travel as %2B
        // and the space as %20.
        QTest::newRow("plus and space") << "a+b c" << QByteArray("a%2Bb%20c");
    }

    void currencyPage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, encodedName);
        // Sixteen hex pairs joined by dashes, the form that the dashed digest has; nothing in it
        // needs escaping, so it appears unchanged in the address.
        const QString credential = QStringLiteral("0A-1B-2C-3D-4E-5F-60-71-82-93-A4-B5-C6-D7-E8-F9");
        const QUrl url = CentrePages::currencyPage(name, credential);
        QVERIFY(url.isValid());
        QCOMPARE(url.toEncoded(), QByteArray("http://") + CentreHosts::kWebHostReal
                     + ":8091/WinForm/CurrencyList.aspx?logname=" + encodedName + "&pwd=" + credential.toLatin1());
        // Decoding the query again must give back the original name and credential, which catches
        // double escaping as well as missing escaping.
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("logname"), QUrl::FullyDecoded), name);
        QCOMPARE(query.queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded), credential);
    }

    void accountAddresses_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QByteArray>("expected");
        // The hosts are held as QByteArray so that + joins them to the string literals in the rows
        // below.
        const QByteArray real = CentreHosts::kWebHostReal;
        const QByteArray simulated = CentreHosts::kWebHostSimulated;
        // The first argument selects the host: false gives the real one, true in the next row the
        // simulated one.
        QTest::newRow("password, real") << CentrePages::passwordChange(false, QStringLiteral("a&b"), "O", "N")
                                        << "http://" + real + ":8091/ajaxhandler/dataupdate.ashx?flag=23&logname=a%26b&oldpwd=O&newpwd=N";
        QTest::newRow("password, simulated") << CentrePages::passwordChange(true, QStringLiteral("u"), "O", "N")
                                             << "http://" + simulated + ":8091/ajaxhandler/dataupdate.ashx?flag=23&logname=u&oldpwd=O&newpwd=N";
        // An unescaped # would start the URL's fragment and cut the value off. The Chinese
        // character is UTF-8 here, but GBK in the two gateway rows below.
        QTest::newRow("application") << CentrePages::simulatedAccountApplication({{QStringLiteral("uname"), QStringLiteral("张#")}})
                                     << "http://" + real + ":8091/ajaxhandler/dataupdate.ashx?flag=17&uname=%E5%BC%A0%23";
        // GBK bytes of "张" are D5 C5.
        QTest::newRow("payment gateway") << CentrePages::bankPaymentPage({{QStringLiteral("lgid"), QStringLiteral("张 1")}})
                                         << "http://" + QByteArray(CentreHosts::kBankHostPayment) + ":8088/Paiement.aspx?lgid=%D5%C5%201";
        // The page name is passed in by the caller and becomes the path, and the parameter is GBK:
        // the character is %D5%C5 instead of %E5%BC%A0.
        QTest::newRow("bank-order gateway") << CentrePages::bankOrderPage(QStringLiteral("SignUpReq.aspx"), {{QStringLiteral("lgId"), QStringLiteral("张")}})
                                            << "http://" + QByteArray(CentreHosts::kBankHostOrder) + ":8098/SignUpReq.aspx?lgId=%D5%C5";
        // No port is written in this address, so the scheme's default applies.
        QTest::newRow("deposit page, default port") << CentrePages::depositPaymentPage(QStringLiteral("u"), QStringLiteral("1234"), QStringLiteral("ABC"))
                                                    << "http://" + QByteArray(CentreHosts::kWebHostPayment) + "/yhjk/payRequest.aspx?username=u&money=1234&banktype=ABC";
    }

    void accountAddresses()
    {
        QFETCH(QUrl, url);
        QFETCH(QByteArray, expected);
        QVERIFY(url.isValid());
        QCOMPARE(url.toEncoded(), expected);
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
        // The override is state shared by the whole process and stays until it is cleared.
        CentrePages::overrideServer(QStringLiteral("127.0.0.1"), 40001);
        QCOMPARE(CentrePages::orderCountPage(QStringLiteral("demo")).toEncoded(),
                 QByteArray("http://127.0.0.1:40001/ajaxhandler/tradecount.ashx?logname=demo"));
        // An empty host with port 0 removes the override, and the next check confirms that the
        // normal host is back. Without this, later addresses in the same run would still point to
        // the local port.
        CentrePages::overrideServer(QString(), 0);
        QVERIFY(CentrePages::orderCountPage(QStringLiteral("demo")).toEncoded().startsWith(host));
    }
};

QTEST_MAIN(TestCentrePages)
#include "tst_centrepages.moc"
