#include "TEVCLIENT_AnalysisAlgorithmsPool.h"

#include "TEVCLIENT_GraphWidget.h"

#include <QAction>

// The pool's tools, prototypes, menus and settings dialog come with the
// drawing tools; until then a pool holds no tool and handles no event.
TEVCLIENT_AnalysisAlgorithmsPool::TEVCLIENT_AnalysisAlgorithmsPool(TEVCLIENT_GraphWidget* graphWidget)
    : QObject(graphWidget), m_graphWidget(graphWidget)
{
    createContextMenu();
}

TEVCLIENT_AnalysisAlgorithmsPool::~TEVCLIENT_AnalysisAlgorithmsPool()
{
    qDeleteAll(m_typeActions);
}

void TEVCLIENT_AnalysisAlgorithmsPool::addMenu(QMenu* menu)
{
    if (!menu)
        return;
    QMenu* tools = menu->addMenu(QStringLiteral("画线分析"));
    for (QAction* action : qAsConst(m_typeActions))
        tools->addAction(action);
}

void TEVCLIENT_AnalysisAlgorithmsPool::setCurrentType(int id)
{
    if (id > kTypeCount - 1)
        return;
    if (m_graphWidget)
        m_graphWidget->showCross(false);
    m_state = Armed;
    m_currentType = id;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::mousePress(const QPoint& point)
{
    m_lastPoint = point;
    return false;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::mouseMove(const QPoint&)
{
    return false;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::mouseRelease(const QPoint&)
{
    return false;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::rightClick(const QPoint&)
{
    return false;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::showToolTip(const QPoint&, QString&)
{
    return false;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::deleteSelectedElements()
{
    return true;
}

bool TEVCLIENT_AnalysisAlgorithmsPool::keyPress(int key)
{
    if (key == Qt::Key_Delete)
        return deleteSelectedElements();
    return false;
}

void TEVCLIENT_AnalysisAlgorithmsPool::drawElements(QPainter*)
{
}

void TEVCLIENT_AnalysisAlgorithmsPool::drawCurrentElement(QPainter*)
{
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsPool::getSelectedElementAt(const QPoint&)
{
    return nullptr;
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsPool::getElementAt(const QPoint&)
{
    return nullptr;
}

TEVCLIENT_AnalysisAlgorithmsInterface* TEVCLIENT_AnalysisAlgorithmsPool::createElement(int, const QPoint&)
{
    return nullptr;
}

void TEVCLIENT_AnalysisAlgorithmsPool::createContextMenu()
{
    m_contextMenu.clear();
}

void TEVCLIENT_AnalysisAlgorithmsPool::showPropertySlot()
{
}

void TEVCLIENT_AnalysisAlgorithmsPool::deleteAElementSlot()
{
}

void TEVCLIENT_AnalysisAlgorithmsPool::deleteAllElementsSlot()
{
    deleteSelectedElements();
}

void TEVCLIENT_AnalysisAlgorithmsPool::unselectAElementSlot()
{
}

void TEVCLIENT_AnalysisAlgorithmsPool::unselectAllElementsSlot()
{
}

void TEVCLIENT_AnalysisAlgorithmsPool::selectedTypeSlot()
{
    auto* action = qobject_cast<QAction*>(sender());
    setCurrentType(action ? m_typeActions.indexOf(action) : -1);
}
