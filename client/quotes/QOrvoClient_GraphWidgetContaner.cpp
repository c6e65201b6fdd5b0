/*
 * Creates the quote panel at once and the layout only when a chart is handed over. Until then the
 * panel stands at a fixed place; afterwards the layout positions both widgets. Closing is passed
 * on to the chart first.
 */
#include "QOrvoClient_GraphWidgetContaner.h"

#include "QOrvoClient_GraphWidgetAssist.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>

QOrvoClient_GraphWidgetContaner::QOrvoClient_GraphWidgetContaner(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::QOrvoClient_GraphWidgetContaner)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QOrvoClient_GraphWidgetContaner"));
    resize(400, 300);
    m_ui->widget = new QOrvoClient_GraphWidgetAssist(this);
    m_ui->widget->setObjectName(QStringLiteral("widget"));
    m_ui->widget->setGeometry(QRect(180, 10, 200, 271));
    // Keeps the panel at least 200 pixels wide when the expanding chart takes the room.
    m_ui->widget->setMinimumSize(200, 0);
    setWindowTitle(QCoreApplication::translate("QOrvoClient_GraphWidgetContaner", "Form"));
    QMetaObject::connectSlotsByName(this);
}

QOrvoClient_GraphWidgetContaner::~QOrvoClient_GraphWidgetContaner()
{
    delete m_ui;
}

void QOrvoClient_GraphWidgetContaner::setGraphWidget(QWidget* chart)
{
    m_graphWidget = chart;
    if (chart)
        chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Built even for a null chart, in which case the panel is laid out alone.
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (chart)
        box->addWidget(chart);
    box->addWidget(m_ui->widget);
}

void QOrvoClient_GraphWidgetContaner::closeEvent(QCloseEvent* event)
{
    // Null when no chart was set or it has been deleted since.
    if (m_graphWidget)
        m_graphWidget->close();
    QWidget::closeEvent(event);
}
