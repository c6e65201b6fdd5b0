// The intraday time axis: slots, clock <-> x, the point under the mouse, and
// the intraday chart's pictures, scale and information line.
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FenshiHelper.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_SpliterHelper.h"
#include "ChartSettingsFile.h"
#include "ChartTestFixture.h"
#include "ClientLook.h"
#include "GoldenImage.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

typedef TEVCLIENT_FenshiHelper F;

class TestFenshi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        qApp->setProperty("CONF_STR", QStringLiteral("kelmar"));
        ClientLook::apply(*qApp);
    }

    // Pixels per half hour and the half hours between drawn grid lines and
    // between time labels: every half hour gets a line while they stand 7
    // pixels apart or more; labels stand 64 pixels apart at the least, on
    // drawn lines.
    void slotLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("slotWidth");
        QTest::addColumn<int>("gridStep");
        QTest::addColumn<int>("labelStep");
        QTest::newRow("700 px, 13 hours") << 700 << 26 << 700.0 / 26 << 1 << 3;
        QTest::newRow("182 px: 7 px a half hour") << 182 << 26 << 7.0 << 1 << 10;
        QTest::newRow("181 px: a line an hour") << 181 << 26 << 181.0 / 26 << 2 << 10;
        QTest::newRow("100 px") << 100 << 26 << 100.0 / 26 << 2 << 18;
        QTest::newRow("40 px, 24 hours: every third") << 40 << 48 << 40.0 / 48 << 9 << 81;
        QTest::newRow("length 0 counts as one slot") << 300 << 0 << 300.0 << 1 << 1;
        QTest::newRow("length over a day counts as a day") << 480 << 60 << 10.0 << 1 << 7;
        QTest::newRow("no width yet") << 0 << 26 << 0.0 << 1 << 48;
    }
    void slotLayout()
    {
        QFETCH(int, width);
        QFETCH(int, length);
        QFETCH(double, slotWidth);
        QFETCH(int, gridStep);
        QFETCH(int, labelStep);
        const float w = F::slotWidthFor(width, length);
        QCOMPARE(double(w), double(float(slotWidth)));
        QCOMPARE(F::gridStepFor(w), gridStep);
        QCOMPARE(F::labelStepFor(w, gridStep), labelStep);
        if (w > 0.0f) {
            QVERIFY(gridStep * w >= 7.0f - 1e-4f);
            QVERIFY(labelStep * w >= 63.0f && labelStep % gridStep == 0);
        }
    }

    void xOfClock_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QTime>("clock");
        QTest::addColumn<int>("x");
        const int left = 10;
        const int width = 780;
        QTest::newRow("09:00 at the left edge") << 18 << 26 << QTime(9, 0) << left;
        QTest::newRow("15:30") << 18 << 26 << QTime(15, 30) << left + width * 390 / 780;
        QTest::newRow("22:00, the last minute") << 18 << 26 << QTime(22, 0) << left + width;
        QTest::newRow("22:31 out of hours") << 18 << 26 << QTime(22, 31) << -1;
        QTest::newRow("08:59 out of hours") << 18 << 26 << QTime(8, 59) << -1;
        QTest::newRow("01:30 after a 21:00 start") << 42 << 11 << QTime(1, 30) << left + width * 270 / 330;
        QTest::newRow("length 0 without a crash") << 18 << 0 << QTime(9, 15) << left + width * 15 / 30;
        QTest::newRow("start past a day wraps") << 66 << 26 << QTime(9, 0) << left;
    }
    void xOfClock()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QTime, clock);
        QFETCH(int, x);
        QCOMPARE(F::xOfMinute(clock.hour() * 60 + clock.minute(), 10, 780, start, length), x);
    }

    // The time read at a column is the minute drawn there: the first and
    // the last column read the day's first and last minute, a column shared
    // by several minutes reads the earliest, a column between two minutes
    // the nearer (the earlier on a tie), and a column off the axis the
    // nearer end of the day.
    void textAt_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::newRow("first column") << 10 << 700 << 18 << 26 << "09:00";
        QTest::newRow("first column, 127 px") << 10 << 127 << 18 << 26 << "09:00";
        QTest::newRow("second column, 127 px") << 11 << 127 << 18 << 26 << "09:07";
        QTest::newRow("last column, 127 px") << 137 << 127 << 18 << 26 << "22:00";
        QTest::newRow("last column, 400 px") << 410 << 400 << 18 << 26 << "22:00";
        QTest::newRow("last column, 1560 px") << 1570 << 1560 << 18 << 26 << "22:00";
        QTest::newRow("between two minutes, 1560 px") << 11 << 1560 << 18 << 26 << "09:00";
        QTest::newRow("on the second minute, 1560 px") << 12 << 1560 << 18 << 26 << "09:01";
        QTest::newRow("on a tie, 1170 px: the earlier") << 12 << 1170 << 18 << 26 << "09:01";
        QTest::newRow("nearer the first minute, 2340 px") << 11 << 2340 << 18 << 26 << "09:00";
        QTest::newRow("nearer the second minute, 2340 px") << 12 << 2340 << 18 << 26 << "09:01";
        QTest::newRow("left of the axis") << 3 << 700 << 18 << 26 << "09:00";
        QTest::newRow("right of the axis") << 900 << 700 << 18 << 26 << "22:00";
        QTest::newRow("past midnight") << 10 + 200 * 90 / 330 << 200 << 42 << 11 << "22:30";
        QTest::newRow("one column for the day") << 10 << 0 << 18 << 26 << "09:00";
        QTest::newRow("no axis") << 10 << -1 << 18 << 26 << "";
    }
    void textAt()
    {
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, text);
        QCOMPARE(F::timeTextAt(x, 10, width, start, length), text);
    }

    // The stored trading hours are kept usable: length 1..48, start within a day.
    void storedHours()
    {
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(0);
        manager->slot_SetOpenTime(50, 0);
        QCOMPARE(manager->openTime(), 2);
        QCOMPARE(manager->openSpan(), 1);
        manager->slot_SetOpenTime(-6, 99);
        QCOMPARE(manager->openTime(), 42);
        QCOMPARE(manager->openSpan(), 48);

        // A chart waiting for data with the mouse over it has no slots yet: no text, no hang.
        QFile::remove(ChartSettingsFile::path(QStringLiteral("AG")));
        TEVCLIENT_GraphWidget* chart = manager->showWidget(QStringLiteral("AG"), ChartPeriod::S1);
        QString text = QStringLiteral("x");
        chart->fenshiHelper()->timeTextAt(200, text);
        QVERIFY(text.isEmpty());
        QCOMPARE(chart->fenshiHelper()->pointIndexAt(200), -1);
        QVERIFY(!chart->atomForValues(QPoint(200, 100)));
        delete chart;
        TEVCLIENT_DataManager::deleteGlobalDM();
    }

    // Intraday pictures: lines join the points in the trading hours; a point
    // outside them is left out and breaks the line.
    void intradayPicture_data()
    {
        QTest::addColumn<QStringList>("clocks");
        QTest::addColumn<bool>("volume");
        QTest::addColumn<QString>("golden");
        QTest::newRow("one point") << QStringList{"10:00"} << false << "intraday_one";
        QTest::newRow("two points") << QStringList{"10:00", "12:00"} << false << "intraday_two";
        QTest::newRow("three points") << QStringList{"10:00", "12:00", "15:30"} << true << "intraday_three";
        QTest::newRow("out of hours") << QStringList{"10:00", "12:00", "22:40"} << false << "intraday_outofhours";
    }
    void intradayPicture()
    {
        QFETCH(QStringList, clocks);
        QFETCH(bool, volume);
        QFETCH(QString, golden);
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(0);
        QFile::remove(ChartSettingsFile::path(QStringLiteral("AG")));
        TEVCLIENT_GraphWidget* chart = manager->showWidget(QStringLiteral("AG"), ChartPeriod::S1);
        chart->resize(480, 260);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QList<QSharedPointer<tAtom>> points;
        for (int i = 0; i < clocks.size(); ++i) {
            auto point = QSharedPointer<tAtom>::create();
            point->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime::fromString(clocks.at(i), "hh:mm")));
            point->curPrice = 100.0 + 4.0 * ((i * 7) % 3);
            point->avgPrice = 101.0 + i;
            point->maxPrice = point->curPrice + 1.0;
            point->minPrice = point->curPrice - 1.0;
            point->volume = 100 * (i + 1);
            points << point;
        }
        manager->product(QStringLiteral("AG"))->caches[ChartPeriod::S1].dataResponse(points);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, volume);
        chart->needUpdate(true);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));  // no cross-hair
        const QImage image = chart->grab().toImage();
        delete chart;
        TEVCLIENT_DataManager::deleteGlobalDM();
        ORVO_COMPARE_GOLDEN(image, QStringLiteral("graph/engine/goldens/") + golden + ".png");
    }

    // A day of points rising by the minute from 09:00, more of them than the
    // price pane is wide: the scale holds the afternoon, the newest price is
    // drawn inside the pane and the high label marks the newest point.
    void scaleHoldsTheWholeDay()
    {
        TEVCLIENT_GraphWidget* chart = intradayChart(risingDay(600, 100.0, 0.1), 480);
        const QImage image = chart->grab().toImage();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const int newest = chart->visibleAtoms().size() - 1;
        QCOMPARE(newest, 599);
        QCOMPARE(chart->highestIndex(), newest);
        QCOMPARE(chart->lowestIndex(), 0);
        const tAtom& last = *chart->visibleAtoms().last();
        int y = 0;
        QVERIFY(chart->getYPosFromValue(last.curPrice, y));
        QVERIFY2(y > price.top() && y < price.bottom(),
                 qPrintable(QStringLiteral("newest price at row %1, pane %2..%3")
                                .arg(y).arg(price.top()).arg(price.bottom())));
        // The price line reaches the newest point; its high label's leader
        // line runs left from it.
        const int x = chart->fenshiHelper()->xOfTime(last.time.toDateTime().time());
        QVERIFY(x > price.left() + price.width() / 2 && x < price.right());
        bool lineThere = false;
        for (int column = x - 3; column <= x; ++column) {
            for (int row = price.top() + 1; row < price.bottom(); ++row)
                lineThere = lineThere || image.pixel(column, row) == QColor(Qt::lightGray).rgb();
        }
        QVERIFY(lineThere);
        int yHigh = 0;
        QVERIFY(chart->getYPosFromValue(last.maxPrice, yHigh));
        const QRgb gray = QColor(Qt::gray).rgb();
        QVERIFY(image.pixel(x - 10, yHigh) == gray || image.pixel(x - 10, yHigh + 1) == gray);
    }

    // Every minute of the trading day, 09:00 to 22:00, lies in the columns
    // inside the price pane's frame, the first and the last minute on its
    // first and last one, whatever the pane's width; the half-hour grid
    // lines stand on the columns of their minutes.
    void everyMinuteInsideThePane()
    {
        if (!m_charts.setUp(0))
            QFAIL("no data manager");
        TEVCLIENT_GraphWidget* chart = m_charts.manager()->showWidget(QStringLiteral("AG"), ChartPeriod::S1);
        const TEVCLIENT_FenshiHelper* axis = chart->fenshiHelper();
        for (int width = 200; width <= 760; width += (width < 260 || width > 700 ? 1 : 37)) {
            chart->resize(width, 260);
            const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, true);
            int previous = price.left();
            for (int m = 0; m <= 780; ++m) {
                const int x = axis->xOfMinute(9 * 60 + m);
                QVERIFY2(x > price.left() && x < price.right() && x >= previous,
                         qPrintable(QStringLiteral("width %1: minute %2 at %3 in %4..%5")
                                        .arg(width).arg(m).arg(x).arg(price.left()).arg(price.right())));
                previous = x;
            }
            QCOMPARE(axis->xOfMinute(9 * 60), price.left() + 1);
            QCOMPARE(axis->xOfMinute(22 * 60), price.right() - 1);
            QCOMPARE(axis->xOfMinute(22 * 60 + 1), -1);
            // Boundary i is the column of minute 30 i at every width.
            const int axisWidth = price.right() - price.left() - 2;
            for (int i = 1; i < 26; ++i)
                QCOMPARE(F::slotX(i, price.left() + 1, axisWidth, 26), axis->xOfMinute(9 * 60 + 30 * i));
        }
    }

    // The drawn grid of a full day: a vertical grid line on the column of
    // every half hour's minute (of every hour's where half hours stand
    // closer than 7 pixels), and none on the columns beside it.
    void gridOnTheMinutes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("gridStep");
        QTest::newRow("200 px") << 200 << 2;
        QTest::newRow("256 px") << 256 << 1;
        QTest::newRow("480 px") << 480 << 1;
        QTest::newRow("1600 px") << 1600 << 1;
    }
    void gridOnTheMinutes()
    {
        QFETCH(int, width);
        QFETCH(int, gridStep);
        TEVCLIENT_GraphWidget* chart = intradayChart(fullDay(-1, 1.0), width);
        const QImage image = chart->grab().toImage();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const QRgb grid = TEVCLIENT_DataManager::instance()->getColor(TEVCLIENT_ColorTable::Grid).rgb();
        const auto gridRows = [&](int x) {
            int rows = 0;
            for (int y = price.top() + 1; y < price.bottom(); ++y)
                rows += image.pixel(x, y) == grid;
            return rows;
        };
        QCOMPARE(chart->fenshiHelper()->slotCount(), 26);
        QCOMPARE(chart->fenshiHelper()->gridStep(), gridStep);
        for (int i = 1; i < 26; ++i) {
            const int x = chart->fenshiHelper()->xOfMinute(9 * 60 + 30 * i);
            if (i % gridStep == 0) {
                QVERIFY2(gridRows(x) > price.height() / 3, qPrintable(QStringLiteral("no grid line at %1").arg(x)));
                QVERIFY2(gridRows(x - 1) < price.height() / 8 && gridRows(x + 1) < price.height() / 8,
                         qPrintable(QStringLiteral("grid line beside %1").arg(x)));
            } else {
                QVERIFY2(gridRows(x) < price.height() / 8, qPrintable(QStringLiteral("grid line at %1").arg(x)));
            }
        }
    }

    // Every column of every width 200..1920 px in 1-px steps: the cross-hair
    // reads a minute drawn there (the one on the column where a minute lies
    // on it, else the nearest one, the earlier on a tie), within the trading
    // day and never earlier than the column before; the price pane's frame
    // columns read the day's first and last minute. Over a full day of
    // points, the point whose values the information line and the panels
    // show at a column is that minute's, in the price and the volume pane
    // alike (at every width below 260 px, from 400 to 520 px, at 1920 px and
    // at every 16th width between).
    void everyColumnReadsItsMinute()
    {
        TEVCLIENT_GraphWidget* chart = intradayChart(fullDay(-1, 1.0), 200);
        chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
        const TEVCLIENT_FenshiHelper* axis = chart->fenshiHelper();
        QString text;
        for (int width = 200; width <= 1920; ++width) {
            chart->resize(width, 260);
            chart->updateBuffer();
            const QVector<QSharedPointer<tAtom>>& points = chart->visibleAtoms();
            QCOMPARE(points.size(), 781);
            const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
            const QRect volume = chart->getRect(TEVCLIENT_GraphWidget::VolumePane, false);
            QVERIFY(volume.height() > 10);
            const bool withPoints = width < 260 || (width >= 400 && width <= 520) || width % 16 == 0 || width == 1920;
            const auto xOf = [axis](int minute) { return axis->xOfMinute(9 * 60 + minute); };
            int previous = 0;
            for (int x = price.left(); x <= price.right(); ++x) {
                axis->timeTextAt(x, text);
                const int minute = text.leftRef(2).toInt() * 60 + text.midRef(3, 2).toInt() - 9 * 60;
                const int column = qBound(price.left() + 1, x, price.right() - 1);
                const int distance = qAbs(xOf(minute) - column);
                const bool nearest = (minute == 0 || qAbs(xOf(minute - 1) - column) > distance)
                                     && (minute == 780 || qAbs(xOf(minute + 1) - column) >= distance);
                if (text.size() != 5 || minute < previous || minute > 780 || !nearest)
                    QFAIL(qPrintable(QStringLiteral("width %1, column %2 reads %3 (drawn at %4), the column before %5")
                                         .arg(width).arg(x).arg(text).arg(xOf(minute)).arg(previous)));
                previous = minute;
                if (withPoints) {
                    const tAtom* inPrice = chart->atomForValues(QPoint(x, price.center().y())).data();
                    const tAtom* inVolume = chart->atomForValues(QPoint(x, volume.center().y())).data();
                    if (inPrice != points.at(minute).data() || inVolume != points.at(minute).data())
                        QFAIL(qPrintable(QStringLiteral("width %1, column %2: not the point of %3").arg(width).arg(x).arg(text)));
                }
            }
            QCOMPARE(axis->minuteAt(price.left()), 0);
            QCOMPARE(axis->minuteAt(price.right()), 780);
        }
    }

    // Every column of intraday charts from 200 to 1920 px wide, over a day
    // whose line starts a minute after the open (on the open minute's
    // column where the chart is narrow), breaks for 40 minutes and ends
    // early: the cross-hair's minute and the values shown name one point.
    // Where points are drawn on the column, it is one of them; elsewhere the
    // newest point at or before the minute read, and before the first point
    // the newest point, as everywhere off the line.
    void everyColumnOneReading()
    {
        QList<QSharedPointer<tAtom>> day;
        const QList<QSharedPointer<tAtom>> full = fullDay(-1, 1.0);
        for (int minute = 1; minute <= 500; ++minute) {
            if (minute < 200 || minute >= 240)
                day << full.at(minute);
        }
        TEVCLIENT_GraphWidget* chart = intradayChart(day, 200);
        const TEVCLIENT_FenshiHelper* axis = chart->fenshiHelper();
        const auto minuteOf = [](const tAtom& point) { return int(point.time.localSecs() / 60 % 1440) - 9 * 60; };
        // The newest point at or before each minute of the day; -1 for none.
        QVector<int> newestBy(781, -1);
        for (int i = 0, minute = 0; minute <= 780; ++minute) {
            while (i < day.size() && minuteOf(*day.at(i)) <= minute)
                ++i;
            newestBy[minute] = i - 1;
        }
        QString text;
        for (int width = 200; width <= 1920; width += 7) {
            chart->resize(width, 260);
            chart->updateBuffer();
            const QVector<QSharedPointer<tAtom>>& points = chart->visibleAtoms();
            QCOMPARE(points.size(), day.size());
            const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
            QHash<int, QVector<int>> drawnAt;  // the points drawn on each column
            for (int i = 0; i < points.size(); ++i)
                drawnAt[axis->xOfPoint(*points.at(i))] << i;
            for (int x = price.left(); x <= price.right(); ++x) {
                axis->timeTextAt(x, text);
                const int minute = text.leftRef(2).toInt() * 60 + text.midRef(3, 2).toInt() - 9 * 60;
                const tAtom* shown = chart->atomForValues(QPoint(x, price.center().y())).data();
                const tAtom* named = nullptr;
                const QVector<int> drawn = drawnAt.value(x);
                for (const int i : drawn) {
                    if (minuteOf(*points.at(i)) == minute)
                        named = points.at(i).data();
                }
                if (drawn.isEmpty()) {
                    const int newest = minute >= 0 && minute <= 780 ? newestBy.at(minute) : -1;
                    named = points.at(newest >= 0 ? newest : points.size() - 1).data();
                }
                if (!named || shown != named)
                    QFAIL(qPrintable(QStringLiteral("width %1, column %2 reads %3, the values show %4")
                                         .arg(width).arg(x).arg(text)
                                         .arg(shown ? QString::number(minuteOf(*shown)) : QStringLiteral("none"))));
            }
        }
    }

    // The pointer over the last column of the price pane, where 22:00 is
    // drawn, at the widths where the slots, the grid and the labels change:
    // the cross-hair stands there with its time box, and the information
    // line shows the 22:00 point.
    void crossHairOnTheLastColumn_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("200 px") << 200;
        QTest::newRow("256 px") << 256;
        QTest::newRow("480 px") << 480;
        QTest::newRow("1600 px") << 1600;
    }
    void crossHairOnTheLastColumn()
    {
        QFETCH(int, width);
        TEVCLIENT_GraphWidget* chart = intradayChart(fullDay(-1, 1.0), width);
        (void)chart->grab();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const QPoint last(price.right() - 1, price.center().y());
        ChartFixture::placeCursor(chart, last);
        QMouseEvent move(QEvent::MouseMove, last, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        const QImage image = chart->grab().toImage();
        QString text;
        chart->fenshiHelper()->timeTextAt(last.x(), text);
        QCOMPARE(text, QStringLiteral("22:00"));
        QCOMPARE(chart->hoveredAtom(), chart->visibleAtoms().last());
        QCOMPARE(chart->fenshiHelper()->xOfPoint(*chart->hoveredAtom()), last.x());
        // The cross-hair's line on that column, and its time box below the pane.
        const QRgb ink = TEVCLIENT_DataManager::instance()->getColor(TEVCLIENT_ColorTable::Text).rgb();
        int lineRows = 0;
        for (int y = price.top(); y <= price.bottom(); ++y)
            lineRows += image.pixel(last.x(), y) == ink;
        QVERIFY(lineRows > price.height() / 2);
        // The box's top row, above its text.
        QCOMPARE(image.pixel(last.x() - 5, chart->getBottomRect().bottom() + 2), ink);
    }

    // A full day whose extreme lies on the opening minute, the closing
    // minute, their neighbours or the middle, at widths a pixel apart: the
    // price line reaches the high's row at its top and the low's at its
    // bottom, where the labels mark them. A flat day draws its line on its price's row.
    void lineReachesTheExtremes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("extreme");
        QTest::newRow("high on 09:00") << 0 << 112.0;
        QTest::newRow("high on 09:01") << 1 << 112.0;
        QTest::newRow("high at 15:30") << 390 << 112.0;
        QTest::newRow("high on 21:59") << 779 << 112.0;
        QTest::newRow("high on 22:00") << 780 << 112.0;
        QTest::newRow("low on 09:00") << 0 << 90.0;
        QTest::newRow("low on 22:00") << 780 << 90.0;
        QTest::newRow("flat") << -1 << 0.0;
    }
    void lineReachesTheExtremes()
    {
        QFETCH(int, index);
        QFETCH(double, extreme);
        const QRgb line = QColor(Qt::lightGray).rgb();
        for (int width = 476; width <= 484; ++width) {
            TEVCLIENT_GraphWidget* chart = intradayChart(fullDay(index, extreme), width);
            // The picture under the overlay, whose current-price line would
            // cover the closing minute's price.
            (void)chart->grab();
            const QImage image = *chart->offscreenImage();
            const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
            int top = -1;
            int bottom = -1;
            for (int y = price.top(); y <= price.bottom(); ++y) {
                for (int x = price.left(); x <= price.right(); ++x) {
                    if (image.pixel(x, y) == line) {
                        if (top < 0)
                            top = y;
                        bottom = y;
                    }
                }
            }
            if (index < 0) {
                // A flat day is scaled around its one price: the line is
                // drawn along that price's row.
                int yFlat = 0;
                QVERIFY(chart->priceUnitsPerPixel() > 0.0);
                QVERIFY(chart->getYPosFromValue(100.0, yFlat));
                QCOMPARE(top, yFlat);
                QCOMPARE(bottom, yFlat);
                m_charts.tearDown();
                continue;
            }
            const QVector<QSharedPointer<tAtom>>& points = chart->visibleAtoms();
            QCOMPARE(points.size(), 781);
            const tAtom& high = *points.at(chart->highestIndex());
            const tAtom& low = *points.at(chart->lowestIndex());
            QCOMPARE(extreme > 100.0 ? chart->highestIndex() : chart->lowestIndex(), index);
            int yHigh = 0;
            int yLow = 0;
            QVERIFY(chart->getYPosFromValue(high.maxPrice, yHigh));
            QVERIFY(chart->getYPosFromValue(low.minPrice, yLow));
            // The extreme's own pixel, where its label's leader line starts.
            const tAtom& marked = extreme > 100.0 ? high : low;
            const int xMarked = chart->fenshiHelper()->xOfPoint(marked);
            const int yMarked = extreme > 100.0 ? yHigh : yLow;
            const QRgb gray = QColor(Qt::gray).rgb();
            if (image.pixel(xMarked, yMarked) == gray) {
                top = qMin(top, yMarked);
                bottom = qMax(bottom, yMarked);
            }
            QVERIFY2(top == yHigh && bottom == yLow,
                     qPrintable(QStringLiteral("width %1: line over rows %2..%3, high at %4, low at %5")
                                    .arg(width).arg(top).arg(bottom).arg(yHigh).arg(yLow)));
            // The label's leader line leaves the extreme's point.
            const int side = xMarked < (price.right() - price.left() + 1) / 2 ? 1 : -1;
            QVERIFY2(image.pixel(xMarked + 10 * side, yMarked) == gray
                         || image.pixel(xMarked + 10 * side, yMarked + 1) == gray,
                     qPrintable(QStringLiteral("width %1: no label line at %2").arg(width).arg(xMarked)));
            m_charts.tearDown();
        }
    }

    // The information line with six-digit prices at 420 px ends before the
    // status text.
    void infoLineClearOfTheStatus()
    {
        TEVCLIENT_GraphWidget* chart = intradayChart(risingDay(120, 254800.0, 0.4), 420);
        TEVCLIENT_DataManager::instance()->product(QStringLiteral("AG"))->text = QStringLiteral("铜5吨");
        const QImage image = chart->grab().toImage();
        const QRect price = chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const QPair<int, int> info = ChartFixture::infoLineAndStatus(
            image, price, TEVCLIENT_DataManager::instance()->getColor(TEVCLIENT_ColorTable::Text).rgb());
        QVERIFY(info.first >= 0);
        QVERIFY(info.second < image.width());
        QVERIFY2(info.first < info.second,
                 qPrintable(QStringLiteral("information line ends at %1, status starts at %2")
                                .arg(info.first).arg(info.second)));
    }

    void cleanup() { m_charts.tearDown(); }

