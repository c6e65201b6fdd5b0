#include "OpaqueViewport.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

void OpaqueViewport::install(QAbstractScrollArea* area)
{
    QWidget* viewport = area->viewport();
    viewport->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport->installEventFilter(new OpaqueViewport(viewport));
}

bool OpaqueViewport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        auto* viewport = static_cast<QWidget*>(watched);
        QPainter painter(viewport);
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        painter.setClipRegion(region);
        // The style sheet's background colour is the viewport's palette
        // brush; the style then adds what else the sheet draws.
        painter.fillRect(region.boundingRect(), viewport->palette().brush(viewport->backgroundRole()));
        QStyleOption option;
        option.initFrom(viewport);
        viewport->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, viewport);
    }
    return false;
}
