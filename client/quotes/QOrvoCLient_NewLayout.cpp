/*
 * Builds the form by hand: the board is added to the vertical layout first, the tick list below
 * it. The widgets are children of this form, while the struct holding their pointers is a separate
 * allocation.
 */
#include "QOrvoCLient_NewLayout.h"

#include "QOrvoCLient_NewLayout_LastPrice.h"
#include "QOrvoClient_NumWidget.h"

#include <QCoreApplication>
#include <QVBoxLayout>

QOrvoCLient_NewLayout::QOrvoCLient_NewLayout(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::QOrvoCLient_NewLayout)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QOrvoCLient_NewLayout"));
    resize(400, 300);
    m_ui->verticalLayout = new QVBoxLayout(this);
    m_ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_ui->widget = new QOrvoCLient_NewLayout_LastPrice(this);
    m_ui->widget->setObjectName(QStringLiteral("widget"));
    m_ui->verticalLayout->addWidget(m_ui->widget);
    m_ui->widget_2 = new QOrvoClient_NumWidget(this);
    m_ui->widget_2->setObjectName(QStringLiteral("widget_2"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // setSizePolicy replaces the whole policy, so the widget's own height-for-width flag is
    // carried over.
    policy.setHeightForWidth(m_ui->widget_2->sizePolicy().hasHeightForWidth());
    m_ui->widget_2->setSizePolicy(policy);
    m_ui->widget_2->setMinimumSize(0, 150);
    m_ui->verticalLayout->addWidget(m_ui->widget_2);
    setWindowTitle(QCoreApplication::translate("QOrvoCLient_NewLayout", "Form"));
    QMetaObject::connectSlotsByName(this);
}

QOrvoCLient_NewLayout::~QOrvoCLient_NewLayout()
{
    // Frees only the struct of pointers; the child widgets are deleted by the QWidget destructor.
    delete m_ui;
}
