/*
 * Turns mouse, key and menu input on a chart into creating, selecting, dragging, editing and
 * deleting drawing tools. A press either creates a tool from the armed type's prototype or picks a
 * selected tool; moves shift that current tool by pixel steps; the release re-anchors it and sets
 * the state back to Idle. The current tool is shared by these steps: it is left out of the
 * off-screen drawing and painted separately, and the context menu's slots act on it while the menu
 * is open. The pool owns its tools, prototypes, type actions and settings dialog.
 */
#include "TEVCLIENT_AnalysisAlgorithmsPool.h"

#include "TEVCLIENT_AnalysisAlgorithmsChannel.h"
#include "TEVCLIENT_AnalysisAlgorithmsFans.h"
#include "TEVCLIENT_AnalysisAlgorithmsFibonacci.h"
#include "TEVCLIENT_AnalysisAlgorithmsLine.h"
#include "TEVCLIENT_AnalysisAlgorithmsSettingDialog.h"
#include "TEVCLIENT_AnalysisAlgorithmsShapes.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QAction>
#include <QGuiApplication>

namespace {
// A tool counts as hit below this distance in pixels.
const double kPickTolerance = TEVCLIENT_AnalysisAlgorithmsBase::kReach;
}

TEVCLIENT_AnalysisAlgorithmsPool::TEVCLIENT_AnalysisAlgorithmsPool(TEVCLIENT_GraphWidget* graphWidget)
    : QObject(graphWidget), m_graphWidget(graphWidget)
{
    // Prototypes are never drawn; they are made without the chart, which is
    // still being built when it makes its pools, and give it to the tools
    // they create.
    const QPoint origin(0, 0);
    // The order here is free, as each prototype is filed under its own type id. The ids must be
    // distinct and run from 0 without gaps, because the menu loop and createElement look them up
    // by number.
    const QList<TEVCLIENT_AnalysisAlgorithmsInterface*> prototypes{
        new TEVCLIENT_AnalysisAlgorithmsLine(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsLine2(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsFibonacciArcs(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsFibonacciLines(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsGannLine(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsSpeedResistanceLines(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsHilexs(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsFibonacciCycleLines(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsCycleLines(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsRectangle(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsEllipse(nullptr, origin),
        new TEVCLIENT_AnalysisAlgorithmsEquidistantChannelLines(nullptr, origin),
    };
    for (TEVCLIENT_AnalysisAlgorithmsInterface* prototype : prototypes)
        m_prototypes.insert(prototype->getTypeId(), prototype);
    // Comes after the map is filled, since the type actions take their names from the prototypes.
    createContextMenu();
}

TEVCLIENT_AnalysisAlgorithmsPool::~TEVCLIENT_AnalysisAlgorithmsPool()
{
    m_currentElement = nullptr;
    qDeleteAll(m_elements);
    m_elements.clear();
    qDeleteAll(m_typeActions);
    m_typeActions.clear();
    qDeleteAll(m_prototypes);
    m_prototypes.clear();
    // The dialog is made without a parent, so no QObject tree deletes it.
    delete m_settingDialog;
    m_settingDialog = nullptr;
}

void TEVCLIENT_AnalysisAlgorithmsPool::createContextMenu()
{
    m_contextMenu.clear();
    m_contextMenu.addAction(tr("属性"), this, &TEVCLIENT_AnalysisAlgorithmsPool::showPropertySlot);
    m_contextMenu.addSeparator();
    m_contextMenu.addAction(tr("删除(&D)"), this, &TEVCLIENT_AnalysisAlgorithmsPool::deleteAElementSlot);
    QObject* owner = m_graphWidget ? static_cast<QObject*>(m_graphWidget) : this;
    auto* deleteSelected = new QAction(tr("删除全部所选"), owner);
    deleteSelected->setShortcut(Qt::Key_Delete);
    deleteSelected->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteSelected, &QAction::triggered, this, &TEVCLIENT_AnalysisAlgorithmsPool::deleteAllElementsSlot);
    m_contextMenu.addAction(deleteSelected);
    m_contextMenu.addSeparator();
    m_contextMenu.addAction(tr("反选全部"), this, &TEVCLIENT_AnalysisAlgorithmsPool::unselectAllElementsSlot);
    m_contextMenu.addAction(tr("取消选择(&U)"), this, &TEVCLIENT_AnalysisAlgorithmsPool::unselectAElementSlot);

    qDeleteAll(m_typeActions);
    m_typeActions.clear();
    // Actions are appended in id order, so an action's place in `m_typeActions` is its type id;
    // selectedTypeSlot relies on that. An id without a prototype gets a nameless action, which
    // keeps the later places right.
    for (int id = 0; id < kTypeCount && id < m_prototypes.size(); ++id) {
        TEVCLIENT_AnalysisAlgorithmsInterface* prototype = m_prototypes.value(id);
        auto* action = new QAction(prototype ? prototype->getName() : QString(), this);
        connect(action, &QAction::triggered, this, &TEVCLIENT_AnalysisAlgorithmsPool::selectedTypeSlot);
        m_typeActions.append(action);
    }
}

void TEVCLIENT_AnalysisAlgorithmsPool::addMenu(QMenu* menu)
{
    if (!menu)
        return;
    QMenu* tools = menu->addMenu(QStringLiteral("画线分析"));
    // The menu only shows these actions; the pool goes on owning them.
    for (QAction* action : qAsConst(m_typeActions))
        tools->addAction(action);
}

void TEVCLIENT_AnalysisAlgorithmsPool::setCurrentType(int id)
{
    if (id > kTypeCount - 1)
        return;
    if (m_graphWidget)
        m_graphWidget->showCross(false);
    // One arming creates one tool: the next press uses it up by moving the state on to Pressed.
    m_state = Armed;
    m_currentType = id;
}

void TEVCLIENT_AnalysisAlgorithmsPool::requestRepaint()
{
    if (m_graphWidget)
        m_graphWidget->needUpdate(true);
}

bool TEVCLIENT_AnalysisAlgorithmsPool::leftButtonHeld() const
{
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

// --- Picking -----------------------------------------------------------------------

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsPool::pick(const QPoint& point, bool selectedOnly)
{
    // The nearest tool below the tolerance, the earliest on a tie. Every
    // tool examined sets its grabbed points from the point.
    TEVCLIENT_AnalysisAlgorithmsInterface* result = nullptr;
    double best = kPickTolerance;
    double distance = kPickTolerance;
    for (TEVCLIENT_AnalysisAlgorithmsInterface* element : qAsConst(m_elements)) {
        // Skipped before the hit test, so an unselected tool keeps its grabbed flags as they were.
        if (selectedOnly && !element->isSelected())
            continue;
        // Only the distance is used, not the return value. The call does more than measure: the
        // flags it leaves on the tool decide which points the following drag moves.
        element->hitTest(point, &distance);
        if (distance < kPickTolerance && distance < best) {
            best = distance;
            result = element;
        }
    }
    return result;
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsPool::getSelectedElementAt(const QPoint& point)
{
    return pick(point, true);
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsPool::getElementAt(const QPoint& point)
{
    return pick(point, false);
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsPool::createElement(int id, const QPoint& point)
{
    // The unsigned comparison covers both ends: -1 becomes a huge number and is refused just like
    // 12.
    if (unsigned(id) >= unsigned(kTypeCount))
        return nullptr;
    TEVCLIENT_AnalysisAlgorithmsInterface* prototype = m_prototypes.value(id);
    TEVCLIENT_AnalysisAlgorithmsInterface* element = prototype ? prototype->create(m_graphWidget, point) : nullptr;
    // From here on the pool owns the tool, until destroyElement or the destructor deletes it.
    if (element)
        m_elements.append(element);
    return element;
}

// --- Mouse, keys, tool tips --------------------------------------------------------

bool TEVCLIENT_AnalysisAlgorithmsPool::mousePress(const QPoint& point)
{
    m_lastPoint = point;
    m_pressPoint = point;
    m_movedSincePress = false;
    // An armed press is taken whatever lies under it, and even when no tool could be made. The new
    // tool becomes the current one, so the moves that follow draw it out.
    if (m_state == Armed) {
        m_currentElement = createElement(m_currentType, point);
        requestRepaint();
        m_state = Pressed;
        m_pressHandled = true;
        return true;
    }
    // Only a selected tool can be dragged. A press on an unselected one returns false and goes to
    // the chart; the release then selects it.
    m_currentElement = getSelectedElementAt(point);
    m_state = Pressed;
    m_pressHandled = m_currentElement != nullptr;
    return m_pressHandled;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::mouseMove(const QPoint& point)
{
    // Stands before the checks below so that moves the pool does not handle count too. Coming back
    // does not reset it: after a press at (10, 10), a move to (12, 10) and back, the press still
    // counts as moved.
    if (point != m_pressPoint)
        m_movedSincePress = true;
    if ((m_state != Dragging && m_state != Pressed) || !m_currentElement)
        return false;
    if (!leftButtonHeld()) {
        // The release went elsewhere (to a popup, say): the drag is over.
        finishCurrentElement();
        return false;
    }
    // Steps are taken from the last point, not from the press: a press at (100, 50) with moves to
    // (103, 50) and (105, 52) gives (3, 0) and (2, 2), together (5, 2).
    const QPoint delta = point - m_lastPoint;
    m_lastPoint = point;
    m_currentElement->moveBy(delta);
    requestRepaint();
    // This also keeps the release from being taken as a click, which would toggle the selection.
    m_state = Dragging;
    return true;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::mouseRelease(const QPoint& point)
{
    // Read and cleared before the returns below, so the flag does not outlive this release.
    const bool pressHandled = m_pressHandled;
    m_pressHandled = false;
    if (m_state == Pressed) {
        // Only a release where the press was is a click; after a move with
        // nothing to drag the chart was scrolling, and the release is its.
        if (m_movedSincePress && !m_currentElement)
            return false;
        // A click searches all tools again, selected or not, so it may land on a nearer tool than
        // the one picked at the press. A locked tool keeps its selection but is still finished
        // below.
        m_currentElement = getElementAt(point);
        if (m_currentElement && !m_currentElement->isLocked())
            m_currentElement->toggleSelected();
    }
    // Null here after a click on empty chart. The state then stays Pressed, which does no harm to
    // later moves, as mouseMove also asks for a current tool.
    if (!m_currentElement)
        return false;
    finishCurrentElement();
    // The release of a press the chart took (a click on an unselected tool,
    // where the chart may have begun to drag-scroll) goes on to the chart
    // too, so that it ends its drag.
    return pressHandled;
}

void TEVCLIENT_AnalysisAlgorithmsPool::finishCurrentElement()
{
    if (m_currentElement) {
        // The order matters: the drag changed the pixels, so the values are taken from them first.
        // The other way round, the old values would put the tool back where it was.
        m_currentElement->pixelsToValues();
        m_currentElement->valuesToPixels();
    }
    m_currentElement = nullptr;
    requestRepaint();
    m_state = Idle;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::rightClick(const QPoint& point)
{
    // A right click also ends a pending creation: whether a tool is hit or not, the state ends as
    // Idle, no longer Armed.
    m_state = ContextMenu;
    m_currentElement = getSelectedElementAt(point);
    if (!m_currentElement) {
        m_state = Idle;
        return false;
    }
    // At the click, from its place on the chart: no question to the window system.
    m_contextMenu.exec(m_graphWidget ? m_graphWidget->mapToGlobal(point) : point);
    // exec returns once the menu has closed and the chosen slot has run. That slot may have
    // deleted the tool, so the pointer is dropped without being used.
    m_currentElement = nullptr;
    m_state = Idle;
    requestRepaint();
    return true;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::showToolTip(const QPoint& point, QString& text)
{
    // A selected tool within reach wins even when an unselected one is nearer.
    TEVCLIENT_AnalysisAlgorithmsInterface* element = getSelectedElementAt(point);
    if (!element)
        element = getElementAt(point);
    if (!element)
        return false;
    text = element->getDescription();
    return true;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::deleteSelectedElements()
{
    bool deleted = false;
    for (int i = 0; i < m_elements.size();) {
        if (m_elements.at(i)->isSelected()) {
            // The index stays put after a removal, because the next tool moves into its place.
            // With A and B selected and C not, A and B both go at index 0, then C moves it to 1.
            destroyElement(m_elements.takeAt(i));
            deleted = true;
        } else {
            ++i;
        }
    }
    if (deleted)
        requestRepaint();
    return true;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::keyPress(int key)
{
    if (key == Qt::Key_Delete)
        return deleteSelectedElements();
    return false;
}

void TEVCLIENT_AnalysisAlgorithmsPool::destroyElement(TEVCLIENT_AnalysisAlgorithmsInterface* element)
{
    if (!element)
        return;
    // The ContextMenu state is left alone here, since rightClick resets it when the menu closes.
    if (element == m_currentElement) {
        m_currentElement = nullptr;
        if (m_state == Dragging || m_state == Pressed)
            m_state = Idle;
    }
    // Must come before the delete: the dialog keeps a bare pointer to the property, which lives
    // inside the tool.
    if (m_settingDialog)
        m_settingDialog->releaseProperty(element->getProperty());
    delete element;
}

// --- Drawing -----------------------------------------------------------------------

void TEVCLIENT_AnalysisAlgorithmsPool::drawElements(QPainter* painter)
{
    if (!painter)
        return;
    for (TEVCLIENT_AnalysisAlgorithmsInterface* element : qAsConst(m_elements)) {
        // During a drag the current tool's pixels are ahead of its values; converting it here
        // would undo the movement not yet re-anchored.
        if (element == m_currentElement)
            continue;
        element->valuesToPixels();
        element->draw(painter);
    }
}

void TEVCLIENT_AnalysisAlgorithmsPool::drawCurrentElement(QPainter* painter)
{
    // Drawn from its pixels as they stand, for the same reason, with no conversion first.
    if (painter && m_currentElement)
        m_currentElement->draw(painter);
}

// --- Context menu ------------------------------------------------------------------

void TEVCLIENT_AnalysisAlgorithmsPool::showPropertySlot()
{
    if (!m_currentElement)
        return;
    if (!m_settingDialog) {
        m_settingDialog = new TEVCLIENT_AnalysisAlgorithmsSettingDialog(nullptr);
        m_settingDialog->setChart(m_graphWidget);
    }
    // The dialog holds the property rather than the tool, so it keeps working after rightClick has
    // forgotten the current tool.
    m_settingDialog->loadProperty(m_currentElement->getProperty());
    m_settingDialog->show();
}

void TEVCLIENT_AnalysisAlgorithmsPool::deleteAElementSlot()
{
    if (TEVCLIENT_AnalysisAlgorithmsInterface* element = m_currentElement) {
        m_elements.removeOne(element);
        destroyElement(element);
        m_currentElement = nullptr;
    }
    requestRepaint();
}

void TEVCLIENT_AnalysisAlgorithmsPool::deleteAllElementsSlot()
{
    deleteSelectedElements();
}

void TEVCLIENT_AnalysisAlgorithmsPool::unselectAElementSlot()
{
    if (m_currentElement && !m_currentElement->isLocked())
        m_currentElement->toggleSelected();
}

void TEVCLIENT_AnalysisAlgorithmsPool::unselectAllElementsSlot()
{
    // Flips each unlocked tool instead of clearing it: with A selected and B not, B ends up
    // selected and A not.
    for (TEVCLIENT_AnalysisAlgorithmsInterface* element : qAsConst(m_elements)) {
        if (!element->isLocked())
            element->toggleSelected();
    }
}

void TEVCLIENT_AnalysisAlgorithmsPool::selectedTypeSlot()
{
    auto* action = qobject_cast<QAction*>(sender());
    // An action not in the list gives -1, for which createElement makes no tool.
    setCurrentType(action ? m_typeActions.indexOf(action) : -1);
}
