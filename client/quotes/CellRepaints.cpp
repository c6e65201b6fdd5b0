#include "CellRepaints.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QRegion>

#include <algorithm>

namespace {

// The union of the rectangles as one region. Rectangles of one band (the
// cells of a row) are put in x order and joined where they overlap or
// touch, which gives the region's own rectangles at once; rectangles of
// several bands are united one by one.
QRegion unionOf(QRect* rects, int count)
{
    const int top = rects[0].top();
    const int bottom = rects[0].bottom();
    const bool oneBand = std::all_of(rects, rects + count, [top, bottom](const QRect& r) {
        return r.top() == top && r.bottom() == bottom;
    });
    if (!oneBand) {
        QRegion region;
        for (int i = 0; i < count; ++i)
            region += rects[i];
        return region;
    }
    std::sort(rects, rects + count, [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    int kept = 0;
    for (int i = 1; i < count; ++i) {
        if (rects[i].left() <= rects[kept].right() + 1)
            rects[kept].setRight(qMax(rects[kept].right(), rects[i].right()));
        else
            rects[++kept] = rects[i];
    }
    QRegion region;
    region.setRects(rects, kept + 1);
    return region;
}

}

CellRepaints::CellRepaints(QAbstractItemView* view)
    : QObject(view)
    , m_view(view)
{
    QAbstractItemModel* model = view->model();
    // The view's own slot (made by setModel, and not reachable by pointer
    // from outside the view) is replaced by one that forwards to it outside
    // batches. Should it not be found, the view keeps repainting each cell
    // itself and batches only gather what is added.
    const QMetaObject* viewMeta = view->metaObject();
    m_viewSlot = viewMeta->method(viewMeta->indexOfSlot("dataChanged(QModelIndex,QModelIndex,QVector<int>)"));
    const QMetaMethod signal = QMetaMethod::fromSignal(&QAbstractItemModel::dataChanged);
    m_takenOver = model && m_viewSlot.isValid() && QObject::disconnect(model, signal, view, m_viewSlot);
    if (m_takenOver)
        connect(model, &QAbstractItemModel::dataChanged, this, &CellRepaints::dataChanged);
}

void CellRepaints::add(const QRect& rect)
{
    const QRect shown = rect & m_view->viewport()->rect();
    if (shown.isEmpty())
        return;
    if (m_depth == 0) {
        m_view->viewport()->update(shown);
        return;
    }
    m_rects.append(shown);
}

void CellRepaints::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    if (m_depth == 0) {
        m_viewSlot.invoke(m_view, Qt::DirectConnection, Q_ARG(QModelIndex, topLeft), Q_ARG(QModelIndex, bottomRight),
                          Q_ARG(QVector<int>, roles));
        return;
    }
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // A hidden view repaints nothing now; it is painted whole when it shows.
    if (m_view->isVisible())
        add(topLeft == bottomRight ? m_view->visualRect(topLeft)
                                   : m_view->visualRect(topLeft) | m_view->visualRect(bottomRight));
    m_cells |= QRect(QPoint(topLeft.column(), topLeft.row()), QPoint(bottomRight.column(), bottomRight.row()));
}

void CellRepaints::begin()
{
    ++m_depth;
}

void CellRepaints::end()
{
    if (--m_depth == 0)
        flush();
}

void CellRepaints::flush()
{
    if (!m_rects.isEmpty()) {
        if (m_rects.size() == 1)
            m_view->viewport()->update(m_rects.first());
        else
            m_view->viewport()->update(unionOf(m_rects.data(), m_rects.size()));
        m_rects.clear();
    }
    if (m_cells.isNull())
        return;
#ifndef QT_NO_ACCESSIBILITY
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(m_view, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(m_cells.top());
        event.setFirstColumn(m_cells.left());
        event.setLastRow(m_cells.bottom());
        event.setLastColumn(m_cells.right());
        QAccessible::updateAccessibility(&event);
    }
#endif
    if (m_view->sizeAdjustPolicy() == QAbstractScrollArea::AdjustToContents)
        m_view->updateGeometry();
    m_cells = QRect();
}

CellRepaints::Batch::Batch(CellRepaints* repaints)
    : m_repaints(repaints)
{
    m_repaints->begin();
}

CellRepaints::Batch::~Batch()
{
    m_repaints->end();
}
