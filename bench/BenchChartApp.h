#pragma once

// The offscreen application the chart benchmarks run in: the client's
// start-up look, a throwaway data folder, the configuration name the charts'
// files go under, and no debug output between the figures; a chart opened
// at a candle size; and the timing of a repeated run.
#include "ChartSettingsFile.h"
#include "ClientLook.h"
#include "ConfigFolder.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

class BenchChartApp
{
public:
    BenchChartApp(int& argc, char** argv, const QString& configName)
        : m_home(prepare()), m_app(argc, argv)
    {
        m_app.setProperty("CONF_STR", configName);
        ClientLook::apply(m_app);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }

private:
    // Runs before the application exists, so the platform and data folder hold from the start.
    static QTemporaryDir* prepare()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* home = new QTemporaryDir;
        qputenv("XDG_DATA_HOME", home->path().toUtf8());
        return home;
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QApplication m_app;
};

// The M1 chart of `code`, shown at `size` with the default settings and the
// candle size `sizeIndex` (-1: the default one), which its settings file
// holds before the chart reads it.
inline TEVCLIENT_GraphWidget* showBenchChart(TEVCLIENT_DataManager* manager, const QString& code, const QSize& size,
                                             int sizeIndex = -1)
{
    TEVCLIENT_ChartSettings settings;
    settings.applyDefaults();
    if (sizeIndex >= 0)
        settings.setSizeIndex(sizeIndex);
    ConfigFolder::writeWhole(ChartSettingsFile::path(code), ChartSettingsFile::encode(settings, {}));
    TEVCLIENT_GraphWidget* chart = manager->showWidget(code, ChartPeriod::M1);
    chart->resize(size);
    chart->show();
    return chart;
}

// Microseconds per run of `f`, after one warm-up run.
template <typename F>
double perRunUs(int runs, F f)
{
    f();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        f();
    return double(timer.nsecsElapsed()) / 1000.0 / runs;
}

// Runs the event loop for `ms` milliseconds.
inline void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Calls `quote` `perSecond` times a second on a precise timer while the event
// loop runs for `seconds`; returns the seconds it ran.
template <typename F>
double runFeed(int perSecond, int seconds, F quote)
{
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feed, &QTimer::timeout, quote);
    feed.start(1000 / perSecond);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    feed.stop();
    return clock.elapsed() / 1000.0;
}
