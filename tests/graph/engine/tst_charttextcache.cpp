// The chart's kept text layouts draw the pixels QPainter::drawText draws and
// measure what QFontMetrics measures, in the client's font, at any place, in
// any pen, under a clip and a translation; and the cache stays bounded and
// follows a change of font.
#include "ChartTextCache.h"
#include "ClientLook.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace {
const QSize kCanvas(120, 40);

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
        QTest::addColumn<QString>("text");
        QTest::newRow("price") << QStringLiteral("255007.66");
        QTest::newRow("negative") << QStringLiteral("-0.35");
        QTest::newRow("volume") << QStringLiteral("1.23457e+06");
        QTest::newRow("time mark") << QStringLiteral("1212 20:50");
        QTest::newRow("Chinese") << QStringLiteral("铜5吨 开盘");
        QTest::newRow("markup stays text") << QStringLiteral("<b>9</b>");
        QTest::newRow("empty") << QString();
    }

    void sameAsDrawText()
    {
        QFETCH(QString, text);
        ChartTextCache cache;
        // The painter's font as a widget hands it over: the default font.
        const QFont font;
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
        QCOMPARE(cache.advance(painter, text), QFontMetrics(font).horizontalAdvance(text));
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
