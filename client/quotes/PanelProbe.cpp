/*
 * Looks an option up among the kept answers and, on a miss, draws the primitive off screen and
 * searches the image for a changed pixel. The answer is then kept for the next option with the
 * same key. Style and widget are not part of that key, so clear() has to drop the answers when
 * either changes.
 */
#include "PanelProbe.h"

#include <QImage>
#include <QPainter>

bool PanelProbe::paints(const QStyleOptionViewItem& option, const QStyle* style, const QWidget* widget)
{
    // Nothing can be drawn at an empty size, so the answer is yes and is not kept.
    if (option.rect.isEmpty())
        return true;
    const QPalette::ColorGroup group = option.palette.currentColorGroup();
    const qint64 palette = option.palette.cacheKey();
    const QSize size = option.rect.size();
    for (const Kept& kept : m_kept) {
        if (kept.state == option.state && kept.features == option.features && kept.position == option.viewItemPosition
            && kept.group == group && kept.palette == palette && kept.size == size
            && kept.showDecorationSelected == option.showDecorationSelected)
            return kept.paints;
    }
    Kept probe{option.state, option.features, option.viewItemPosition, group, palette, size,
               option.showDecorationSelected, false};
    QStyleOptionViewItem moved = option;
    // The image covers only the option's size, so a row further down would otherwise paint outside
    // it.
    moved.rect = QRect(QPoint(0, 0), size);
    for (const QRgb ground : {qRgb(0x12, 0x34, 0x56), qRgb(0xed, 0xcb, 0xa9)}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        {
            QPainter painter(&image);
            style->drawPrimitive(m_element, &moved, &painter, widget);
        }
        for (int y = 0; y < image.height() && !probe.paints; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width() && !probe.paints; ++x)
                probe.paints = line[x] != ground;
        }
        // One changed pixel settles it; the second ground is tried only when the first stayed
        // untouched.
        if (probe.paints)
            break;
    }
    // A few states (plain, selected, hovered, current) by a few column
    // widths; a table of many widths drops the oldest.
    constexpr size_t kMaxKept = 64;
    if (m_kept.size() >= kMaxKept)
        m_kept.erase(m_kept.begin());
    m_kept.push_back(probe);
    return probe.paints;
}
