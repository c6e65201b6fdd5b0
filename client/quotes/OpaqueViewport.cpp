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
        painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        QStyleOption option;
        option.initFrom(viewport);
        viewport->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, viewport);
    }
    return false;
}
