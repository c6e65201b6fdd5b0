// Cost of the indicators in a chart rebuild at 1920x1080: rebuilding the
// off-screen image (updateBuffer: window, indicator calculations, drawing)
// over 2 000 cached M1 candles, of which the chart takes up to 270 before
// the visible ones as warm-up, with no indicator shown, beside the same
// rebuild with each indicator alone and with all of them: every price-pane
// indicator plus the costliest sub-chart one (only one sub-chart indicator
// shows at a time). At the default candle size and at the smallest.
#include "BenchCandles.h"
#include "BenchChartApp.h"
#include "BenchZones.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>

namespace {
const QString kCode = QStringLiteral("AG");
const QSize kSize(1920, 1080);
const int kCandles = 2000;

bool isSubChart(const QString& name)
{
    return name.endsWith(QStringLiteral("(副图)"));
}
}

int main(int argc, char** argv)
{
    BenchChartApp app(argc, argv, QStringLiteral("kelmar"));

    forEachZoneSetting([](const char* zone) {
        std::printf("%s\n", zone);
        // The default candle size (the chart takes 270 warm-up candles before
        // the visible ones), then the smallest (nearly all candles visible).
        for (const bool smallest : {false, true}) {
            TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(7);
            TEVCLIENT_GraphWidget* chart = showBenchChart(manager, kCode, kSize, smallest ? 0 : -1);
            QApplication::processEvents();
            QList<QSharedPointer<tAtom>> atoms = waveCandles(kCandles);
            manager->product(kCode)->caches[ChartPeriod::M1].dataResponse(atoms);
            QStringList names;
            chart->getIndicantNames(names);
            auto showOnly = [&](const QStringList& shown) {
                for (const QString& name : names)
                    chart->setIndicantVisible(name, false);
                for (const QString& name : shown)
                    chart->setIndicantVisible(name, true);
                chart->updateBuffer();
            };
            const int runs = 50;
            auto rebuild = [&] { return perRunUs(runs, [&] { chart->updateBuffer(); }); };
            auto shortName = [](const QString& name) { return qPrintable(name.section(' ', 0, 0)); };

            showOnly({});
            const double none = rebuild();
            std::printf("  size index %d: %d cached, %d warm-up, %d visible candles\n", chart->sizeIndex(), kCandles,
                        chart->warmUpAtoms().size(), chart->visibleAtoms().size());
            std::printf("    no indicator                 %8.1f us\n", none);
            QStringList mainPane;
            for (const QString& name : names) {
                showOnly({name});
                const double one = rebuild();
                std::printf("    %-28s %8.1f us  ratio %.2f\n", shortName(name), one, one / none);
                if (!isSubChart(name))
                    mainPane << name;
            }
            showOnly(mainPane);
            const double main = rebuild();
            std::printf("    all price-pane indicators    %8.1f us  ratio %.2f\n", main, main / none);
            double worst = 0;
            QString worstName;
            for (const QString& name : names) {
                if (!isSubChart(name))
                    continue;
                showOnly(mainPane + QStringList{name});
                const double all = rebuild();
                if (all > worst) {
                    worst = all;
                    worstName = name;
                }
            }
            std::printf("    all indicators (sub-chart %s) %8.1f us vs none %8.1f us: ratio %.2f\n",
                        shortName(worstName), worst, none, worst / none);
            delete chart;
            TEVCLIENT_DataManager::deleteGlobalDM();
        }
    });
    return 0;
}