private:
    // `count` points a minute apart from 09:00, rising by `step` from `first`.
    static QList<QSharedPointer<tAtom>> risingDay(int count, double first, double step)
    {
        QList<QSharedPointer<tAtom>> points;
        for (int i = 0; i < count; ++i) {
            auto point = QSharedPointer<tAtom>::create();
            point->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)).addSecs(60 * i));
            point->curPrice = first + step * i;
            point->avgPrice = first + step * i / 2;
            point->maxPrice = point->curPrice + step / 2;
            point->minPrice = point->curPrice - step / 2;
            point->volume = 100 * (i + 1);
            points << point;
        }
        return points;
    }

    // A point a minute from 09:00 to 22:00 on a small wave between 100 and
    // 101, high, low and price alike; the point `index` at `extreme` (none
    // for -1), or every point at 100 for an extreme of 0.
    static QList<QSharedPointer<tAtom>> fullDay(int index, double extreme)
    {
        QList<QSharedPointer<tAtom>> points;
        for (int i = 0; i <= 780; ++i) {
            auto point = QSharedPointer<tAtom>::create();
            point->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)).addSecs(60 * i));
            double price = 100.5 + 0.5 * std::sin(i / 40.0);
            if (extreme == 0.0)
                price = 100.0;
            else if (i == index)
                price = extreme;
            point->curPrice = point->maxPrice = point->minPrice = price;
            point->avgPrice = 100.5;
            point->volume = 100 * (i + 1);
            points << point;
        }
        return points;
    }

    // An intraday chart `width` x 260 in a data folder of its own, showing the points.
    TEVCLIENT_GraphWidget* intradayChart(QList<QSharedPointer<tAtom>> points, int width)
    {
        if (!m_charts.setUp(0))
            return nullptr;
        TEVCLIENT_GraphWidget* chart = m_charts.manager()->showWidget(QStringLiteral("AG"), ChartPeriod::S1);
        chart->resize(width, 260);
        chart->show();
        if (!QTest::qWaitForWindowExposed(chart))
            qWarning("chart not exposed");
        m_charts.manager()->product(QStringLiteral("AG"))->caches[ChartPeriod::S1].dataResponse(points);
        chart->needUpdate(true);
        ChartFixture::placeCursor(chart, QPoint(-50, -50));  // no cross-hair
        return chart;
    }

    QTemporaryDir m_home;
    ChartTestHome m_charts;
};

QTEST_MAIN(TestFenshi)
#include "tst_fenshi.moc"
