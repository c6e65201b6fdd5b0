#include "QuoteTable.h"

#include "OpaqueViewport.h"

#include <QCursor>
#include <QHeaderView>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

namespace {

// The option state bits the table view sets from focus and activation on
// every paint; the others are kept with the option.
constexpr QStyle::State kDynamicState = QStyle::State_Enabled | QStyle::State_HasFocus
                                        | QStyle::State_KeyboardFocusChange | QStyle::State_MouseOver
                                        | QStyle::State_Active;

// The part of a dirty rectangle that holds cells, and the visual rows and
// columns it crosses.
struct DirtyCells
{
    QRect area;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    bool alternateBase = false;
};

}

QuoteTable::QuoteTable(QWidget* parent)
    : QTableWidget(parent)
{
}

void QuoteTable::setOpaqueBackground()
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_opaque = true;
}

bool QuoteTable::event(QEvent* event)
{
    switch (event->type()) {
    // What the table view's option is read from.
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LocaleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::EnabledChange:
        forgetViewOption();
        break;
    default:
        break;
    }
    return QTableWidget::event(event);
}

bool QuoteTable::viewportEvent(QEvent* event)
{
    // The view takes its hovered cell from these before handling them.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        hoverAt(static_cast<QHoverEvent*>(event)->pos());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QTableWidget::viewportEvent(event);
}

void QuoteTable::mouseMoveEvent(QMouseEvent* event)
{
    // The view takes the cell under the pointer as hovered, unless the move
    // drags, goes to an edit, or gives the focus to the cell's widget.
    const State before = state();
    bool follows = before != DraggingState && before != EditingState;
    const QModelIndex at = indexAt(event->pos());
    if (follows && at.isValid()) {
        const QWidget* widget = indexWidget(at);
        follows = !widget || widget->focusPolicy() == Qt::NoFocus;
    }
    if (follows)
        hoverAt(event->pos());
    QTableWidget::mouseMoveEvent(event);
}

void QuoteTable::verticalScrollbarValueChanged(int value)
{
    QTableWidget::verticalScrollbarValueChanged(value);
    followPointer();
}

void QuoteTable::horizontalScrollbarValueChanged(int value)
{
    QTableWidget::horizontalScrollbarValueChanged(value);
    followPointer();
}

void QuoteTable::followPointer()
{
    // Scrolled under a resting pointer, the view hovers the cell now under it.
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(at))
        hoverAt(at);
}

void QuoteTable::hoverAt(const QPoint& viewportPos)
{
    const QModelIndex at = indexAt(viewportPos);
    if (m_hover != at)
        m_hover = at;
}

void QuoteTable::forgetViewOption()
{
    m_optionKept = false;
    m_rowPanels.clear();
}

const QStyleOptionViewItem& QuoteTable::viewOption()
{
    // Read without an event when they change.
    if (m_optionKept && m_optionStyle == style() && m_optionIconSize == iconSize()
        && m_optionElide == textElideMode() && m_optionWrap == wordWrap())
        return m_option;
    m_option = viewOptions();
    m_fixedState = m_option.state & ~kDynamicState;
    m_optionStyle = style();
    m_optionIconSize = iconSize();
    m_optionElide = textElideMode();
    m_optionWrap = wordWrap();
    m_optionKept = true;
    m_cell = m_option;
    m_gridKept = false;
    m_rowPanels.clear();
    return m_option;
}

QStyle::State QuoteTable::dynamicState() const
{
    // As the view's option has them: enabled, the window's keyboard focus
    // change, and active only while the window is active and the view has
    // the focus; never hovered or focused as a whole.
    QStyle::State state = QStyle::State_None;
    if (isEnabled())
        state |= QStyle::State_Enabled;
    const QWidget* top = window();
    if (top->testAttribute(Qt::WA_KeyboardFocusChange))
        state |= QStyle::State_KeyboardFocusChange;
    if (top->isActiveWindow() && hasFocus())
        state |= QStyle::State_Active;
    return state;
}

const QColor& QuoteTable::gridColour(QStyle::State state)
{
    // The style sheet's grid colour may follow the view's state.
    if (!m_gridKept || m_gridState != state) {
        QStyleOptionViewItem option = m_option;
        option.state = state;
        option.palette.setCurrentColorGroup(palette().currentColorGroup());
        m_gridColour = QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
        m_gridState = state;
        m_gridKept = true;
    }
    return m_gridColour;
}

