// Cost of one live price in the charting library: slot_NewData for a
// commodity with an open chart and for one whose chart is closed, with
// 10 000 history candles given to every period, against a bare QMap insert.
// Also counts the swap files that closed caches write as they overflow.
#include "BenchChartApp.h"
#include "BenchZones.h"
#include "CandleSwapFile.h"
#include "TEVCLIENT_DataManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
const int kCandles = 10000;
const int kQuotes = 200000;

// Fills all periods in turn with candles in ascending time order. The newest lies one spacing
// before `newest`, so quotes that start at `newest` come after the whole history.
void giveHistory(TEVCLIENT_DataManager* manager, const QString& code, const LocalInstant& newest)
{
    for (int type = 0; type < ChartPeriod::Count; ++type) {
        // A new reply and new atoms for each period, so no two periods share a candle through the
        // shared pointers.
        auto reply = QSharedPointer<tResponseData>::create();
        reply->code = code;
        reply->timeType = type;
        for (int i = 0; i < kCandles; ++i) {
            auto atom = QSharedPointer<tAtom>::create();
            // Spacing is one minute for S1 and type + 1 minutes for the others. With type + 1 = 3,
            // the first candle is 30 000 minutes before `newest` and the last 3 minutes before.
            atom->time = newest.addSecs(-60LL * (kCandles - i) * (type == ChartPeriod::S1 ? 1 : type + 1));
            atom->firstPrice = atom->lastPrice = 100.0;
            atom->minPrice = 99.0;
            atom->maxPrice = 101.0;
            reply->atoms << atom;
        }
        QMetaObject::invokeMethod(manager, "slot_ResponseData", Q_ARG(QSharedPointer<tResponseData>, reply));
    }
}

// One quote a second (step 1), or all inside one minute (step 0).
QVector<QSharedPointer<tNewData>> quotes(const QString& code, const LocalInstant& start, int step = 1)
{
    QVector<QSharedPointer<tNewData>> out;
    out.reserve(kQuotes);
    for (int i = 0; i < kQuotes; ++i) {
        auto data = QSharedPointer<tNewData>::create();
        data->code = code;
        // With step 0 the seconds run 0 to 49 and start over, so the quotes stay in one minute
        // only if `start` is at most 10 seconds into it. With step 1 they span 200 000 seconds,
        // about 55.6 hours.
        data->time = start.addSecs(step ? i : i % 50);
        // Scatters prices over 100.00 to 101.99: i = 1 gives 7919 % 200 = 119, so 101.19. The int
        // product peaks near 1.58 billion; more than 271 182 quotes would overflow it.
        data->price = 100.0 + (i * 7919 % 200) / 100.0;
        data->volume = i;
        data->average = 100.0;
        out << data;
    }
    return out;
}

int g_swapFiles = 0;  // swap files written by the last nsPerQuote

// Times only the slot calls, as the quotes are built beforehand. `data` must not be empty, since
// its size is the divisor, and each call overwrites g_swapFiles.
double nsPerQuote(TEVCLIENT_DataManager* manager, const QVector<QSharedPointer<tNewData>>& data)
{
    const int before = CandleSwapFile::peekNextNumber();
    QElapsedTimer timer;
    timer.start();
    for (const auto& quote : data)
        manager->slot_NewData(quote);
    const double ns = double(timer.nsecsElapsed()) / data.size();
    g_swapFiles = CandleSwapFile::peekNextNumber() - before;
    return ns;
}
}

int main(int argc, char** argv)
{
    BenchChartApp app(argc, argv, QStringLiteral("bench"));

    forEachZoneSetting([](const char* zone) {
        TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::initGlobalDM(7);
        manager->setServerAddr(QStringLiteral("127.0.0.1"), 1);
        const LocalInstant start = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));

        // AG keeps its chart open throughout, while CU gets its history with the chart open and
        // loses the chart before any quote arrives.
        TEVCLIENT_GraphWidget* open = manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        giveHistory(manager, QStringLiteral("AG"), start);
        manager->showWidget(QStringLiteral("CU"), ChartPeriod::M1);
        giveHistory(manager, QStringLiteral("CU"), start);
        manager->closeWidget(manager->product(QStringLiteral("CU"))->chart);

        const double withChart = nsPerQuote(manager, quotes(QStringLiteral("AG"), start));
        // Copied at once, because the next nsPerQuote call replaces the count.
        const int withChartSwaps = g_swapFiles;
        const double closedChart = nsPerQuote(manager, quotes(QStringLiteral("CU"), start));
        const int closedChartSwaps = g_swapFiles;
        const double withChartSameMinute =
            nsPerQuote(manager, quotes(QStringLiteral("AG"), start.addSecs(400LL * 86400), 0));
        // ZN has had neither a chart nor history from this function.
        const double noEntry = nsPerQuote(manager, quotes(QStringLiteral("ZN"), start));

        // Baseline: best of three runs of a bare QMap insert of the same quotes.
        const auto bareData = quotes(QStringLiteral("AG"), start);
        // Larger than any real timing, so the first round always replaces it.
        double mapInsert = 1e300;
        for (int round = 0; round < 3; ++round) {
            QMap<QString, QSharedPointer<tNewData>> bare;
            QElapsedTimer timer;
            timer.start();
            // All quotes carry the same code, so the map holds one entry and later inserts replace
            // its value.
            for (const auto& quote : bareData)
                bare.insert(quote->code, quote);
            mapInsert = qMin(mapInsert, double(timer.nsecsElapsed()) / bareData.size());
        }

        std::printf("slot_NewData [%s], %d quotes, %d history candles per period\n", zone, kQuotes, kCandles);
        std::printf("  open chart:    %8.0f ns/quote  (%.1fx QMap insert), %d swap files\n", withChart,
                    withChart / mapInsert, withChartSwaps);
        std::printf("  open chart, all in one minute: %8.0f ns/quote  (%.1fx QMap insert)\n", withChartSameMinute,
                    withChartSameMinute / mapInsert);
        std::printf("  closed chart:  %8.0f ns/quote  (%.1fx QMap insert), %d swap files\n", closedChart,
                    closedChart / mapInsert, closedChartSwaps);
        std::printf("  no entry:      %8.0f ns/quote  (%.1fx QMap insert)\n", noEntry, noEntry / mapInsert);
        std::printf("  bare QMap insert: %.1f ns\n", mapInsert);
        delete open;
        TEVCLIENT_DataManager::deleteGlobalDM();
    });
    return 0;
}
