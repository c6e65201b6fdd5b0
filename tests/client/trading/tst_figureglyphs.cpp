// Figures set from the glyph table are the shaped figures: for the client's
// font at every size from 9 to 20 pixels, plain, bold and italic, each
// figure drawn from the table equals the same text laid out and drawn as a
// static text, pixel for pixel at whole and half-pixel places, and is as
// wide as the font measures it; texts the table cannot set are declined and
// leave the run as it was. The columns a figure's or caption's ink reaches,
// as the line keeps them, are the columns its drawing colours.
#include "ClientLook.h"
#include "FigureGlyphs.h"
#include "FontRows.h"
#include "InkColumns.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QTest>

#include <cmath>

namespace {

// The client's font as its widgets resolve it, at another size and weight.
QFont clientFont(int pixels, bool bold, bool italic)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Figures as the account lines show them, growing and shrinking a digit at a
// time, signed, with a percent, and every letter of the table once.
QStringList figures()
{
    QStringList texts;
    for (double value = 0.0; value < 2e6; value = value * 7.0 + 1.37)
        texts << QString::number(value, 'f', 2) << QString::number(-value, 'f', 2);
    texts << QStringLiteral("8300.66%") << QStringLiteral("0") << QStringLiteral("+1.5")
          << FigureGlyphs::letters();
    return texts;
}

// The first and one past the last column in which `image` differs from white.
QPair<int, int> inkedColumns(const QImage& image)
{
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    return {first, last + 1};
}

QImage drawn(const QSize& size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(20, 120, 40));
    draw(painter);
    return image;
}

}

class TestFigureGlyphs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ClientLook::apply(*qApp); }

    void figuresDrawAsShaped_data() { FontRows::add(); }

    void figuresDrawAsShaped()
    {
        const QFont font = FontRows::fetched(QApplication::font());
        const int pixels = font.pixelSize();
        FigureGlyphs table;
        table.follow(font);
        // The client's own font holds every figure letter unkerned: the table is used.
        QVERIFY(table.usable());
        const QFontMetricsF metrics(font);
        FigureGlyphs::Run run;
        for (const QString& text : figures()) {
            QVERIFY2(table.compose(text, &run), qPrintable(text));
            QCOMPARE(run.width, metrics.horizontalAdvance(text));
            QStaticText shaped(text);
            shaped.setTextFormat(Qt::PlainText);
            shaped.prepare(QTransform(), font);
            const QSize size(int(run.width) + 2 * pixels, 3 * pixels);
            for (const QPointF at : {QPointF(3, 4), QPointF(3.5, 4.5), QPointF(7, 2.5)}) {
                const QImage expected = drawn(size, [&](QPainter& p) {
                    p.setFont(font);
                    p.drawStaticText(at, shaped);
                });
                const QImage actual = drawn(size, [&](QPainter& p) { p.drawGlyphRun(at, run.run); });
                QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1 at %2,%3").arg(text).arg(at.x()).arg(at.y())));
            }
        }
    }

    // Kept glyph by glyph and fraction of a pixel, and shifted to where the
    // figure lies, the columns equal those of the figure drawn whole at
    // whole, half and odd places; a caption's equal its drawing's too.
    void inkColumnsAreTheDrawnColumns_data() { FontRows::add(); }

    void inkColumnsAreTheDrawnColumns()
    {
        const QFont font = FontRows::fetched(QApplication::font());
        const int pixels = font.pixelSize();
        FigureGlyphs table;
        table.follow(font);
        QVERIFY(table.usable());
        InkColumns ink;
        FigureGlyphs::Run run;
        const int margin = 3 * pixels;
        const auto check = [&](const QString& what, qreal x, const InkColumns::Reach& reach, qreal width,
                               const std::function<void(QPainter&, const QPointF&)>& draw) {
            const QImage image = drawn(QSize(int(width) + 2 * margin + 8, 3 * pixels), [&](QPainter& p) {
                draw(p, QPointF(margin + x, 4.5));
            });
            const QPair<int, int> columns = inkedColumns(image);
            const int pixel = margin + int(std::floor(x));
            QVERIFY2(reach.any() && reach.from + pixel == columns.first && reach.to + pixel == columns.second,
                     qPrintable(QStringLiteral("%1 at %2: kept %3..%4, drawn %5..%6")
                                    .arg(what)
                                    .arg(x)
                                    .arg(reach.from + pixel)
                                    .arg(reach.to + pixel)
                                    .arg(columns.first)
                                    .arg(columns.second)));
        };
        const QList<qreal> places{0.0, 0.5, 3.25, 7.75, 11.0, 2.0 / 3.0};
        for (const QString& text : figures()) {
            QVERIFY(table.compose(text, &run));
            for (qreal x : places) {
                const InkColumns::Reach reach = ink.ofGlyphs(run.run.rawFont(), run.glyphs.constData(),
                                                             run.places.constData(), run.glyphs.size(), x);
                check(text, x, reach, run.width, [&](QPainter& p, const QPointF& at) { p.drawGlyphRun(at, run.run); });
            }
        }
        for (const QString& caption : {QStringLiteral("余额"), QStringLiteral("  已用保证金"), QStringLiteral("  风险率")}) {
            QStaticText text(caption);
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), font);
            for (qreal x : places) {
                check(caption, x, InkColumns::ofText(text, font, x), text.size().width(),
                      [&](QPainter& p, const QPointF& at) {
                          p.setFont(font);
                          p.drawStaticText(at, text);
                      });
            }
        }
    }

    void declinesWhatItCannotSet()
    {
        FigureGlyphs table;
        FigureGlyphs::Run run;
        QVERIFY(!table.compose(QStringLiteral("1.00"), &run));  // no font followed yet
        table.follow(clientFont(12, false, false));
        QVERIFY(table.compose(QStringLiteral("12.50"), &run));
        const QVector<quint32> glyphs = run.glyphs;
        const qreal width = run.width;
        for (const QString& text : {QString(), QStringLiteral("12a"), QStringLiteral("余额"), QStringLiteral("1 2"),
                                    QStringLiteral("1,000")}) {
            QVERIFY2(!table.compose(text, &run), qPrintable(text));
            QCOMPARE(run.glyphs, glyphs);
            QCOMPARE(run.width, width);
        }
    }
};

QTEST_MAIN(TestFigureGlyphs)
#include "tst_figureglyphs.moc"
