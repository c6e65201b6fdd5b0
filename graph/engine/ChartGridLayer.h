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
// It is drawn once and copied under every rebuild while nothing it shows
// changes, since stroking the dashes is the largest fixed cost of a rebuild.
// Its rows repeat (background, the dash phases of the vertical lines, the
// horizontal lines): it keeps each different row once, with the row each
// line of the picture is, so a rebuild reads a few rows that stay in the
// processor's cache rather than a whole picture.
class ChartGridLayer
{
public:
    using Look = ChartGridLook;
    // Pixels between grid lines; the value labels and time marks follow them.
    static constexpr int kGridStep = 32;

    // Fills `target` (any size) with the layer, redrawing the layer first
    // when `look`, the size or the format differs from the last call.
    void copyInto(QImage& target, const Look& look);
    // The same for the part `area` of `target` only (clipped to it); the
    // rest of `target` is left as it is (formats of fewer than 8 bits a
    // pixel take the whole rows of `area`).
    void copyInto(QImage& target, const Look& look, const QRect& area);

    // One pane's frame and dashed lines, as the layer draws them.
    static void drawPane(QPainter& painter, const QRect& rect, const Look& look);

private:
    void redraw(const QImage& target, const Look& look);

    QSize m_size;
    QImage::Format m_format = QImage::Format_Invalid;
    Look m_look;
    qsizetype m_rowBytes = 0;
    QByteArray m_rows;        // each different row once
    QVector<int> m_rowIndex;  // for each line of the picture, its row in m_rows
};
