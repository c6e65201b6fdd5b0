#pragma once

#include "TevClientGraph_global.h"

#include <QList>
#include <QMap>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QPainter;
class TEVCLIENT_AnalysisAlgorithmsInterface;
class TEVCLIENT_AnalysisAlgorithmsSettingDialog;
class TEVCLIENT_GraphWidget;

// The drawing tools of one chart period of one chart: the tools drawn, one
// prototype per tool type, the "画线分析" menu, the context menu of a
// selected tool and one settings dialog. The chart makes ten (one per
// period) with itself as parent and sends every event, menu and drawing call
// to the pool of its current period. The entry points are virtual so that
// chart tests can record the calls with a fake pool.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsPool : public QObject
{
    Q_OBJECT
public:
    // Ids of the tool types run 0..kTypeCount-1.
    static constexpr int kTypeCount = 12;
    // Interaction states.
    enum State { Armed = 0, Idle = 1, Dragging = 2, Pressed = 3, ContextMenu = 4, Initial = 5 };

    explicit TEVCLIENT_AnalysisAlgorithmsPool(TEVCLIENT_GraphWidget* graphWidget);
    ~TEVCLIENT_AnalysisAlgorithmsPool() override;

    // Adds the "画线分析" submenu with one action per tool type.
    virtual void addMenu(QMenu* menu);
    // Arms tool type id for the next press (ids above 11 are ignored) and
    // hides the chart's cross-hair.
    virtual void setCurrentType(int id);

    // Event entry points, with the event's point in widget pixels; true when
    // the pool handled the event and the chart must not.
    virtual bool mousePress(const QPoint& point);
    virtual bool mouseMove(const QPoint& point);
    virtual bool mouseRelease(const QPoint& point);
    virtual bool rightClick(const QPoint& point);
    virtual bool showToolTip(const QPoint& point, QString& text);
    // Deletes every selected tool; always true.
    virtual bool deleteSelectedElements();
    // Delete deletes the selected tools (true); other keys are not handled.
    virtual bool keyPress(int key);

    // Draws every tool but the one under the mouse into the off-screen image.
    virtual void drawElements(QPainter* painter);
    // Draws the tool being created or moved over the image.
    virtual void drawCurrentElement(QPainter* painter);

    TEVCLIENT_AnalysisAlgorithmsInterface* getSelectedElementAt(const QPoint& point);
    TEVCLIENT_AnalysisAlgorithmsInterface* getElementAt(const QPoint& point);
    TEVCLIENT_AnalysisAlgorithmsInterface* createElement(int id, const QPoint& point);
    void createContextMenu();

    TEVCLIENT_GraphWidget* graphWidget() const { return m_graphWidget; }
    int currentType() const { return m_currentType; }
    int state() const { return m_state; }
    const QList<TEVCLIENT_AnalysisAlgorithmsInterface*>& elements() const { return m_elements; }
    // The tool being created or dragged, or the one the context menu acts on.
    TEVCLIENT_AnalysisAlgorithmsInterface* currentElement() const { return m_currentElement; }
    const QMap<int, TEVCLIENT_AnalysisAlgorithmsInterface*>& prototypes() const { return m_prototypes; }
    QMenu* contextMenu() { return &m_contextMenu; }
    const QList<QAction*>& typeActions() const { return m_typeActions; }
    // The settings dialog, made on the first "属性" command; null before.
    TEVCLIENT_AnalysisAlgorithmsSettingDialog* settingDialog() const { return m_settingDialog; }

private slots:
    void showPropertySlot();
    void deleteAElementSlot();
    void deleteAllElementsSlot();
    void unselectAElementSlot();
    void unselectAllElementsSlot();
    void selectedTypeSlot();

protected:
    // Whether the left button is down now; a drag whose release went to a
    // popup ends at the next move without it.
    virtual bool leftButtonHeld() const;

    QList<TEVCLIENT_AnalysisAlgorithmsInterface*> m_elements;
    int m_currentType = 0;
    TEVCLIENT_GraphWidget* m_graphWidget = nullptr;
    int m_state = Initial;
    TEVCLIENT_AnalysisAlgorithmsInterface* m_currentElement = nullptr;
    QPoint m_lastPoint;
    QMenu m_contextMenu;
    QList<QAction*> m_typeActions;
    QMap<int, TEVCLIENT_AnalysisAlgorithmsInterface*> m_prototypes;
    TEVCLIENT_AnalysisAlgorithmsSettingDialog* m_settingDialog = nullptr;

private:
    TEVCLIENT_AnalysisAlgorithmsInterface* pick(const QPoint& point, bool selectedOnly);
    // Ends a creation, drag or click on the current tool: re-anchors it,
    // forgets it and repaints.
    void finishCurrentElement();
    // Deletes a tool already taken out of `m_elements`: a drag of it ends
    // and a settings dialog open on it is closed first.
    void destroyElement(TEVCLIENT_AnalysisAlgorithmsInterface* element);
    void requestRepaint();

    QPoint m_pressPoint;
    // Something moved since the last press: the release is not a click.
    bool m_movedSincePress = false;
    // The pool took the last press; otherwise the chart did, and gets the
    // release as well.
    bool m_pressHandled = false;
};
