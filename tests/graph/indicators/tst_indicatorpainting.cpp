// Indicators drawn by a real chart over trending candles: MA and BOLL over the
// candles of the price pane, the MACD lines and bars from the zero line and
// RSI in the indicator pane, each with its legend; compared with golden
// images. Each shown series leaves pixels of its own colour in its pane.
#include "ChartTestFixture.h"
#include "ChartTextCache.h"
#include "ChartTextLine.h"
#include "GoldenImage.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QAbstractButton>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QtTest>

namespace {
typedef TEVCLIENT_IndicantInterface I;

const QString kCode = QStringLiteral("AG");
const QDateTime kFirst(QDate(2024, 3, 5), QTime(10, 0));

// A paint device that keeps the texts painted on it and draws nothing: every
// text a widget draws when it is rendered on it.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(const QSize& size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }
    void clear() { m_engine.texts.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 1000;
        }
    }

private:
    struct Engine : QPaintEngine
    {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

int pixelsOf(const QImage& image, const QRect& rect, const QColor& color)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixel(x, y) == color.rgb();
    }
    return n;
}
}

class TestIndicatorPainting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    void init() { QVERIFY(m_home.setUp()); }
    void cleanup() { m_home.tearDown(); }

    void scene_data()
    {
        QTest::addColumn<QStringList>("indicators");
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("golden");
        QTest::newRow("MA and BOLL over the candles")
            << QStringList{"MA 移动平均线 (主图)", "BOLL 布林带 (主图)"} << int(TEVCLIENT_GraphWidget::PricePane)
            << "ma_boll";
        QTest::newRow("MACD lines and bars") << QStringList{"MACD 指数平滑异同平均线 (副图)"}
                                             << int(TEVCLIENT_GraphWidget::IndicatorPane) << "macd";
        QTest::newRow("RSI") << QStringList{"RSI 相对强弱指标 (副图)"} << int(TEVCLIENT_GraphWidget::IndicatorPane)
                             << "rsi";
    }

    void scene()
    {
        QFETCH(QStringList, indicators);
        QFETCH(int, pane);
        QFETCH(QString, golden);
        TEVCLIENT_GraphWidget* chart = m_home.manager()->showWidget(kCode, ChartPeriod::M5);
        chart->resize(480, 340);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        for (const QString& name : indicators)
            chart->setIndicantVisible(name, true);
        QCOMPARE(chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane),
                 pane == TEVCLIENT_GraphWidget::IndicatorPane);
        QList<QSharedPointer<tAtom>> atoms = ChartFixture::trendCandles(400, kFirst, 300);
        m_home.manager()->product(kCode)->caches[ChartPeriod::M5].dataResponse(atoms);
        // The newest candle is the hovered one while the mouse is away; the
        // panels of the price-pane indicators show its values once their
        // coalescing timer has run.
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        chart->updateBuffer();
        for (const TEVCLIENT_FlowingWidget* panel : chart->findChildren<TEVCLIENT_FlowingWidget*>()) {
            QTRY_VERIFY2(panel->isVisible() && !panel->labelText().contains(QStringLiteral("none")),
                         qPrintable(panel->labelText()));
        }
        const QImage image = chart->grab().toImage();
        QCOMPARE(chart->warmUpAtoms().size(), 270);

        // The off-screen image holds the series without their legends: each
        // visible series has its colour in the pane, the MACD bars both
        // the rising and the falling colour.
        const QImage* scene = chart->offscreenImage();
        QVERIFY(scene);
        const QRect rect = chart->getRect(pane, false);
        for (const QString& name : indicators) {
            const I* indicator = ChartFixture::indicatorNamed(chart, name);
            QVERIFY(indicator && indicator->isVisible());
            for (const I* series : indicator->children()) {
                if (!series->isVisible())
                    continue;
                const QColor own = g_colorTable->getNamedColor(series->name(), false);
                const QList<QColor> colors = own.isValid()
                    ? QList<QColor>{own}
                    : QList<QColor>{g_colorTable->getColor(TEVCLIENT_ColorTable::RisingBar),
                                    g_colorTable->getColor(TEVCLIENT_ColorTable::FallingBar)};
                for (const QColor& color : colors)
                    QVERIFY2(pixelsOf(*scene, rect, color) > 0, qPrintable(series->name() + ' ' + color.name()));
            }
        }
        ORVO_COMPARE_GOLDEN(image, QStringLiteral("graph/indicators/goldens/") + golden + ".png");
    }

    // Every indicator of the registry (those of the price pane together, the
    // sub-chart ones in turn), with the volume pane, at six-digit prices, at
    // widths from 1920 down to 200 in 3-px steps: every line of text the
    // chart draws over its picture (the information line with the status
    // text, the volume title, the legends, the floating panels) goes through
    // the one fitting rule, and in every one of them a figure is never left
    // out or cut while a caption of the line stays, whatever is cut ends in
    // "…", and the line stays inside its room. Each of those lines fits and
    // draws measured through kept texts as measured afresh.
    void everyTextKeepsItsFigures()
    {
        TEVCLIENT_GraphWidget* chart = m_home.manager()->showWidget(kCode, ChartPeriod::M5);
        chart->resize(1920, 900);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        chart->stopWaitingTimer();
        ChartFixture::placeCursor(chart, QPoint(-50, -50));
        QList<QSharedPointer<tAtom>> atoms = ChartFixture::trendCandles(400, kFirst, 300);
        for (const QSharedPointer<tAtom>& atom : qAsConst(atoms)) {
            for (double* price : {&atom->firstPrice, &atom->lastPrice, &atom->maxPrice, &atom->minPrice})
                *price *= 2548.0;
        }
        m_home.manager()->product(kCode)->caches[ChartPeriod::M5].dataResponse(atoms);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        QStringList subCharts;
        for (I* item : chart->indicantList()->items()) {
            if (item->parent())
                continue;
            if (item->isSubChart())
                subCharts << item->name();
            else
                chart->setIndicantVisible(item, true);
        }
        QVERIFY(subCharts.size() >= 2);

        struct Line
        {
            QVector<ChartTextLine::Piece> pieces;
            ChartTextLine::Fitted fitted;
            qreal room;
        };
        QVector<Line> lines;
        QVector<Line> everyLine;  // each line once, by its pieces and room
        QSet<QString> seen;
        ChartTextLine::setRecorder([&](const QVector<ChartTextLine::Piece>& pieces,
                                       const ChartTextLine::Fitted& fitted, qreal room) {
            lines.append({pieces, fitted, room});
        });
        TextRecorder drawn(chart->size());
        // Texts that are no line: axis labels, numbers alone.
        const QRegularExpression number(QStringLiteral("^[-0-9.:/ ]*$"));
        QSet<QString> buttons;
        int cutLines = 0;
        // A sub-chart indicator after the other, one a width.
        int turn = 0;
        {
            for (int width = 1920; width >= 200; width -= 3) {
                const QString sub = subCharts.at(turn++ % subCharts.size());
                chart->setIndicantVisible(sub, true);
                chart->resize(width, 900);
                chart->updateBuffer();
                // The panels' texts wait for their coalescing; the first
                // width takes the values, the narrower ones keep them.
                if (width == 1920) {
                    for (const TEVCLIENT_FlowingWidget* panel : chart->findChildren<TEVCLIENT_FlowingWidget*>())
                        QTRY_VERIFY2(!panel->labelText().contains(QStringLiteral("none")), qPrintable(panel->labelText()));
                    for (const QAbstractButton* button : chart->findChildren<QAbstractButton*>())
                        buttons << button->text();
                }
                lines.clear();
                drawn.clear();
                chart->render(&drawn);
                QStringList fitted{ChartTextLine::ellipsis()};
                for (const Line& line : qAsConst(lines)) {
                    QString key = QString::number(line.room);
                    for (const ChartTextLine::Piece& piece : line.pieces)
                        key += QChar(0) + piece.text;
                    if (!seen.contains(key)) {
                        seen.insert(key);
                        everyLine.append(line);
                    }
                    QString where = QStringLiteral("%1 at %2 px:").arg(sub).arg(width);
                    for (const ChartTextLine::Piece& piece : line.pieces)
                        where += QLatin1Char(' ') + piece.text;
                    bool captionShown = false;
                    bool figureCut = false;
                    bool figureGone = false;
                    QVector<bool> placed(line.pieces.size(), false);
                    QString run;
                    for (const ChartTextLine::Placed& shown : line.fitted.placed) {
                        placed[shown.piece] = true;
                        fitted << shown.text;
                        run = run.isEmpty() ? shown.text : run + QLatin1Char(' ') + shown.text;
                        fitted << run;
                        const bool caption = line.pieces.at(shown.piece).kind == ChartTextLine::Caption;
                        // A caption stays while a letter of its own shows; a bare "…" marks where it was.
                        captionShown = captionShown || (caption && shown.text != ChartTextLine::ellipsis());
                        figureCut = figureCut || (!caption && !shown.whole);
                        QVERIFY2(shown.whole || shown.text.trimmed().endsWith(ChartTextLine::ellipsis()),
                                 qPrintable(where + " cut to " + shown.text));
                        cutLines += shown.whole ? 0 : 1;
                    }
                    for (int i = 0; i < line.pieces.size(); ++i)
                        figureGone = figureGone || (!placed.at(i) && line.pieces.at(i).kind == ChartTextLine::Figure);
                    QVERIFY2(!(figureCut || figureGone) || !captionShown, qPrintable(where + ": a caption outranks a figure"));
                    // Figures left out: the line ends in "…", its own or a cut figure's.
                    const bool endsInMark = line.fitted.ellipsis
                                            || (!line.fitted.placed.isEmpty() && !line.fitted.placed.last().whole);
                    QVERIFY2(!figureGone || endsInMark, qPrintable(where + ": figures left out without a \"…\""));
                    QVERIFY2(line.fitted.width <= line.room + 0.5, qPrintable(where + ": wider than its room"));
                }
                // Every text drawn over the picture (in runs of one script)
                // is part of a line's, a number or a button's.
                const QString lineTexts = fitted.join(QChar(0));
                for (const QString& text : drawn.texts()) {
                    QVERIFY2(lineTexts.contains(text) || number.match(text).hasMatch() || buttons.contains(text),
                             qPrintable(QStringLiteral("%1 at %2 px draws \"%3\" outside the lines").arg(sub).arg(width).arg(text)));
                }
            }
        }
        ChartTextLine::setRecorder(nullptr);
        QVERIFY(cutLines > 0);

        // Every line drawn, measured through kept texts as the chart
        // measures its overlay (one store for all, as the chart keeps one),
        // fits and draws as it does measured afresh, in a box and from a
        // baseline; drawn again, past the plain draws, from the texts' kept
        // layouts.
        ChartTextCache kept;
        for (const Line& line : qAsConst(everyLine)) {
            const int room = int(line.room);
            for (bool inBox : {true, false}) {
                const int draws = 2 + ChartTextCache::kPlainDraws;
                ChartTextLine::Fitted fits[draws];
                QImage images[draws];
                for (int k = 0; k < draws; ++k) {
                    images[k] = QImage(room + 24, 24, QImage::Format_RGB32);
                    images[k].fill(Qt::black);
                    QPainter painter(&images[k]);
                    painter.setFont(chart->font());
                    painter.setPen(Qt::white);
                    ChartTextLine::setRecorder(
                        [&](const QVector<ChartTextLine::Piece>&, const ChartTextLine::Fitted& fit, qreal) { fits[k] = fit; });
                    ChartTextCache* texts = k >= 1 ? &kept : nullptr;
                    if (inBox)
                        ChartTextLine::drawInBox(painter, QRect(0, 0, room, 20), line.pieces, texts);
                    else
                        ChartTextLine::drawAtBaseline(painter, QPoint(0, 16), room, line.pieces, texts);
                    ChartTextLine::setRecorder(nullptr);
                }
                QString where = QStringLiteral("%1 px:").arg(room);
                for (const ChartTextLine::Piece& piece : line.pieces)
                    where += QLatin1Char(' ') + piece.text;
                QCOMPARE(fits[1].placed.size(), fits[0].placed.size());
                for (int i = 0; i < fits[0].placed.size(); ++i) {
                    const ChartTextLine::Placed& fresh = fits[0].placed.at(i);
                    const ChartTextLine::Placed& measured = fits[1].placed.at(i);
                    QVERIFY2(measured.piece == fresh.piece && measured.text == fresh.text && measured.x == fresh.x
                                 && measured.whole == fresh.whole,
                             qPrintable(where));
                }
                QVERIFY2(fits[1].ellipsis == fits[0].ellipsis && fits[1].ellipsisX == fits[0].ellipsisX
                             && fits[1].width == fits[0].width,
                         qPrintable(where));
                QVERIFY2(images[1] == images[0], qPrintable(where));
                QVERIFY2(images[draws - 1] == images[0], qPrintable(where + QStringLiteral(", drawn again")));
            }
        }
        QVERIFY(!everyLine.isEmpty());
    }

private:
    ChartTestHome m_home;
};

QTEST_MAIN(TestIndicatorPainting)
#include "tst_indicatorpainting.moc"