bool QuoteTable::ownPaintCovers(const QPainter& painter) const
{
    if (isRightToLeft() || !showGrid() || gridStyle() != Qt::SolidLine || state() != NoState)
        return false;
    if (alternatingRowColors() && verticalHeader()->sectionsHidden())
        return false;
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != qRound(transform.dx())
        || transform.dy() != qRound(transform.dy()))
        return false;
    if (painter.device()->devicePixelRatioF() != 1.0)
        return false;
    return !hasSpans();
}

bool QuoteTable::hasSpans() const
{
    // A span is painted from its first cell, which lies among the model's
    // (the view skips one that does not); within the model it also covers
    // the next cell of its row when two or more columns wide, unless in the
    // last column, and the next of its column when two or more rows high,
    // unless in the last row. So every second column counted back from the
    // last meets each wide span, and every second row each high one: half
    // the cells are asked about each.
    const int rows = model()->rowCount(rootIndex());
    const int columns = model()->columnCount(rootIndex());
    for (int row = 0; row < rows; ++row) {
        for (int column = columns - 1; column >= 0; column -= 2) {
            if (columnSpan(row, column) != 1)
                return true;
        }
    }
    for (int row = rows - 1; row >= 0; row -= 2) {
        for (int column = 0; column < columns; ++column) {
            if (rowSpan(row, column) != 1)
                return true;
        }
    }
    return false;
}

void QuoteTable::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (m_opaque)
        OpaqueViewport::fill(&painter, viewport(), event->region());
    m_lastPaintOwn = false;
    if (!m_ownPaint || !ownPaintCovers(painter)) {
        painter.end();
        QTableWidget::paintEvent(event);
        return;
    }

    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    if (columns->count() == 0 || rows->count() == 0 || !itemDelegate()) {
        m_lastPaintOwn = true;
        return;
    }

    // The rows and columns each dirty rectangle crosses, as the table view
    // works them out.
    const bool alternate = alternatingRowColors();
    const int lastX = columns->length() - columns->offset() - 1;
    const int lastY = rows->length() - rows->offset() - 1;
    QVarLengthArray<DirtyCells, 16> dirty;
    for (QRect area : event->region()) {
        area.setBottom(qMin(area.bottom(), lastY));
        area.setRight(qMin(area.right(), lastX));
        if (!area.isValid())
            continue;
        DirtyCells cells;
        cells.area = area;
        cells.left = columns->visualIndexAt(area.left());
        cells.right = columns->visualIndexAt(area.right());
        if (cells.left == -1)
            cells.left = 0;
        if (cells.right == -1)
            cells.right = columns->count() - 1;
        cells.bottom = rows->visualIndexAt(area.bottom());
        if (cells.bottom == -1)
            cells.bottom = rows->count() - 1;
        cells.top = rows->visualIndexAt(area.top());
        cells.alternateBase = (cells.top & 1) && alternate;
        if (cells.top == -1 || cells.top > cells.bottom)
            continue;
        dirty.append(cells);
    }
    m_lastPaintOwn = true;

    viewOption();
    m_paintState = m_fixedState | dynamicState();
    m_paintGroup = palette().currentColorGroup();
    m_current = currentIndex();
    m_focus = (hasFocus() || viewport()->hasFocus()) && m_current.isValid();
    m_selection = selectionModel();
    if (!alternate)
        m_cell.features &= ~QStyleOptionViewItem::Alternate;

    // The cells the view counts as visible, each painted once.
    const int firstVisualRow = qMax(rows->visualIndexAt(0), 0);
    int lastVisualRow = rows->visualIndexAt(rows->viewport()->height());
    if (lastVisualRow == -1)
        lastVisualRow = model()->rowCount(rootIndex()) - 1;
    int firstVisualColumn = columns->visualIndexAt(0);
    int lastVisualColumn = columns->visualIndexAt(columns->viewport()->width());
    if (firstVisualColumn == -1)
        firstVisualColumn = 0;
    if (lastVisualColumn == -1)
        lastVisualColumn = columns->count() - 1;
    const int visibleColumns = lastVisualColumn - firstVisualColumn + 1;
    const int cells = qMax(0, (lastVisualRow - firstVisualRow + 1) * visibleColumns);
    if (m_drawn.size() != cells)
        m_drawn.resize(cells);
    if (cells > 0)
        m_drawn.fill(false, 0, cells);

    const QColor& grid = gridColour(m_paintState);
    for (DirtyCells& area : dirty) {
        bool alternateBase = area.alternateBase;
        for (int visualRow = area.top; visualRow <= area.bottom; ++visualRow) {
            const int row = rows->logicalIndex(visualRow);
            if (rows->isSectionHidden(row))
                continue;
            const int rowY = rowViewportPosition(row);
            const int rowH = rowHeight(row) - 1;
            for (int visualColumn = area.left; visualColumn <= area.right; ++visualColumn) {
                const int bit = (visualRow - firstVisualRow) * visibleColumns + visualColumn - firstVisualColumn;
                if (bit < 0 || bit >= cells || m_drawn.testBit(bit))
                    continue;
                m_drawn.setBit(bit);
                const int column = columns->logicalIndex(visualColumn);
                if (columns->isSectionHidden(column))
                    continue;
                const QModelIndex index = model()->index(row, column, rootIndex());
                if (!index.isValid())
                    continue;
                m_cell.rect = QRect(columnViewportPosition(column), rowY, columnWidth(column) - 1, rowH);
                if (alternate) {
                    if (alternateBase)
                        m_cell.features |= QStyleOptionViewItem::Alternate;
                    else
                        m_cell.features &= ~QStyleOptionViewItem::Alternate;
                }
                drawCell(&painter, index);
            }
            alternateBase = !alternateBase && alternate;
        }
        drawGrid(&painter, area.area, area.top, area.bottom, area.left, area.right, grid);
    }
}

