// Figures set from the glyph table are the shaped figures: for the client's
// font at every size from 9 to 20 pixels, plain, bold and italic, each
// figure drawn from the table equals the same text laid out and drawn as a
// static text, pixel for pixel at whole and half-pixel places, and is as
// wide as the font measures it; texts the table cannot set are declined and
// leave the run as it was.
#include "ClientLook.h"
#include "FigureGlyphs.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QTest>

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

    void figuresDrawAsShaped_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        for (int pixels = 9; pixels <= 20; ++pixels) {
            QTest::addRow("%d px", pixels) << pixels << false << false;
            QTest::addRow("%d px bold", pixels) << pixels << true << false;
            QTest::addRow("%d px italic", pixels) << pixels << false << true;
        }
    }

    void figuresDrawAsShaped()
    {
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        const QFont font = clientFont(pixels, bold, italic);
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
