#pragma once

#include <QObject>

class QAbstractScrollArea;
class QPainter;
class QRegion;
class QWidget;

// Lets a scroll area whose style sheet gives it an opaque background repaint
// its viewport alone. A style sheet background turns the viewport's own fill
// off, so Qt takes the viewport for see-through and repaints every widget
// under it first (the dock with its title, the main window) for each changed
// cell. The viewport is marked opaque and fills itself with its style sheet
// background colour (which the style sheet puts in its palette) before the
// view paints its cells.
class OpaqueViewport : public QObject
{
public:
    // Only for a scroll area whose style sheet background is one opaque colour.
    static void install(QAbstractScrollArea* area);
    // Fills the region of an opaque viewport with its style sheet background
    // (a view that paints its own viewport fills it in its own paint).
    static void fill(QPainter* painter, const QWidget* viewport, const QRegion& region);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
