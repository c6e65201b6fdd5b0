#pragma once

#include "PanelProbe.h"

#include <QBitArray>
#include <QColor>
#include <QPersistentModelIndex>
#include <QStyleOptionViewItem>
#include <QTableWidget>

// The quote tables (the board and the order book): a table widget that
// paints its exposed cells itself, with the pixels the table view paints,
// for less per paint and per cell.
//
// The view's item option is built once and kept until something it is read
// from changes (font, palette, style or style sheet, locale, direction,
// enabled state, icon size, word wrap, text elision); per cell only the
// cell's rectangle and state bits are set on it. The row panel is asked of
// the style only for the kinds of cell it paints something for (found once
// per kind by painting it aside), and the grid of the painted cells is
// filled as one-pixel rectangles where the view draws its cosmetic lines.
// Whatever this does not cover (spans, right to left, a grid that is not
// solid or not shown, alternating colours over hidden rows, a view busy
// with an edit, a drag or a selection by mouse, a scaled painter or a
// device pixel ratio other than 1) is painted by the table view itself.
class QuoteTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit QuoteTable(QWidget* parent = nullptr);

    // For a table whose style sheet background is one opaque colour: the
    // viewport is marked opaque, and each paint fills the exposed region
    // with that colour before the cells.
    void setOpaqueBackground();

    // Whether paints are this table's own (the default) or the table
    // view's; a test paints both ways and compares.
    void setOwnPaint(bool own) { m_ownPaint = own; }
    // Whether the last paint was this table's own.
    bool lastPaintWasOwn() const { return m_lastPaintOwn; }

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void verticalScrollbarValueChanged(int value) override;
    void horizontalScrollbarValueChanged(int value) override;

private:
    // Whether this paint can be this table's own.
    bool ownPaintCovers(const QPainter& painter) const;
    // Whether any cell spans others. The table view paints a span over as
    // many sections as it spans from its first one on, whichever cells
    // stand there once sections are moved, also outside a dirty rectangle's
    // rows and columns: a table with a span is left to the view.
    bool hasSpans() const;
    // The kept item option, rebuilt when forgotten.
    const QStyleOptionViewItem& viewOption();
    void forgetViewOption();
    // The view's option state bits that follow focus and activation, as the
    // table view's option has them.
    QStyle::State dynamicState() const;
    // Draws a cell as the table view does: its row panel, then the delegate.
    void drawCell(QPainter* painter, const QModelIndex& index);
    // Draws the grid of a dirty rectangle's rows and columns as the table
    // view does, after their cells.
    void drawGrid(QPainter* painter, const QRect& area, int top, int bottom, int left, int right,
                  const QColor& colour);
    // The style's grid colour for the view's option in that state.
    const QColor& gridColour(QStyle::State state);
    // The hovered cell as the view keeps it, followed from the same events.
    void hoverAt(const QPoint& viewportPos);
    void followPointer();

    bool m_ownPaint = true;
    bool m_lastPaintOwn = false;
    bool m_opaque = false;

    bool m_optionKept = false;
    QStyleOptionViewItem m_option;  // the view's option as kept
    QStyleOptionViewItem m_cell;    // the option of the cell being painted
    QStyle::State m_fixedState;     // the kept option's state bits that do not follow focus
    const QStyle* m_optionStyle = nullptr;
    QSize m_optionIconSize;
    Qt::TextElideMode m_optionElide = Qt::ElideRight;
    bool m_optionWrap = false;

    PanelProbe m_rowPanels{QStyle::PE_PanelItemViewRow};
    bool m_gridKept = false;
    QStyle::State m_gridState;
    QColor m_gridColour;
    QPersistentModelIndex m_hover;
    QBitArray m_drawn;

    // Per paint, for the cells.
    QStyle::State m_paintState;
    QPalette::ColorGroup m_paintGroup = QPalette::Active;
    QModelIndex m_current;
    bool m_focus = false;
    QItemSelectionModel* m_selection = nullptr;
};
