#pragma once

#include "QOrvoClient_LayoutHelper.h"

// The standard layout with four narrow docks on the right: the supply and
// purchase lists (keys 5 and 6) side by side, and below them keys 3 and 4
// side by side at a fixed height. The order book keeps its own width.
class QOrvoClient_LayoutHelperPelora : public QOrvoClient_LayoutHelper
{
public:
    QOrvoClient_LayoutHelperPelora() = default;
    ~QOrvoClient_LayoutHelperPelora() = default;

    void arrangeWidgets(QOrvoClient_MainWindow* window) override;

protected:
    static constexpr int kSideDockWidth = 264;
    // Keys 5 and 6 at least kSideDockWidth wide with a vertical title bar and
    // no other feature, one above the other in the right area.
    void dockListsRight(QOrvoClient_MainWindow* window);
    // A narrow dock: at least kSideDockWidth wide, vertical title bar only.
    static void makeSideDock(QDockWidget* dock);
};
