#include "ChartGridLayer.h"

#include <QPainter>
#include <cstring>

bool ChartGridLook::operator==(const ChartGridLook& other) const
{
    if (background != other.background || grid != other.grid || linesHidden != other.linesHidden
        || verticalHidden != other.verticalHidden)
        return false;
    for (int i = 0; i < kPanes; ++i) {
        if (panes[i] != other.panes[i])
            return false;
    }
    return true;
}

void ChartGridLayer::drawPane(QPainter& painter, const QRect& rect, const Look& look)
{
    painter.setPen(QPen(look.grid, 1, Qt::SolidLine));
    painter.drawRect(rect);
    if (look.linesHidden)
        return;
    painter.setPen(QPen(look.grid, 1, Qt::DashLine));
    if (!look.verticalHidden) {
        for (int x = rect.left() + kGridStep; x < rect.right(); x += kGridStep)
            painter.drawLine(x, rect.top(), x, rect.bottom());
    }
    for (int y = rect.top() + kGridStep; y < rect.bottom(); y += kGridStep)
        painter.drawLine(rect.left(), y, rect.right(), y);
}

void ChartGridLayer::copyInto(QImage& target, const Look& look)
{
    if (m_image.size() != target.size() || m_image.format() != target.format() || !(m_look == look)) {
        m_image = QImage(target.size(), target.format());
        m_image.fill(look.background);
        QPainter painter(&m_image);
        for (const QRect& pane : look.panes) {
            if (!pane.isNull())
                drawPane(painter, pane, look);
        }
        m_look = look;
    }
    // Same size and format: a plain copy of the bytes, into the target's own buffer.
    std::memcpy(target.bits(), m_image.constBits(), size_t(m_image.sizeInBytes()));
}
