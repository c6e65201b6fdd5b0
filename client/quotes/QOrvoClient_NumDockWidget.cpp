/*
 * Wraps one tick list in a dock that can be moved and floated: the constructor creates the list
 * and hands it to the dock, and the destructor frees the form struct.
 */
#include "QOrvoClient_NumDockWidget.h"

#include "QOrvoClient_NumWidget.h"

#include <QCoreApplication>

QOrvoClient_NumDockWidget::QOrvoClient_NumDockWidget(QWidget* parent)
    : QDockWidget(parent)
    , m_ui(new Ui::QOrvoClient_NumDockWidget)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QOrvoClient_NumDockWidget"));
    resize(400, 300);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable
                | QDockWidget::DockWidgetVerticalTitleBar);
    m_ui->numW = new QOrvoClient_NumWidget(nullptr);
    m_ui->numW->setObjectName(QStringLiteral("numW"));
    m_ui->numW->setMinimumSize(0, 150);
    setWidget(m_ui->numW);
    setWindowTitle(QCoreApplication::translate("QOrvoClient_NumDockWidget", "成交量"));
    QMetaObject::connectSlotsByName(this);
}

QOrvoClient_NumDockWidget::~QOrvoClient_NumDockWidget()
{
    // The list is not deleted here: setWidget made it a child of the dock.
    delete m_ui;
}
