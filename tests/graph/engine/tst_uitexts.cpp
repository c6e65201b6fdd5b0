// The chart's UI texts: indicator names are keys of the settings file and
// of "color.dat", so their bytes matter.
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_UiTexts.h"

#include <QSet>
#include <QtTest>

// Checks the text table behind UiText in two passes. The first compares a handful of ids byte for
// byte with hex-escaped UTF-8, so the source file's encoding cannot alter what is expected. The
// second walks every id for gaps and duplicates, then probes the edges of the id range and the
// label lookups.
class TestUiTexts : public QObject
{
    Q_OBJECT
private slots:
    void bytes_data()
    {
        // The enum ids are cast to int in each row because QFETCH needs exactly the column's type.
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("first period") << int(UiText::PeriodM1) << QByteArray("1\xe5\x88\x86");
        QTest::newRow("MA name") << int(UiText::MaName)
                                 << QByteArray("MA \xe7\xa7\xbb\xe5\x8a\xa8\xe5\xb9\xb3\xe5\x9d\x87\xe7\xba\xbf"
                                               " (\xe4\xb8\xbb\xe5\x9b\xbe)");
        QTest::newRow("settings") << int(UiText::MenuSettings) << QByteArray("\xe8\xae\xbe\xe7\xbd\xae...");
        QTest::newRow("none") << int(UiText::NoValue) << QByteArray("none");
        QTest::newRow("MACD name") << int(UiText::MacdName)
                                   << QByteArray("MACD \xe6\x8c\x87\xe6\x95\xb0\xe5\xb9\xb3\xe6\xbb\x91\xe5\xbc\x82"
                                                 "\xe5\x90\x8c\xe5\xb9\xb3\xe5\x9d\x87\xe7\xba\xbf (\xe5\x89\xaf"
                                                 "\xe5\x9b\xbe)");
        QTest::newRow("last") << int(UiText::ColorText) << QByteArray("\xe6\x96\x87\xe5\xad\x97\xe8\x89\xb2");
    }

    void bytes()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, utf8);
        QCOMPARE(QByteArray(UiText::utf8(id)), utf8);
        QCOMPARE(UiText::text(id), QString::fromUtf8(utf8));
    }

    void table()
    {
        TEVCLIENT_UiTexts holder;
        QCOMPARE(int(UiText::Count), 71);
        QSet<QString> distinct;
        int names = 0;
        for (int id = 0; id < UiText::Count; ++id) {
            // A null pointer becomes an empty array here, so the next check catches a missing
            // entry as well as a blank one.
            const QByteArray text(UiText::utf8(id));
            QVERIFY(!text.isEmpty());
            distinct.insert(UiText::text(id));
            // Every indicator name has an ASCII space and ASCII parentheses.
            if (text.endsWith("\xe5\x9b\xbe)")) {
                ++names;
                QVERIFY2(text.contains(" (\xe4\xb8\xbb\xe5\x9b\xbe)") || text.contains(" (\xe5\x89\xaf\xe5\x9b\xbe)"),
                         text.constData());
            }
        }
        // Fewer than 71 would mean two ids share a text.
        QCOMPARE(distinct.size(), 71);
        // A name closed by a full-width parenthesis skips the branch above, so only this count
        // would reveal it.
        QCOMPARE(names, 12);
        // Ids run from 0 to 70; one past either end gives a null pointer, and text() an empty
        // string.
        QVERIFY(!UiText::utf8(71));
        QVERIFY(!UiText::utf8(-1));
        QVERIFY(UiText::text(71).isEmpty());
        QCOMPARE(UiText::periodLabel(9), QStringLiteral("分时图"));
        QCOMPARE(UiText::periodLabel(8), QStringLiteral("月"));
        QVERIFY(UiText::periodLabel(10).isEmpty());
        QCOMPARE(TEVCLIENT_ColorTable::schemeLabel(0), QStringLiteral("背景色"));
        // Same text as the "last" row of bytes_data().
        QCOMPARE(TEVCLIENT_ColorTable::schemeLabel(2), QStringLiteral("文字色"));
        QCOMPARE(TEVCLIENT_ColorTable::schemeLabel(7), QStringLiteral("当前价线"));
    }
};

QTEST_MAIN(TestUiTexts)
#include "tst_uitexts.moc"
