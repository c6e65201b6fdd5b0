#pragma once

#include <QPalette>
#include <QSize>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <vector>

class QWidget;

// Whether a style's panel primitive for item views (an item's or a row's
// panel) paints anything for an option: worked out once per kind of option
// by painting it on two plain images of the option's size, which a panel
// that paints nothing leaves as they were. Two grounds, so that a panel
// painting either colour shows on the other.
class PanelProbe
{
public:
    explicit PanelProbe(QStyle::PrimitiveElement element)
        : m_element(element)
    {
    }

    bool paints(const QStyleOptionViewItem& option, const QStyle* style, const QWidget* widget);
    // To be called when the style, its sheet or the widget painted for changes.
    void clear() { m_kept.clear(); }

private:
    struct Kept
    {
        QStyle::State state;
        QStyleOptionViewItem::ViewItemFeatures features;
        QStyleOptionViewItem::ViewItemPosition position;
        QPalette::ColorGroup group;
        qint64 palette = 0;
        QSize size;
        bool showDecorationSelected = false;
        bool paints = true;
    };

    QStyle::PrimitiveElement m_element;
    std::vector<Kept> m_kept;
};
