#include "QuoteCellDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

namespace {

// The alignment of every cell this delegate paints itself.
constexpr Qt::Alignment kCellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Roles whose presence asks for the styled delegate's full paint.
const int kOwnLookRoles[] = {Qt::FontRole, Qt::BackgroundRole, Qt::CheckStateRole};

// Lays the text out as the style does for a cell text of that width: left
// to right, wrapped at word boundaries when the view wraps its texts.
void layOut(QTextLayout* layout, int width, bool wrap)
{
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(kCellAlignment);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
        line.setLineWidth(width);
    layout->endLayout();
}

// Where the glyph runs may put ink: the box of every glyph's outline at its
// place and of the runs' lines, widened by what antialiasing and hinting may
// add. Empty when there are no glyphs.
QRect inkOf(const QList<QGlyphRun>& runs)
{
    QRectF ink;
    for (const QGlyphRun& run : runs) {
        ink |= run.boundingRect();
        const QRawFont font = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> places = run.positions();
        for (int i = 0; i < glyphs.size() && i < places.size(); ++i)
            ink |= font.boundingRect(glyphs.at(i)).translated(places.at(i));
    }
    if (ink.isNull())
        return QRect();
    constexpr int kSpread = 2;
    return ink.toAlignedRect().adjusted(-kSpread, -kSpread, kSpread, kSpread);
}

// Cells keep what the delegate worked out for them by their place: row *
// kPlaceColumns + column, for the first kMaxPlaceRows rows.
constexpr int kPlaceColumns = 32;
constexpr int kMaxPlaceRows = 64;

// A cell's place, or -1 for a cell that has none (its row or column lies
// past them); a board row's cells fit in one run of places.
int placeOf(int row, int column)
{
    if (row < 0 || row >= kMaxPlaceRows || column < 0 || column >= kPlaceColumns)
        return -1;
    return row * kPlaceColumns + column;
}

int placeOf(const QModelIndex& index)
{
    return placeOf(index.row(), index.column());
}

// Whether a drawing of that extent would reach past the cell; nothing drawn reaches nowhere.
bool reachesOut(const QRect& cell, const QRect& drawn)
{
    return !drawn.isNull() && !cell.contains(drawn);
}

}

bool QuoteCellDelegate::plainLook(const QModelIndex& index)
{
    for (int role : kOwnLookRoles) {
        if (index.data(role).isValid())
            return false;
    }
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    return alignment.isValid() && Qt::Alignment(alignment.toInt()) == kCellAlignment;
}

bool QuoteCellDelegate::keptPlainLook(const QModelIndex& index) const
{
    followModel(index.model());
    const int place = placeOf(index);
    if (place < 0 || !m_lookModel)
        return plainLook(index);
    if (place >= m_looks.size())
        m_looks.resize((index.row() + 1) * kPlaceColumns);
    PlaceLook& look = m_looks[place];
    if (look.generation != m_lookGeneration) {
        look.plain = plainLook(index);
        look.generation = m_lookGeneration;
    }
    return look.plain;
}

void QuoteCellDelegate::followModel(const QAbstractItemModel* model) const
{
    if (model == m_lookModel)
        return;
    auto* self = const_cast<QuoteCellDelegate*>(this);
    if (m_lookModel)
        m_lookModel->disconnect(self);
    m_lookModel = const_cast<QAbstractItemModel*>(model);
    ++m_lookGeneration;
    if (!m_lookModel)
        return;
    connect(m_lookModel, &QAbstractItemModel::dataChanged, self, &QuoteCellDelegate::lookRolesChanged);
    // Whatever moves cells to other places.
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                        &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(m_lookModel, change, self, &QuoteCellDelegate::allLooksChanged);
    connect(m_lookModel, &QAbstractItemModel::rowsMoved, self, &QuoteCellDelegate::allLooksChanged);
    connect(m_lookModel, &QAbstractItemModel::columnsMoved, self, &QuoteCellDelegate::allLooksChanged);
    connect(m_lookModel, &QAbstractItemModel::layoutChanged, self, &QuoteCellDelegate::allLooksChanged);
    connect(m_lookModel, &QAbstractItemModel::modelReset, self, &QuoteCellDelegate::allLooksChanged);
}

void QuoteCellDelegate::lookRolesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                         const QVector<int>& roles)
{
    // No roles named: any may have changed.
    bool lookChanged = roles.isEmpty() || roles.contains(Qt::TextAlignmentRole);
    for (int role : kOwnLookRoles)
        lookChanged = lookChanged || roles.contains(role);
    if (!lookChanged)
        return;
    if (!topLeft.isValid() || !bottomRight.isValid()
        || (bottomRight.row() - topLeft.row() + 1) * (bottomRight.column() - topLeft.column() + 1) > kPlaceColumns) {
        allLooksChanged();
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
            const int place = placeOf(row, column);
            if (place >= 0 && place < m_looks.size())
                m_looks[place].generation = 0;
        }
    }
}

