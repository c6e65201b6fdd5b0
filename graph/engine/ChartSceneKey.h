#pragma once

#include "LocalInstant.h"

#include <QRect>
#include <QRegion>
#include <QSize>

// What a chart's picture of candles rests on besides the newest candles:
// the size and panes, the settings, the window of candles and where it
// starts, and the scales and extremes worked out from it. While all of
// these stay, a live price changes only the columns of the newest candles
// (and of the candles before them whose indicator values it moves), the
// current-price box and the overlay. When a pane's scale moves, that pane
// is drawn again whole; when anything else moves, the whole picture is.
// Values are compared exactly, so that a scale that moved by any amount
// counts as moved.
struct ChartSceneKey
{
    static const int kPanes = 3;

    QSize size;
    QRect panes[kPanes];
    quint32 word = 0;  // the settings word without its validity bits
    bool anchored = false;
    LocalInstant firstTime;  // the first visible candle's start
    int firstX = 0;
    int highest = 0;
    int lowest = 0;
    double priceTop = 0.0;
    double priceUnit = 0.0;
    double volumeTop = 0.0;
    double volumeUnit = 0.0;
    double subTop = 0.0;
    double subUnit = 0.0;

    // The same picture but for the panes' scales: when anything else moved
    // (size, panes, settings, the window of candles) the frame is whole.
    bool sameWindow(const ChartSceneKey& other) const
    {
        for (int i = 0; i < kPanes; ++i) {
            if (panes[i] != other.panes[i])
                return false;
        }
        return size == other.size && word == other.word && anchored == other.anchored
               && firstTime == other.firstTime && firstX == other.firstX;
    }
    // The same scale in pane 0 (price, with the candles of its highest high
    // and lowest low, whose labels it draws), 1 (volume) or 2 (indicator).
    bool sameScale(int pane, const ChartSceneKey& other) const
    {
        switch (pane) {
        case 0:
            return priceTop == other.priceTop && priceUnit == other.priceUnit && highest == other.highest
                   && lowest == other.lowest;
        case 1:
            return volumeTop == other.volumeTop && volumeUnit == other.volumeUnit;
        default:
            return subTop == other.subTop && subUnit == other.subUnit;
        }
    }
};

// What a chart's image and its screen show, as its last drawing left them:
// the key of the picture, the newest candle then, and the current-price box
// and line, which a live price moves.
struct ChartDrawnScene
{
    bool valid = false;  // the image was drawn whole for `key` and kept up since
    ChartSceneKey key;
    int visibleCount = 0;
    LocalInstant newestTime;  // the cache's newest candle
    QRect priceBox;           // the current-price box in the image; null when none
    // Where the screen may show a current-price line: where paints drew it
    // and where no paint has reached since one did.
    QRegion lineOnScreen;
};
