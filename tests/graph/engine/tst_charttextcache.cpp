// The chart's kept text layouts draw the pixels QPainter::drawText draws and
// measure what QFontMetrics measures, in the client's font and in a Latin
// font that takes Chinese from a fallback font, at any place, in any pen,
// under a clip and a translation; and the cache stays bounded and follows a
// change of font, drawing as well as measuring.
#include "ChartTextCache.h"
#include "ClientLook.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace {
const QSize kCanvas(120, 40);

// Whether the font drawn in is the family asked for.
bool installed(const QFont& font)
{
    return QFontInfo(font).family() == font.family();
}

// A font with Latin letters only, so that Chinese comes from a fallback
// font: the first of a few common ones installed, hinted as the client's.
// At 14 pixels the fallback's letters reach a pixel above its ascent.
QFont latinFont(int pixelSize)
{
    QFont font;
    for (const char* family : {"DejaVu Sans", "Liberation Sans", "Noto Sans Mono"}) {
        font = QFont(QString::fromLatin1(family));
        font.setPixelSize(pixelSize);
        font.setHintingPreference(QFont::PreferFullHinting);
        if (installed(font))
            break;
    }
    return font;
}

template <typename Draw>
QImage canvas(const QFont& font, const QColor& ink, int dx, Draw draw)
{
    QImage image(kCanvas, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(ink);
    painter.setClipRect(QRect(2, 2, 100, 30));
    painter.translate(dx, 0);
    draw(painter);
    return image;
}
}

class TestChartTextCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ClientLook::apply(*qApp); }

    void sameAsDrawText_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        // The painter's font as a widget hands it over: the default font.
        const QFont client;
        QTest::newRow("price") << client << QStringLiteral("255007.66");
        QTest::newRow("negative") << client << QStringLiteral("-0.35");
        QTest::newRow("volume") << client << QStringLiteral("1.23457e+06");
        QTest::newRow("time mark") << client << QStringLiteral("1212 20:50");
        QTest::newRow("Chinese") << client << QStringLiteral("铜5吨 开盘");
        QTest::newRow("markup stays text") << client << QStringLiteral("<b>9</b>");
        QTest::newRow("empty") << client << QString();
        for (int pixelSize : {ClientLook::kFontPixelSize, 14}) {
            const QFont latin = latinFont(pixelSize);
            QTest::addRow("Latin font %d, price", pixelSize) << latin << QStringLiteral("255007.66");
            QTest::addRow("Latin font %d, Chinese by fallback", pixelSize) << latin << QStringLiteral("铜5吨 开盘");
            QTest::addRow("Latin font %d, one Chinese letter", pixelSize) << latin << QStringLiteral("9吨");
        }
    }

    void sameAsDrawText()
    {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        if (!installed(font))
            QSKIP("none of the Latin-only fonts is installed");
        ChartTextCache cache;
        for (const QColor& ink : {QColor(Qt::white), QColor(Qt::yellow)}) {
            for (int dx : {0, 3}) {
                // Baselines beside, on and across the clip's edges.
                for (const QPoint& at : {QPoint(10, 20), QPoint(0, 12), QPoint(60, 35), QPoint(-4, 2)}) {
                    const QImage plain = canvas(font, ink, dx, [&](QPainter& p) { p.drawText(at, text); });
                    const QImage kept = canvas(font, ink, dx, [&](QPainter& p) { cache.draw(p, at, text); });
                    QVERIFY2(plain == kept, qPrintable(QStringLiteral("at %1,%2 dx %3").arg(at.x()).arg(at.y()).arg(dx)));
                }
            }
        }
        QImage image(kCanvas, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(font);
        QCOMPARE(cache.advance(painter, text), QFontMetrics(painter.font()).horizontalAdvance(text));
    }

    // One cache draws through a run of fonts of other sizes and families,
    // back to the first, each drawing what drawText draws in that font.
    void drawsInEachFontItIsHanded()
    {
        const QFont client;
        QFont large = client;
        large.setPixelSize(2 * ClientLook::kFontPixelSize);
        const QFont latin = latinFont(ClientLook::kFontPixelSize);
        const QFont latinLarger = latinFont(14);
        ChartTextCache cache;
        const QPoint at(4, 30);
        for (const QString& text : {QStringLiteral("255007.66"), QStringLiteral("铜5吨")}) {
            for (const QFont& font : {client, large, latin, latinLarger, client}) {
                const QImage plain = canvas(font, Qt::white, 0, [&](QPainter& p) { p.drawText(at, text); });
                const QImage kept = canvas(font, Qt::white, 0, [&](QPainter& p) { cache.draw(p, at, text); });
                QVERIFY2(plain == kept, qPrintable(text + QLatin1String(" in ") + font.toString()));
            }
        }
    }

    void followsTheFontAndStaysBounded()
    {
        ChartTextCache cache;
        QImage image(kCanvas, QImage::Format_RGB32);
        QPainter painter(&image);
        QFont font = QApplication::font();
        painter.setFont(font);
        const QString text = QStringLiteral("255007.66");
        const int small = cache.advance(painter, text);
        font.setPixelSize(font.pixelSize() * 2);
        painter.setFont(font);
        QCOMPARE(cache.advance(painter, text), QFontMetrics(font).horizontalAdvance(text));
        QVERIFY(cache.advance(painter, text) > small);
        QCOMPARE(cache.size(), 1);
        for (int i = 0; i < 3 * ChartTextCache::kCapacity; ++i)
            cache.advance(painter, QString::number(i));
        QVERIFY(cache.size() <= ChartTextCache::kCapacity);
    }
};

QTEST_MAIN(TestChartTextCache)
#include "tst_charttextcache.moc"
