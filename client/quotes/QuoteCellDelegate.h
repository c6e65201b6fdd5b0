#pragma once

#include "PanelProbe.h"

#include <QFont>
#include <QGlyphRun>
#include <QIcon>
#include <QList>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QHash>
#include <QVector>

#include <vector>

class QStyle;

// Paints the cells of the quote tables (the board and the order book) as the
// styled delegate does, but keeps laid-out texts: a cell whose text and
// width were laid out before draws the kept text without shaping, measuring
// and eliding it again. Text is elided only when it does
// not fit. The panel (selection, hover) still comes from the style, which
// is not asked for one it paints nothing for (found once per kind of cell
// by painting it aside); icons are drawn from pixmaps kept per icon and
// mode. What would reach past the cell (an icon wider than the column, a
// glyph that cannot be elided, a text taller than the row) is clipped to
// the cell as the style clips it.
// Cells this does not cover (focus, check marks, own fonts or backgrounds,
// alignments other than left and vertically centred, right-to-left text,
// texts of several lines) are left to the styled delegate.
class QuoteCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A row's text colour (a QBrush), kept on the row's first cell: the cells
    // of the row without a colour of their own take it, so a row changes
    // colour with one write.
    static constexpr int kRowColourRole = Qt::UserRole + 64;
    // The brush of a cell's text: its own foreground, else its row's colour;
    // invalid for the palette's text colour.
    static QVariant textBrush(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // A style sheet change of the view may change what its item panels paint.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The styled delegate's option, with the row's colour where the cell has none.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // A cell text as laid out within its width (elided when it does not
    // fit): its glyphs and the height of its lines.
    struct CellText
    {
        bool oneLine = true;  // laid out on one line; else left to the styled delegate
        QList<QGlyphRun> glyphs;
        int height = 0;
        // Where the glyphs may put ink, from the layout's origin, with room
        // for antialiasing: a cell that does not hold it is clipped.
        QRect ink;
    };
    // What a laid-out text depends on besides the font.
    struct TextKey
    {
        QString text;
        int width = -1;
        bool wrap = false;
        Qt::TextElideMode elide = Qt::ElideRight;

        bool operator==(const TextKey& other) const
        {
            return width == other.width && wrap == other.wrap && elide == other.elide && text == other.text;
        }
        friend uint qHash(const TextKey& key, uint seed = 0)
        {
            return qHash(key.text, seed) ^ uint(key.width) ^ (uint(key.wrap) << 24) ^ (uint(key.elide) << 26);
        }
    };
    // An icon's pixmap for a requested size and a mode, and the size the
    // style gives it: its actual size, at most the requested one. An icon
    // of no size takes no room beside the text, as in the style.
    struct IconPixmap
    {
        qint64 key = 0;
        QIcon::Mode mode = QIcon::Normal;
        QSize requested;
        QSize size;
        QPixmap pixmap;
        bool takesRoom() const { return size.width() > 0 && size.height() > 0; }
    };
    struct TextPen
    {
        QRgb rgba = 0;
        QPen pen;
    };

    // What paint reads of a cell, read once.
    struct CellData
    {
        QString text;
        QVariant decoration;
    };
    // A cell's last laid-out text, kept by the cell's place: a cell whose
    // text is the very string it showed before (shared, so unchanged), at the
    // same width, draws it without hashing the text. Only the place is a
    // guess: a row moved or removed only misses.
    struct ShownText
    {
        TextKey key;
        quint64 generation = 0;  // of m_laidOut when kept
        CellText cell;
    };
    // Whether a cell's own look leaves it to this delegate: no font,
    // background or check state of its own, left and vertically centred.
    struct PlaceLook
    {
        quint64 generation = 0;  // of m_lookGeneration when kept
        bool plain = false;
    };

    // Whether the cell is one this delegate paints itself; if so, `data`
    // holds its text and decoration.
    bool covers(const QStyleOptionViewItem& option, const QModelIndex& index, CellData* data) const;
    // The cell's look as its model gives it now.
    static bool plainLook(const QModelIndex& index);
    // The cell's look, kept by the cell's place until the model reports a
    // change of a role it depends on, or of its rows, columns or layout.
    bool keptPlainLook(const QModelIndex& index) const;
    // Follows the model of the cells painted, whose changes the kept looks watch.
    void followModel(const QAbstractItemModel* model) const;
    void lookRolesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void allLooksChanged();
    // Takes the font and style of this paint; forgets the kept texts when they changed.
    void follow(const QFont& font, const QStyle* style, const QWidget* widget) const;
    const CellText& cellText(const QString& text, int width, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const;
    const CellText& laidOut(const TextKey& key) const;
    bool panelPaints(const QStyleOptionViewItem& option) const;
    const IconPixmap& iconPixmap(const QIcon& icon, const QSize& requested, QIcon::Mode mode) const;
    const QPen& textPen(const QColor& colour) const;
    // Draws the panel, the icon (when shown) and the text (when any) at the
    // places worked out by paint.
    void drawCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const IconPixmap* icon, const QRect& iconRect, const CellText* cell, const QPoint& origin) const;

    mutable QFont m_font;
    mutable const QStyle* m_style = nullptr;
    mutable int m_margin = 0;          // between a cell's edge (or its icon) and its text
    // Texts laid out lately, whichever cell showed them: a cell whose text
    // and width come again draws them as kept, and quotes move among a few
    // prices, so a cell's new text has mostly been laid out before.
    mutable QHash<TextKey, CellText> m_laidOut;
    mutable quint64 m_laidOutGeneration = 1;  // changes whenever m_laidOut is emptied
    mutable QVector<ShownText> m_shown;       // by cell place (row * kPlaceColumns + column)
    mutable QVector<PlaceLook> m_looks;       // by cell place
    mutable quint64 m_lookGeneration = 1;     // changes whenever every kept look is forgotten
    mutable QPointer<QAbstractItemModel> m_lookModel;
    mutable PanelProbe m_panels{QStyle::PE_PanelItemViewItem};
    mutable QPointer<QWidget> m_widget;  // the view painted last, whose style changes are watched
    mutable QVector<IconPixmap> m_icons;
    mutable QVector<TextPen> m_pens;
};
