#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QVector>

class QPainter;

// What the grid layer shows.
struct ChartGridLook
{
    static const int kPanes = 3;
    QColor background;
    QColor grid;
    bool linesHidden = false;     // frames only
    bool verticalHidden = false;  // no vertical dashes
    QRect panes[kPanes];          // a null rect: the pane has no grid
    bool operator==(const ChartGridLook& other) const;
};

// The part of a chart's picture that depends on the panes' places and the
// colours only: the background with each pane's frame and dashed grid lines.
// It is drawn once into an image of its own and put under every rebuild
// while nothing it shows changes, since stroking the dashes is the largest
// fixed cost of a rebuild. Most of it is background: a rebuild fills that
// and copies only the runs of pixels the frames and lines cover.
class ChartGridLayer
{
public:
    using Look = ChartGridLook;
    // Pixels between grid lines; the value labels and time marks follow them.
    static constexpr int kGridStep = 32;

    // Fills `target` (any size) with the layer, redrawing the layer first
    // when `look`, the size or the format differs from the last call.
    void copyInto(QImage& target, const Look& look);

    // One pane's frame and dashed lines, as the layer draws them.
    static void drawPane(QPainter& painter, const QRect& rect, const Look& look);

private:
    // Pixels of one row, from x on, that are not the background.
    struct Run
    {
        int y;
        int x;
        int length;
    };
    void redraw(const QImage& target, const Look& look);

    QImage m_image;
    Look m_look;
    uint m_backgroundPixel = 0;
    bool m_runsValid = false;  // the layer's format allows the fill and the runs
    QVector<Run> m_runs;
};
