#pragma once

// What tests of the chart library share: a data folder of the test's own
// with the library's data manager (the charts it made are deleted with it),
// candles on a wave for pictures, and indicators looked up in a chart's
// registry. Header-only, as only programs that link the chart library and the
// client's look use it:
//
//     void init() { QVERIFY(m_home.setUp()); }
//     void cleanup() { m_home.tearDown(); }
#include "ClientLook.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_IndicantList.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QDateTime>
#include <QEnterEvent>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QRegion>
#include <QSharedPointer>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <memory>

class ChartTestHome
{
public:
    // The client's start-up look (font), the configuration name the
    // library's files live under, and the library's per-candle debug lines
    // silenced; once per test program.
    static void configureApplication()
    {
        ClientLook::apply(*qApp);
        qApp->setProperty("CONF_STR", QStringLiteral("kelmar"));
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }

    // A fresh, empty data folder (XDG_DATA_HOME), then the data manager
    // with the given flag word.
    bool setUp(int flags = 7)
    {
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid())
            return false;
        qputenv("XDG_DATA_HOME", m_folder->path().toUtf8());
        m_manager = TEVCLIENT_DataManager::initGlobalDM(flags);
        return m_manager != nullptr;
    }

    // Deletes the charts the data manager made, then the data manager.
    void tearDown()
    {
        if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance()) {
            for (const auto& entry : manager->products())
                delete entry->chart;
        }
        TEVCLIENT_DataManager::deleteGlobalDM();
        m_manager = nullptr;
    }

    TEVCLIENT_DataManager* manager() const { return m_manager; }
    QString path() const { return m_folder ? m_folder->path() : QString(); }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    TEVCLIENT_DataManager* m_manager = nullptr;
};

namespace ChartFixture {

// Puts the pointer at `point` of the chart as a user moving the mouse there
// would tell it: the chart learns the pointer's place from its events alone,
// so an enter carries the place on the chart, and a leave tells it off the
// chart. The window system's cursor is left alone: on the offscreen
// platform, moving it sends the window events of its own later.
inline void placeCursor(QWidget* chart, const QPoint& point)
{
    const bool inside = chart->rect().contains(point);
    if (inside) {
        QEnterEvent enter(point, chart->mapTo(chart->window(), point), chart->mapToGlobal(point));
        QApplication::sendEvent(chart, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(chart, &leave);
    }
    chart->setAttribute(Qt::WA_UnderMouse, inside);
}

// `count` candles `stepSeconds` apart from `first`: rising, falling and
// unchanged ones in turn on a slow wave with a slight rise, so the highest
// high of the first ninety lies left of their middle and the lowest low right
// of it; the day's volume grows by a varying amount each candle.
inline QList<QSharedPointer<tAtom>> waveCandles(int count, const QDateTime& first, int stepSeconds)
{
    QList<QSharedPointer<tAtom>> atoms;
    int volume = 0;
    for (int i = 0; i < count; ++i) {
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = LocalInstant::fromDateTime(first.addSecs(qint64(stepSeconds) * i));
        const double base = 100 + 6 * std::sin(i / 12.0) + i * 0.02;
        switch (i % 3) {
        case 0:  // rising
            atom->firstPrice = base - 1;
            atom->lastPrice = base + 1;
            break;
        case 1:  // falling
            atom->firstPrice = base + 1;
            atom->lastPrice = base - 1;
            break;
        default:  // unchanged
            atom->firstPrice = atom->lastPrice = base;
            break;
        }
        atom->maxPrice = qMax(atom->firstPrice, atom->lastPrice) + 0.5;
        atom->minPrice = qMin(atom->firstPrice, atom->lastPrice) - 0.5;
        volume += 20 + (i * 53) % 90;
        atom->volume = volume;
        atoms << atom;
    }
    return atoms;
}

// `count` candles `stepSeconds` apart from `first` that follow a slow wave
// with a quick wiggle on it, each opening at the previous close, so the
// candle bodies rise and fall with the trend as indicators expect.
inline QList<QSharedPointer<tAtom>> trendCandles(int count, const QDateTime& first, int stepSeconds)
{
    QList<QSharedPointer<tAtom>> atoms;
    double previous = 100.0;
    int volume = 0;
    for (int i = 0; i < count; ++i) {
        auto atom = QSharedPointer<tAtom>::create();
        atom->time = LocalInstant::fromDateTime(first.addSecs(qint64(stepSeconds) * i));
        atom->firstPrice = previous;
        atom->lastPrice = previous = 100 + 6 * std::sin(i / 12.0) + 0.8 * std::sin(i * 1.7);
        atom->maxPrice = qMax(atom->firstPrice, atom->lastPrice) + 0.4;
        atom->minPrice = qMin(atom->firstPrice, atom->lastPrice) - 0.3;
        volume += 20 + (i * 53) % 90;
        atom->volume = volume;
        atoms << atom;
    }
    return atoms;
}

// On the row above the price pane: the last column of the information line
// (ink of `textColour`) and the first of the red status text, -1 and the
// image width when either is missing.
inline QPair<int, int> infoLineAndStatus(const QImage& image, const QRect& price, QRgb textColour)
{
    int infoRight = -1;
    int statusLeft = image.width();
    const QRgb red = QColor(Qt::red).rgb();
    for (int y = 0; y <= price.top() - 6; ++y) {
        for (int x = qMax(0, price.left()); x <= qMin(image.width() - 1, price.right()); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == textColour)
                infoRight = qMax(infoRight, x);
            else if (pixel == red)
                statusLeft = qMin(statusLeft, x);
        }
    }
    return {infoRight, statusLeft};
}

// Holds back every event that tells a widget or a window of the pointer,
// installed on it: as a popup's grab does, or as if the pointer's moves
// were never told.
class PointerEventsHeld : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

// Counts a widget's paints and keeps the region of the last one.
class PaintRegions : public QObject
{
public:
    explicit PaintRegions(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    int count = 0;
    QRegion lastRegion;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            ++count;
            lastRegion = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

private:
    QWidget* m_widget;
};

// A live quote into a candle cache, as the data manager passes it on: the
// price (also the average) at `time` with the day's volume; a chart given
// hears of a changed candle. True when a candle changed.
inline bool sendQuote(TEVCLIENT_DataAtom& cache, const QString& code, const LocalInstant& time, double price,
                      int dayVolume, TEVCLIENT_GraphWidget* chart = nullptr)
{
    tNewData quote;
    quote.code = code;
    quote.time = time;
    quote.price = quote.average = price;
    quote.volume = dayVolume;
    if (!cache.updateData(quote))
        return false;
    if (chart)
        chart->newestCandleChanged();
    return true;
}

// The first indicator or series of the registry with that name.
inline TEVCLIENT_IndicantInterface* indicatorNamed(const TEVCLIENT_GraphWidget* chart, const QString& name)
{
    for (TEVCLIENT_IndicantInterface* item : chart->indicantList()->items()) {
        if (item->name() == name)
            return item;
    }
    return nullptr;
}

// The top-level indicator at a place of the registry order.
inline TEVCLIENT_IndicantInterface* topIndicator(const TEVCLIENT_GraphWidget* chart, int index)
{
    int n = 0;
    for (TEVCLIENT_IndicantInterface* item : chart->indicantList()->items()) {
        if (!item->parent() && n++ == index)
            return item;
    }
    return nullptr;
}

}