void QuoteCellDelegate::allLooksChanged()
{
    ++m_lookGeneration;
}

bool QuoteCellDelegate::covers(const QStyleOptionViewItem& option, const QModelIndex& index, CellData* data) const
{
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    if (option.direction != Qt::LeftToRight)
        return false;
    if (!keptPlainLook(index))
        return false;
    // Plain one-line texts; others (numbers, line breaks) are the styled delegate's.
    const QVariant display = index.data(Qt::DisplayRole);
    if (display.isValid()) {
        if (display.userType() != QMetaType::QString)
            return false;
        data->text = display.toString();
        if (data->text.contains(QLatin1Char('\n')))
            return false;
    } else {
        data->text.clear();
    }
    data->decoration = index.data(Qt::DecorationRole);
    return !data->decoration.isValid() || data->decoration.userType() == QMetaType::QIcon;
}

QVariant QuoteCellDelegate::textBrush(const QModelIndex& index)
{
    const QVariant own = index.data(Qt::ForegroundRole);
    if (own.isValid())
        return own;
    return index.sibling(index.row(), 0).data(kRowColourRole);
}

void QuoteCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The styled delegate takes a cell's own foreground as its text colour;
    // a cell without one takes its row's colour alike.
    const QVariant brush = textBrush(index);
    if (brush.canConvert<QBrush>())
        option->palette.setBrush(QPalette::Text, qvariant_cast<QBrush>(brush));
}

bool QuoteCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return QStyledItemDelegate::eventFilter(watched, event);
    // Sent to the view when its style sheet, or one that reaches it, changes.
    if (event->type() == QEvent::StyleChange)
        m_panels.clear();
    return false;
}

void QuoteCellDelegate::follow(const QFont& font, const QStyle* style, const QWidget* widget) const
{
    if (widget != m_widget) {
        auto* self = const_cast<QuoteCellDelegate*>(this);
        if (m_widget)
            m_widget->removeEventFilter(self);
        m_widget = const_cast<QWidget*>(widget);
        if (m_widget)
            m_widget->installEventFilter(self);
        m_panels.clear();
    }
    if (style == m_style && font == m_font)
        return;
    m_style = style;
    m_font = font;
    m_margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    m_laidOut.clear();
    ++m_laidOutGeneration;
    m_panels.clear();
}

const QuoteCellDelegate::CellText& QuoteCellDelegate::cellText(const QString& text, int width,
                                                               const QStyleOptionViewItem& option,
                                                               const QModelIndex& index) const
{
    const bool wrap = option.features & QStyleOptionViewItem::WrapText;
    const Qt::TextElideMode elide = option.textElideMode;
    const int place = placeOf(index);
    if (place < 0)
        return laidOut(TextKey{text, width, wrap, elide});
    if (place >= m_shown.size())
        m_shown.resize((index.row() + 1) * kPlaceColumns);
    ShownText& shown = m_shown[place];
    if (shown.generation == m_laidOutGeneration && shown.key.width == width && shown.key.wrap == wrap
        && shown.key.elide == elide && shown.key.text.isSharedWith(text))
        return shown.cell;
    shown.key = TextKey{text, width, wrap, elide};
    const CellText& cell = laidOut(shown.key);
    shown.generation = m_laidOutGeneration;
    shown.cell = cell;
    return shown.cell;
}

const QuoteCellDelegate::CellText& QuoteCellDelegate::laidOut(const TextKey& key) const
{
    const QString& text = key.text;
    const int width = key.width;
    const auto known = m_laidOut.constFind(key);
    if (known != m_laidOut.constEnd())
        return *known;

    // Laid out once here, drawn as it is while it is kept. A text of several
    // lines is left to the styled delegate.
    CellText cell;
    QTextLayout layout(text, m_font);
    layOut(&layout, width, key.wrap);
    cell.oneLine = layout.lineCount() == 1;
    if (cell.oneLine) {
        cell.height = layout.boundingRect().size().toSize().height();
        if (layout.lineAt(0).naturalTextWidth() > width) {
            layout.clearLayout();
            // Elided as one text, as the style elides it: without the longest
            // variant, the font metrics would take U+009C as the separator
            // of shorter variants and show only the first one that fits.
            layout.setText(QFontMetrics(m_font).elidedText(text, key.elide, width, Qt::TextLongestVariant));
            layOut(&layout, width, key.wrap);
            cell.oneLine = layout.lineCount() == 1;
        }
        if (cell.oneLine) {
            cell.glyphs = layout.glyphRuns();
            cell.ink = inkOf(cell.glyphs);
        }
    }
    // A board shows some hundred texts at a time; past a few thousand the
    // kept ones start afresh.
    constexpr int kMaxLaidOut = 4096;
    if (m_laidOut.size() >= kMaxLaidOut) {
        m_laidOut.clear();
        ++m_laidOutGeneration;
    }
    return *m_laidOut.insert(key, cell);
}

