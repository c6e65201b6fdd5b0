/*
 * Paints a scroll area's background from an event filter owned by its viewport; fill serves both
 * that filter and views that call it directly.
 */
#include "OpaqueViewport.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>

void OpaqueViewport::install(QAbstractScrollArea* area)
{
    QWidget* viewport = area->viewport();
    viewport->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport->installEventFilter(new OpaqueViewport(viewport));
}

void OpaqueViewport::fill(QPainter* painter, const QWidget* viewport, const QRegion& region)
{
    // The style sheet's background colour is the viewport's palette brush.
    const QBrush& background = viewport->palette().brush(viewport->backgroundRole());
    for (const QRect& rect : region)
        painter->fillRect(rect, background);
}

bool OpaqueViewport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* viewport = static_cast<QWidget*>(watched);
        QPainter painter(viewport);
        fill(&painter, viewport, static_cast<QPaintEvent*>(event)->region());
    }
    // Returning false lets the paint event go on to the view, which draws over the fill; the
    // painter has already ended with its block.
    return false;
}
