#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QRect>
#include <QVarLengthArray>
#include <QVector>

class QAbstractItemView;
class QModelIndex;

// Gathers the repaints of a table view's changed cells while a batch is
// open (a board row or an order-book pass being written) and asks the
// viewport for one repaint of their union when the batch ends, instead of
// one repaint, with its own dirty-region merge, per changed cell.
//
// It takes over the view's own reaction to the model's dataChanged: outside
// a batch each change reaches the view's slot as before. The model still
// reports every cell, so its other listeners (the table widget's
// itemChanged, cellChanged and sorting, anyone spying on the model) hear
// what they heard. Within a batch the view's reaction is what it does for a
// view with no editors open: the cell's repaint, an accessibility update
// while accessibility is active, and a size hint update for a view sized to
// its contents.
class CellRepaints : public QObject
{
public:
    // For a table view whose model is set for good (a table widget's).
    explicit CellRepaints(QAbstractItemView* view);

    // Adds a viewport rectangle to repaint when the open batch ends
    // (at once when none is open).
    void add(const QRect& rect);

    // Holds the repaints from its making to its end; nests.
    class Batch
    {
    public:
        explicit Batch(CellRepaints* repaints);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        CellRepaints* m_repaints;
    };

private:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void begin();
    void end();
    // Repaints the kept rectangles as one region and forgets them.
    void flush();

    QAbstractItemView* m_view;
    // The view's own slot, disconnected from the model and called outside batches.
    QMetaMethod m_viewSlot;
    bool m_takenOver = false;
    int m_depth = 0;
    // The rectangles of the open batch; a board row has at most some twenty cells.
    QVarLengthArray<QRect, 32> m_rects;
    // The span of cells reported in the open batch (x columns, y rows), for
    // the accessibility update; null when none was.
    QRect m_cells;
};