const QuoteCellDelegate::IconPixmap& QuoteCellDelegate::iconPixmap(const QIcon& icon, const QSize& requested,
                                                                   QIcon::Mode mode) const
{
    const qint64 key = icon.cacheKey();
    for (const IconPixmap& kept : qAsConst(m_icons)) {
        if (kept.key == key && kept.mode == mode && kept.requested == requested)
            return kept;
    }
    IconPixmap made;
    made.key = key;
    made.mode = mode;
    made.requested = requested;
    made.size = icon.actualSize(requested, mode, QIcon::Off).boundedTo(requested);
    if (made.takesRoom())
        made.pixmap = icon.pixmap(made.size, mode, QIcon::Off);
    // A handful of icons in a few modes; a table that shows many drops the oldest.
    constexpr int kMaxIcons = 16;
    if (m_icons.size() >= kMaxIcons)
        m_icons.removeFirst();
    m_icons.append(made);
    return m_icons.last();
}

bool QuoteCellDelegate::panelPaints(const QStyleOptionViewItem& option) const
{
    // A cell's own background is painted by the panel, whatever else it paints.
    if (option.backgroundBrush.style() != Qt::NoBrush)
        return true;
    return m_panels.paints(option, m_style, option.widget);
}

const QPen& QuoteCellDelegate::textPen(const QColor& colour) const
{
    const QRgb rgba = colour.rgba();
    for (const TextPen& kept : qAsConst(m_pens)) {
        if (kept.rgba == rgba)
            return kept.pen;
    }
    constexpr int kMaxPens = 16;
    if (m_pens.size() >= kMaxPens)
        m_pens.removeFirst();
    m_pens.append({rgba, QPen(colour)});
    return m_pens.last().pen;
}

void QuoteCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CellData data;
    if (!covers(option, index, &data)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    follow(option.font, style, widget);

    const bool enabled = option.state & QStyle::State_Enabled;
    const bool selected = option.state & QStyle::State_Selected;
    QRect displayRect = option.rect;
    const IconPixmap* shownIcon = nullptr;
    QRect iconRect;
    if (data.decoration.isValid()) {
        const QIcon icon = data.decoration.value<QIcon>();
        if (!icon.isNull()) {
            const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Selected : QIcon::Normal;
            const IconPixmap& kept = iconPixmap(icon, option.decorationSize, mode);
            if (kept.takesRoom()) {
                shownIcon = &kept;
                // The icon stands centred in a strip of its width and the margins.
                const QRect strip(displayRect.x(), displayRect.y(), shownIcon->size.width() + 2 * m_margin,
                                  displayRect.height());
                iconRect = QStyle::alignedRect(option.direction, option.decorationAlignment, shownIcon->size, strip);
                displayRect.setLeft(strip.right() + 1);
            }
        }
    }
    const QRect textRect = displayRect.adjusted(m_margin, 0, -m_margin, 0);
    const CellText* cell = data.text.isEmpty() ? nullptr : &cellText(data.text, textRect.width(), option, index);
    if (cell && !cell->oneLine) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // Vertically centred as the style centres a text's lines in its rectangle.
    QPoint origin;
    if (cell) {
        const QRect lines = QStyle::alignedRect(option.direction, Qt::AlignVCenter,
                                                QSize(textRect.width(), cell->height), textRect);
        origin = QPoint(textRect.x(), lines.top());
    }
    // The style clips every cell to its rectangle; clipping costs, so only a
    // cell whose icon or text would reach past it is clipped here.
    const bool clipped = (shownIcon && reachesOut(option.rect, iconRect))
                         || (cell && reachesOut(option.rect, cell->ink.translated(origin)));
    if (clipped) {
        painter->save();
        painter->setClipRect(option.rect);
    }
    drawCell(painter, option, index, shownIcon, iconRect, cell, origin);
    if (clipped)
        painter->restore();
}

void QuoteCellDelegate::drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                 const IconPixmap* icon, const QRect& iconRect, const CellText* cell,
                                 const QPoint& origin) const
{
    // Background, selection and hover as the style paints them; a panel
    // that paints nothing is not asked for.
    if (panelPaints(option))
        m_style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    if (icon)
        painter->drawPixmap(iconRect, icon->pixmap);
    if (!cell)
        return;

    const bool enabled = option.state & QStyle::State_Enabled;
    const bool selected = option.state & QStyle::State_Selected;

    QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    QColor colour;
    if (selected) {
        colour = option.palette.color(group, QPalette::HighlightedText);
    } else {
        const QVariant foreground = textBrush(index);
        colour = foreground.isValid() ? foreground.value<QBrush>().color() : option.palette.color(group, QPalette::Text);
    }
    painter->setPen(textPen(colour));
    for (const QGlyphRun& run : cell->glyphs)
        painter->drawGlyphRun(origin, run);
}
