// Cost of painting a chart at 1920x1080: rebuilding the off-screen image
// (updateBuffer) for 200, 1000 and 2000 cached M1 candles at the smallest
// size, beside a bare QPainter loop drawing the same candles with the same
// pens and fills into an image of the same size; and the overlay repaint
// (cached image plus cross-hair) beside a bare blit of the image.
#include "BenchChartApp.h"
#include "BenchZones.h"
#include "ChartSettingsFile.h"
#include "ConfigFolder.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {
const QString kCode = QStringLiteral("AG");
const QSize kSize(1920, 1080);

QList<QSharedPointer<tAtom>> candles(int count)
{
    QList<QSharedPointer<tAtom>> atoms;
    const LocalInstant start = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    int volume = 0;
    for (int i = 0; i < count; ++i) {
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = start.addSecs(60LL * i);
        const double base = 100 + 8 * std::sin(i / 40.0);
        const int kind = i % 3;
        atom->firstPrice = kind == 0 ? base - 1 : kind == 1 ? base + 1 : base;
        atom->lastPrice = kind == 0 ? base + 1 : kind == 1 ? base - 1 : base;
        atom->maxPrice = base + 1.5;
        atom->minPrice = base - 1.5;
        volume += 20 + (i * 53) % 90;
        atom->volume = volume;
        atoms << atom;
    }
    return atoms;
}

// The same candles drawn by hand: one pen and fill per direction, no antialiasing.
void bareLoop(QImage& image, const TEVCLIENT_GraphWidget& chart, const QColor& background)
{
    const QVector<QSharedPointer<tAtom>>& visible = chart.visibleAtoms();
    const double top = chart.priceTopValue();
    const double unit = chart.priceUnitsPerPixel();
    const int space = chart.getSpace();
    const int half = chart.getHalfWidth();
    const QColor rising(0xffff5050), falling(0xff50ffff);
    const QPen risingPen(rising, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen fallingPen(falling, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen flatPen(QColor(Qt::gray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    image.fill(background);
    QPainter painter(&image);
    int x = chart.firstCandleX();
    for (const QSharedPointer<tAtom>& atom : visible) {
        const int yHigh = int(std::floor((top - atom->maxPrice) / unit));
        const int yLow = int(std::floor((top - atom->minPrice) / unit));
        const int yOpen = int(std::floor((top - atom->firstPrice) / unit));
        const int yClose = int(std::floor((top - atom->lastPrice) / unit));
        const double d = atom->firstPrice - atom->lastPrice;
        if (d < 0) {
            painter.setPen(risingPen);
            painter.fillRect(QRect(QPoint(x - half, yClose), QPoint(x + half, yOpen)), rising);
        } else if (d > 0) {
            painter.setPen(fallingPen);
            painter.fillRect(QRect(QPoint(x - half, yOpen), QPoint(x + half, yClose)), falling);
        } else {
            painter.setPen(flatPen);
            painter.drawLine(x - half, yOpen, x + half, yOpen);
        }
        painter.drawLine(x, yHigh, x, yLow);
        x += space;
    }
}
}

int main(int argc, char** argv)
{
    BenchChartApp app(argc, argv, QStringLiteral("kelmar"));

    forEachZoneSetting([](const char* zone) {
        std::printf("%s\n", zone);
        for (int count : {200, 1000, 2000}) {
            TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(0);
            TEVCLIENT_ChartSettings settings;
            settings.applyDefaults();
            settings.setSizeIndex(0);
            ConfigFolder::writeWhole(ChartSettingsFile::path(kCode), ChartSettingsFile::encode(settings, {}));
            TEVCLIENT_GraphWidget* chart = manager->showWidget(kCode, ChartPeriod::M1);
            chart->resize(kSize);
            chart->show();
            chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
            QApplication::processEvents();
            QList<QSharedPointer<tAtom>> atoms = candles(count);
            manager->product(kCode)->caches[ChartPeriod::M1].dataResponse(atoms);
            chart->updateBuffer();
            const int visible = chart->visibleAtoms().size();
            const int runs = 200;
            const double rebuild = perRunUs(runs, [&] { chart->updateBuffer(); });
            QImage bare(kSize, QImage::Format_RGB32);
            const double loop = perRunUs(runs, [&] { bareLoop(bare, *chart, Qt::black); });
            std::printf("  %4d candles (%4d visible): updateBuffer %8.1f us, bare loop %8.1f us, ratio %.2f\n",
                        count, visible, rebuild, loop, rebuild / loop);
            // Where the rest goes: the dashed grid, then the volume pane.
            chart->showGrid(false);
            const double noGrid = perRunUs(runs, [&] { chart->updateBuffer(); });
            chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, false);
            const double priceOnly = perRunUs(runs, [&] { chart->updateBuffer(); });
            chart->splitter()->setItemVisible(TEVCLIENT_GraphWidget::VolumePane, true);
            chart->showGrid(true);
            std::printf("        grid hidden %8.1f us (ratio %.2f), and no volume pane %8.1f us (ratio %.2f)\n",
                        noGrid, noGrid / loop, priceOnly, priceOnly / loop);

            if (count == 1000) {
                // Overlay: the cached image with the cross-hair, info and status lines.
                QCursor::setPos(chart->mapToGlobal(QPoint(900, 400)));
                QImage target(kSize, QImage::Format_RGB32);
                const double overlay = perRunUs(runs, [&] { chart->render(&target); });
                const QImage cached = *chart->offscreenImage();
                const double blit = perRunUs(runs, [&] {
                    QPainter painter(&target);
                    painter.drawImage(0, 0, cached);
                });
                std::printf("  overlay repaint %8.1f us, bare blit %8.1f us, ratio %.2f\n", overlay, blit,
                            overlay / blit);
            }
            delete chart;
            TEVCLIENT_DataManager::deleteGlobalDM();
        }
    });
    return 0;
}
