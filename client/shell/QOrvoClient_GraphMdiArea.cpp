#include "QOrvoClient_GraphMdiArea.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QVBoxLayout>
#include <QVariant>

QOrvoClient_GraphMdiArea::QOrvoClient_GraphMdiArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QOrvoClient_GraphMdiArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("m_mdiArea"));
    layout->addWidget(m_mdiArea);
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("m_tabBar"));
    layout->addWidget(m_tabBar);
}

void QOrvoClient_GraphMdiArea::addPage(QWidget* page, const QString& key, const QString& title)
{
    if (!page)
        return;
    page->setProperty("mpcode", key);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(page, Qt::FramelessWindowHint);
    sub->showMaximized();
    const int index = m_tabBar->addTab(title);
    auto* tabPage = new QWidget(this);
    tabPage->setProperty("mpcode", key);
    tabPage->hide();
    m_tabBar->setTabData(index, QVariant::fromValue<QObject*>(tabPage));
}
