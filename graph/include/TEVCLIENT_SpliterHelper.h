#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;
class QWidget;

// Divides its owner widget into a stack of panes separated by draggable
// lines, without child widgets: it keeps each pane's far edge as a number,
// answers geometry questions, draws the separators into the owner's painter
// and moves them on mouse drags and owner resizes. Panes can be hidden; the
// others give or take the space within their minimum and maximum sizes. At
// most 32 panes.
class TEVCLIENT_EXPORT TEVCLIENT_SpliterHelper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxItems = 32;

    // Panes stacked top to bottom with these minimum and maximum sizes.
    TEVCLIENT_SpliterHelper(const QList<int>& minimums, QList<int> maximums, QWidget* owner);
    // `count` panes (minimum 100, maximum 150, pane 0's 1000); `vertical`
    // true places them side by side.
    TEVCLIENT_SpliterHelper(int count, QWidget* owner, bool vertical);
    ~TEVCLIENT_SpliterHelper() override;

    bool isItemVisible(int i) const;
    int getLastVisibleItem() const { return m_lastVisible; }
    int getVisibleItemCount() const { return m_visibleCount; }
    // The nearest visible pane before i, -1 when none.
    int getLastVisibleIdx(int i) const;
    bool isMoveStarted() const { return m_dragMask != 0; }
    // Far edge of pane i.
    int getY(int i) const;
    // Size of pane i; 0 for a hidden pane.
    int getH(int i) const;
    // Pane i without its separator and the owner's last column; the null
    // rectangle for a hidden pane.
    QRect getRect(int i) const;
    void checkValidate() {}
    int itemCount() const { return m_positions.size(); }

    // Shows or hides pane i. Every call with a valid index first tells the
    // owner through signal_ItemVisibilityAsked, whether it changes anything
    // here or not: an owner that keeps a pane hidden for lack of room still
    // learns that it was switched off.
    void setItemVisible(int i, bool visible);
    // Lays the panes out as their owner decided: a pane with a positive
    // size shows at that size, stacked in order from the owner's top; the
    // others are hidden and keep their positions. Nothing is spread and no
    // signal is emitted; true when the layout changed. A call that would
    // leave no pane visible changes nothing.
    bool setItemSizes(const QVector<int>& sizes);
    void distributeSize(int delta);
    void resizeValue(int oldExtent, int newExtent);
    void drag(int i, int coordinate);
    void _distribute0(int delta, QVector<int>& sizes);
    void _distribute1(int delta, QVector<int>& sizes);
    void checkCacheData();
    // Spreading mode: false first-fit (the default), true rotating.
    void setRotatingDistribution(bool on) { m_rotating = on; }

    void mousePress(const QPoint& point);
    void mouseMove(const QPoint& point);
    void mouseRlease(const QPoint& point);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // One line per visible pane at its far edge, in the colour.
    void drawSpliterLine(QPainter& painter, const QColor& color);

signals:
    void signal_NeedUpdate();
    // setItemVisible(i, visible) was called, before it does anything.
    void signal_ItemVisibilityAsked(int i, bool visible);

private:
    void init(QWidget* owner);
    int ownerExtent() const;
    int end() const;
    // Position of the nearest visible pane before i, 0 when none.
    int startOf(int i) const;
    bool validIndex(int i) const { return i >= 0 && i < m_positions.size(); }
    void updateOwner();

    QVector<int> m_maximums;
    QVector<int> m_minimums;
    QVector<int> m_positions;
    QWidget* m_owner = nullptr;
    quint32 m_hoverMask = 0;
    quint32 m_dragMask = 0;
    quint32 m_hiddenMask = 0;
    bool m_vertical = false;
    bool m_rotating = false;
    quint16 m_rotationStart = 0;
    qint8 m_lastVisible = -1;
    qint8 m_visibleCount = 0;
};
