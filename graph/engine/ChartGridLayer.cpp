/*
 * Paints the grid into a scratch image, boils that down to its distinct pixel rows, and fills the
 * chart's image from them by plain memory copies. copyInto() is the way in: it calls redraw() when
 * the stored rows no longer fit the request, then copies row by row through m_rowIndex.
 */
#include "ChartGridLayer.h"

#include <QHash>
#include <QPainter>
#include <cstring>

// copyInto() relies on this to notice a change, so a field added to the struct must be compared
// here too, or outdated rows would be copied.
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
        // Lines start one step inside the frame and stop short of its far side: a pane from 0 to
        // 99 gets them at 32, 64 and 96.
        for (int x = rect.left() + kGridStep; x < rect.right(); x += kGridStep)
            painter.drawLine(x, rect.top(), x, rect.bottom());
    }
    for (int y = rect.top() + kGridStep; y < rect.bottom(); y += kGridStep)
        painter.drawLine(rect.left(), y, rect.right(), y);
}

void ChartGridLayer::redraw(const QImage& target, const Look& look)
{
    QImage image(target.size(), target.format());
    image.fill(look.background);
    {
        // The inner block ends the painter before the pixels are read back.
        QPainter painter(&image);
        for (const QRect& pane : look.panes) {
            if (!pane.isNull())
                drawPane(painter, pane, look);
        }
    }
    m_size = target.size();
    m_format = target.format();
    m_look = look;
    // Counts the bytes that carry pixels, without the padding at the end of a scan line: 100
    // pixels take 400 bytes at 32 bits and (100 + 7) / 8 = 13 at 1 bit.
    m_rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    m_rows.clear();
    m_rowIndex.resize(image.height());
    QHash<uint, QVector<int>> byHash;  // rows kept, by the hash of their bytes
    int kept = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        const uint hash = qHashBits(line, size_t(m_rowBytes));
        int found = -1;
        for (int row : byHash.value(hash)) {
            // Different rows can share a hash, so only equal bytes make a match.
            if (std::memcmp(m_rows.constData() + row * m_rowBytes, line, size_t(m_rowBytes)) == 0) {
                found = row;
                break;
            }
        }
        if (found < 0) {
            found = kept++;
            m_rows.append(reinterpret_cast<const char*>(line), int(m_rowBytes));
            byHash[hash].append(found);
        }
        m_rowIndex[y] = found;
    }
}

void ChartGridLayer::copyInto(QImage& target, const Look& look)
{
    copyInto(target, look, target.rect());
}

void ChartGridLayer::copyInto(QImage& target, const Look& look, const QRect& area)
{
    if (m_size != target.size() || m_format != target.format() || !(m_look == look))
        redraw(target, look);
    const QRect part = area & target.rect();
    if (part.isEmpty())
        return;
    uchar* to = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const char* rows = m_rows.constData();
    // A part of the rows needs whole bytes per pixel; other formats take whole rows.
    const bool wholeRows = part.left() == 0 && part.width() == target.width();
    if (wholeRows || target.depth() % 8) {
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(to + y * stride, rows + m_rowIndex.at(y) * m_rowBytes, size_t(m_rowBytes));
        return;
    }
    const qsizetype pixel = target.depth() / 8;
    // Stored rows begin at column 0, so the same offset applies to source and target: column 10 at
    // 4 bytes a pixel is byte 40 in both.
    const qsizetype offset = part.left() * pixel;
    const size_t bytes = size_t(part.width() * pixel);
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::memcpy(to + y * stride + offset, rows + m_rowIndex.at(y) * m_rowBytes + offset, bytes);
}
