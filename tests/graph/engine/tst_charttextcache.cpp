// The chart's kept text layouts draw the pixels QPainter::drawText draws and
// measure what QFontMetrics measures, in the client's font and in a Latin
// font that takes Chinese from a fallback font, at any place, in any pen,
// under a clip and a translation; drawn in a rectangle, they give what
// drawText gives in it, in every chart font, alignment and rectangle size,
// and texts that are not one plain line are handed to drawText; and the
// cache stays bounded and follows a change of font, drawing as well as
// measuring.
#include "ChartTextCache.h"
#include "ClientLook.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace {
const QSize kCanvas(120, 40);

// The smallest and largest chart font the chart is drawn in, in pixels.
const int kSmallestFont = 9;
const int kLargestFont = 20;

// The alignments the chart draws its texts in rectangles with: value and
// time boxes, the high and low figures, the text lines' runs.
const int kChartAlignments[] = {int(Qt::AlignCenter), Qt::AlignLeft | Qt::AlignVCenter,
                                Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignBottom,
                                Qt::AlignRight | Qt::AlignBottom};

// Room around each rectangle of a sheet, for ink a text that is not
// clipped puts beside its box.
const int kCellMargin = 4;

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

// The rectangles of `sizes`, each in a cell of its own, drawn on one sheet
// by a painter moved as a chart's part is (by a translation).
template <typename Draw>
QImage sheet(const QFont& font, const QVector<QSize>& sizes, QVector<QRect>* cells, Draw draw)
{
    QSize largest;
    for (const QSize& size : sizes)
        largest = largest.expandedTo(size);
    const QSize cell = largest + QSize(2 * kCellMargin, 2 * kCellMargin);
    const int columns = 8;
    QImage image(columns * cell.width(), (sizes.size() + columns - 1) / columns * cell.height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QPoint shift(-3, -2);
    painter.translate(shift);
    cells->clear();
    for (int i = 0; i < sizes.size(); ++i) {
        const QPoint corner((i % columns) * cell.width(), (i / columns) * cell.height());
        cells->append(QRect(corner, cell));
        draw(painter, QRect(corner - shift + QPoint(kCellMargin, kCellMargin), sizes.at(i)));
    }
    return image;
}

// Where two sheets first differ, or an empty text.
QString firstDifference(const QImage& plain, const QImage& kept, const QVector<QRect>& cells,
                        const QVector<QSize>& sizes)
{
    for (int i = 0; i < cells.size(); ++i) {
        if (plain.copy(cells.at(i)) != kept.copy(cells.at(i)))
            return QStringLiteral("rect %1x%2").arg(sizes.at(i).width()).arg(sizes.at(i).height());
    }
    return plain == kept ? QString() : QStringLiteral("outside the cells");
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
                // The first draws in a font are drawText's; the next, the kept layout's.
                for (int draw = 0; draw <= ChartTextCache::kPlainDraws; ++draw) {
                    const QImage kept = canvas(font, Qt::white, 0, [&](QPainter& p) { cache.draw(p, at, text); });
                    QVERIFY2(plain == kept, qPrintable(text + QLatin1String(" in ") + font.toString()));
                }
            }
        }
    }

    // A one-line text drawn in a rectangle from its kept layout gives the
    // pixels QPainter::drawText gives, in each chart font and alignment, in
    // rectangles from none to wider and taller than the text, one pixel at a
    // time: those too narrow or too short clip it, as drawText does.
    void drawsInARectAsDrawText_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("familyNeeded");
        const QStringList texts = {QStringLiteral("255007.66"),
                                   QStringLiteral("-0.35"),
                                   QStringLiteral("-1234.50"),
                                   QStringLiteral("1212 20:50"),
                                   QStringLiteral("铜5吨 开盘"),
                                   QStringLiteral("最高 255007.66 "),
                                   QStringLiteral(" 9"),
                                   QStringLiteral("MA5 "),
                                   QStringLiteral("…")};
        for (int pixelSize = kSmallestFont; pixelSize <= kLargestFont; ++pixelSize) {
            for (int style = 0; style < 3; ++style) {
                // The client's font as a chart is handed it, at the chart's sizes.
                QFont font = QApplication::font();
                font.setPixelSize(pixelSize);
                font.setBold(style == 1);
                font.setItalic(style == 2);
                QTest::addRow("%d px %s", pixelSize, style == 0 ? "plain" : style == 1 ? "bold" : "italic")
                    << font << texts << false;
            }
            // Chinese from a fallback font reaches higher than the font's ascent.
            QTest::addRow("Latin font %d px", pixelSize)
                << latinFont(pixelSize)
                << QStringList{QStringLiteral("铜5吨 开盘"), QStringLiteral("9吨"), QStringLiteral("-255007.66")} << true;
        }
    }

    void drawsInARectAsDrawText()
    {
        QFETCH(QFont, font);
        QFETCH(QStringList, texts);
        QFETCH(bool, familyNeeded);
        if (familyNeeded && !installed(font))
            QSKIP("none of the Latin-only fonts is installed");
        ChartTextCache cache;
        const QFontMetrics metrics(font);
        const int height = metrics.height();
        for (const QString& text : texts) {
            const int advance = metrics.horizontalAdvance(text);
            QVector<QSize> sizes;
            for (int w = 0; w <= advance + 3; ++w) {
                for (int h : {height - 1, height, height + 1, 13, 23})
                    sizes.append(QSize(w, h));
            }
            for (int h = 0; h <= height + 3; ++h) {
                for (int w : {advance - 1, advance, advance + 1, 64})
                    sizes.append(QSize(w, h));
            }
            for (int flags : kChartAlignments) {
                QVector<QRect> cells;
                const QImage plain =
                    sheet(font, sizes, &cells, [&](QPainter& p, const QRect& r) { p.drawText(r, flags, text); });
                const QImage kept = sheet(font, sizes, &cells, [&](QPainter& p, const QRect& r) {
                    QVERIFY(cache.keepsInRect(p, flags, text));
                    cache.draw(p, r, flags, text);
                });
                const QString difference = firstDifference(plain, kept, cells, sizes);
                QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1, flags %2: %3")
                                                              .arg(text)
                                                              .arg(flags, 0, 16)
                                                              .arg(difference)));
            }
            QCOMPARE(cache.advance(font, text), advance);
        }
    }

    // Texts that are not one plain line, flags beyond alignment and a
    // painter that scales are handed to QPainter::drawText: the same pixels.
    void declinedTextsAreDrawnByDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("scaled");
        const int centre = Qt::AlignCenter;
        QTest::newRow("line break") << QStringLiteral("12.5\n13.0") << centre << false;
        QTest::newRow("carriage return") << QStringLiteral("12.5\r13.0") << centre << false;
        QTest::newRow("line separator") << QStringLiteral("12.5\u2028 13.0") << centre << false;
        QTest::newRow("tab") << QStringLiteral("开\t12.5") << int(Qt::AlignLeft | Qt::AlignVCenter) << false;
        QTest::newRow("length variants") << QStringLiteral("255007.66\u009c255007") << centre << false;
        QTest::newRow("Hebrew among figures") << QStringLiteral("12 \u05e9\u05dc\u05d5\u05dd 34") << centre << false;
        QTest::newRow("Arabic") << QStringLiteral("\u0633\u0639\u0631 12.5") << centre << false;
        QTest::newRow("right-to-left override") << QStringLiteral("\u202e12.5") << centre << false;
        QTest::newRow("word wrap") << QStringLiteral("255007.66 255007.66") << int(Qt::AlignLeft | Qt::TextWordWrap)
                                   << false;
        QTest::newRow("wrap anywhere") << QStringLiteral("255007.66") << int(Qt::AlignLeft | Qt::TextWrapAnywhere)
                                       << false;
        QTest::newRow("mnemonic") << QStringLiteral("&12.5") << int(Qt::AlignLeft | Qt::TextShowMnemonic) << false;
        QTest::newRow("justified") << QStringLiteral("12 34 56") << int(Qt::AlignJustify | Qt::AlignVCenter) << false;
        QTest::newRow("scaled painter") << QStringLiteral("255007.66") << centre << true;
    }

    void declinedTextsAreDrawnByDrawText()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(bool, scaled);
        ChartTextCache cache;
        const QVector<QSize> sizes = {QSize(0, 0), QSize(20, 8), QSize(60, 13), QSize(90, 40)};
        const auto scale = [&](QPainter& p) {
            if (scaled)
                p.scale(1.5, 1.5);
        };
        QVector<QRect> cells;
        const QImage plain = sheet(QFont(), sizes, &cells, [&](QPainter& p, const QRect& r) {
            p.save();
            scale(p);
            p.drawText(r, flags, text);
            p.drawText(r.bottomLeft(), text);
            p.restore();
        });
        const QImage kept = sheet(QFont(), sizes, &cells, [&](QPainter& p, const QRect& r) {
            p.save();
            scale(p);
            QVERIFY(!cache.keepsInRect(p, flags, text));
            cache.draw(p, r, flags, text);
            cache.draw(p, r.bottomLeft(), text);
            p.restore();
        });
        const QString difference = firstDifference(plain, kept, cells, sizes);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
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
