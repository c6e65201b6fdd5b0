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

bool OpaqueViewport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // The style sheet's background colour is the viewport's palette brush.
        auto* viewport = static_cast<QWidget*>(watched);
        const QBrush& background = viewport->palette().brush(viewport->backgroundRole());
        QPainter painter(viewport);
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
            painter.fillRect(rect, background);
    }
    return false;
}