void QuoteTable::drawCell(QPainter* painter, const QModelIndex& index)
{
    QStyle::State state = m_paintState;
    if (m_selection && m_selection->isSelected(index))
        state |= QStyle::State_Selected;
    if (m_hover == index)
        state |= QStyle::State_MouseOver;
    if (m_paintState & QStyle::State_Enabled) {
        QPalette::ColorGroup group = QPalette::Normal;
        if (!(model()->flags(index) & Qt::ItemIsEnabled)) {
            state &= ~QStyle::State_Enabled;
            group = QPalette::Disabled;
        }
        m_cell.palette.setCurrentColorGroup(group);
    } else {
        m_cell.palette.setCurrentColorGroup(m_paintGroup);
    }
    if (m_focus && index == m_current)
        state |= QStyle::State_HasFocus;
    m_cell.state = state;

    QStyle* look = style();
    if (m_rowPanels.paints(m_cell, look, this))
        look->drawPrimitive(QStyle::PE_PanelItemViewRow, &m_cell, painter, this);

    // Unclipped, beside a cell's widget too: the delegate may paint past
    // the widget (an icon beside it).
    itemDelegate(index)->paint(painter, m_cell, index);
}

void QuoteTable::drawGrid(QPainter* painter, const QRect& area, int top, int bottom, int left, int right,
                          const QColor& colour)
{
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    // The last rows may be hidden.
    while (rows->isSectionHidden(rows->logicalIndex(bottom)))
        --bottom;
    // One-pixel lines fill as the table view's cosmetic lines draw them,
    // but for an antialiased painter, which the view's lines follow.
    const bool lines = painter->testRenderHint(QPainter::Antialiasing);
    // An opaque line is filled within its dirty rectangle alone, under a
    // clip of that rectangle, which fills faster than the exposed region's
    // clip: what the view's line puts past it lies in a rectangle of the
    // same band, whose own grid, drawn after its cells, puts the same
    // colour there.
    const bool clipped = !lines && colour.alpha() == 255;
    QPen kept;
    if (lines) {
        kept = painter->pen();
        painter->setPen(QPen(colour, 0, Qt::SolidLine));
    } else if (clipped) {
        painter->save();
        painter->setClipRect(area, Qt::IntersectClip);
    }
    const auto draw = [painter, lines, clipped, &area, &colour](const QPoint& from, const QPoint& to) {
        if (lines)
            painter->drawLine(from, to);
        else
            painter->fillRect(clipped ? QRect(from, to) & area : QRect(from, to), colour);
    };
    for (int visualRow = top; visualRow <= bottom; ++visualRow) {
        const int row = rows->logicalIndex(visualRow);
        if (rows->isSectionHidden(row))
            continue;
        const int y = rowViewportPosition(row) + rowHeight(row) - 1;
        draw(QPoint(area.left(), y), QPoint(area.right(), y));
    }
    for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
        const int column = columns->logicalIndex(visualColumn);
        if (columns->isSectionHidden(column))
            continue;
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        draw(QPoint(x, area.top()), QPoint(x, area.bottom()));
    }
    if (lines)
        painter->setPen(kept);
    else if (clipped)
        painter->restore();
}
