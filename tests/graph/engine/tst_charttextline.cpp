// The text line's cut, room by room: a line is fitted to rooms shrinking one
// pixel at a time, in the client's font at every chart font size, and
// wherever its first figure's first letter and "…" fit, the line shows that
// much and never a bare "…"; nothing is wider than its room.
#include "ChartTextLine.h"
#include "ClientLook.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QtTest>

namespace {
using ChartTextLine::Caption;
using ChartTextLine::Figure;
using ChartTextLine::Piece;

// The smallest and largest chart font the chart is drawn in, in pixels.
const int kSmallestFont = 9;
const int kLargestFont = 20;

QFont chartFont(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

// The text a fitted line shows, its pieces and its closing "…" in order.
QString shownText(const ChartTextLine::Fitted& fitted)
{
    QString text;
    for (const ChartTextLine::Placed& placed : fitted.placed)
        text += placed.text;
    if (fitted.ellipsis)
        text += ChartTextLine::ellipsis();
    return text;
}
}

Q_DECLARE_METATYPE(QVector<ChartTextLine::Piece>)

class TestChartTextLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ClientLook::apply(*qApp); }

    // Lines as the chart builds them: figures with a trailing blank (a
    // legend's value before the next), behind captions and alone.
    void aCutFigureShowsItsFirstLetter_data()
    {
        QTest::addColumn<QVector<Piece>>("pieces");
        const Piece maCaption{QStringLiteral("MA5 "), Caption, QColor(), 0};
        const Piece figureBlank{QStringLiteral("255007.66 "), Figure, QColor(Qt::yellow), 0};
        const Piece figureTwoBlanks{QStringLiteral("12.34  "), Figure, QColor(Qt::cyan), 4};
        const Piece figure{QStringLiteral("开3456.78"), Figure, QColor(), 4};
        const Piece chineseCaption{QStringLiteral("铜5吨 "), Caption, QColor(), 0};
        QTest::newRow("a figure with a blank, alone") << QVector<Piece>{figureBlank};
        QTest::newRow("a figure with two blanks, alone") << QVector<Piece>{figureTwoBlanks};
        QTest::newRow("a caption, then figures with blanks") << QVector<Piece>{maCaption, figureBlank, figureTwoBlanks};
        QTest::newRow("captions, then a figure") << QVector<Piece>{chineseCaption, maCaption, figure, figureBlank};
        QTest::newRow("a figure without a blank, then one with") << QVector<Piece>{figure, figureBlank};
    }

    void aCutFigureShowsItsFirstLetter()
    {
        QFETCH(QVector<Piece>, pieces);
        // The first figure's first letter and "…": the least a cut figure shows.
        QString first;
        for (const Piece& piece : pieces) {
            if (piece.kind == Figure) {
                first = piece.text.left(1);
                break;
            }
        }
        QVERIFY(!first.isEmpty());
        const QString least = first + ChartTextLine::ellipsis();
        for (int pixelSize = kSmallestFont; pixelSize <= kLargestFont; ++pixelSize) {
            const QFontMetrics metrics(chartFont(pixelSize));
            int full = 0;
            for (int i = 0; i < pieces.size(); ++i)
                full += metrics.horizontalAdvance(pieces.at(i).text) + (i > 0 ? int(pieces.at(i).gapBefore) : 0);
            const int leastWidth = metrics.horizontalAdvance(least);
            bool sawLeast = false;
            // From a room the whole line fits in down to none, a pixel at a time.
            for (int room = full + 2; room >= 0; --room) {
                const ChartTextLine::Fitted fitted = ChartTextLine::fit(pieces, room, metrics);
                const QString shown = shownText(fitted);
                const QString where = QStringLiteral("font %1 px, room %2: \"%3\"").arg(pixelSize).arg(room).arg(shown);
                QVERIFY2(fitted.width <= room, qPrintable(where + QStringLiteral(" is wider")));
                if (room >= leastWidth) {
                    QVERIFY2(shown != ChartTextLine::ellipsis() && !shown.isEmpty(),
                             qPrintable(where + QStringLiteral(", where \"%1\" fits").arg(least)));
                }
                for (const ChartTextLine::Placed& placed : fitted.placed) {
                    // A cut text ends in its "…": no blank after it ends the line.
                    if (!placed.whole && &placed == &fitted.placed.last() && !fitted.ellipsis)
                        QVERIFY2(placed.text.endsWith(ChartTextLine::ellipsis()), qPrintable(where));
                }
                sawLeast = sawLeast || shown == least;
            }
            // The sweep reached the figure cut to its first letter.
            QVERIFY2(sawLeast, qPrintable(QStringLiteral("font %1 px: never \"%2\"").arg(pixelSize).arg(least)));
        }
    }
};

QTEST_MAIN(TestChartTextLine)
#include "tst_charttextline.moc"
