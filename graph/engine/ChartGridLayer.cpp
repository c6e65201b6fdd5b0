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

void ChartGridLayer::redraw(const QImage& target, const Look& look)
{
    m_image = QImage(target.size(), target.format());
    m_image.fill(look.background);
    m_look = look;
    m_runs.clear();
    m_runsValid = m_image.depth() == 32 && !m_image.isNull();
    if (m_runsValid)
        m_backgroundPixel = reinterpret_cast<const quint32*>(m_image.constScanLine(0))[0];
    {
        QPainter painter(&m_image);
        for (const QRect& pane : look.panes) {
            if (!pane.isNull())
                drawPane(painter, pane, look);
        }
    }
    if (!m_runsValid)
        return;
    // Runs closer than this are copied as one: the background between them is
    // copied too, which costs less than another call.
    const int kJoinGap = 16;
    for (int y = 0; y < m_image.height(); ++y) {
        const quint32* row = reinterpret_cast<const quint32*>(m_image.constScanLine(y));
        int x = 0;
        while (x < m_image.width()) {
            if (row[x] == m_backgroundPixel) {
                ++x;
                continue;
            }
            const int start = x;
            int end = x + 1;  // one past the last non-background pixel so far
            for (int next = end; next < m_image.width() && next - end < kJoinGap; ++next) {
                if (row[next] != m_backgroundPixel)
                    end = next + 1;
            }
            m_runs.append(Run{y, start, end - start});
            x = end;
        }
    }
}

void ChartGridLayer::copyInto(QImage& target, const Look& look)
{
    if (m_image.size() != target.size() || m_image.format() != target.format() || !(m_look == look))
        redraw(target, look);
    if (!m_runsValid) {
        // Same size and format: a plain copy of the bytes, into the target's own buffer.
        std::memcpy(target.bits(), m_image.constBits(), size_t(m_image.sizeInBytes()));
        return;
    }
    // The background as the layer holds it, then the frames and lines.
    target.fill(m_backgroundPixel);
    uchar* to = target.bits();
    const uchar* from = m_image.constBits();
    const qsizetype toStride = target.bytesPerLine();
    const qsizetype fromStride = m_image.bytesPerLine();
    const int kShortRun = 8;  // pixels copied one by one rather than by a call
    for (const Run& run : m_runs) {
        auto* out = reinterpret_cast<quint32*>(to + run.y * toStride) + run.x;
        const auto* in = reinterpret_cast<const quint32*>(from + run.y * fromStride) + run.x;
        if (run.length <= kShortRun) {
            for (int i = 0; i < run.length; ++i)
                out[i] = in[i];
        } else {
            std::memcpy(out, in, size_t(run.length) * 4);
        }
    }
}
