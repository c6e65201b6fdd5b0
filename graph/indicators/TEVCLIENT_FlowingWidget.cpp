#include "TEVCLIENT_FlowingWidget.h"

#include "TEVCLIENT_GraphWidget.h"

// The panel's form, painting and buttons come with the indicators; this is
// the frame the chart and the indicators compile against.
TEVCLIENT_FlowingWidget::TEVCLIENT_FlowingWidget(TEVCLIENT_IndicantInterface* indicator,
                                                 TEVCLIENT_GraphWidget* chart)
    : QWidget(chart), m_indicator(indicator), m_chart(chart)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TEVCLIENT_FlowingWidget::slot_UpdateUi);
    if (chart)
        connect(chart, &TEVCLIENT_GraphWidget::signal_UnderMouseItemChanged, this,
                &TEVCLIENT_FlowingWidget::slot_UnderMouseItemChanged);
    setMouseTracking(true);
}

TEVCLIENT_FlowingWidget::~TEVCLIENT_FlowingWidget() = default;

void TEVCLIENT_FlowingWidget::underMouseItemChanged()
{
}

void TEVCLIENT_FlowingWidget::updateText(tAtom*)
{
}

bool TEVCLIENT_FlowingWidget::event(QEvent* event)
{
    return QWidget::event(event);
}

bool TEVCLIENT_FlowingWidget::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

void TEVCLIENT_FlowingWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
}

void TEVCLIENT_FlowingWidget::slot_UnderMouseItemChanged(QSharedPointer<tAtom> current, QSharedPointer<tAtom>)
{
    m_current = current;
    if (!m_timer.isActive())
        m_timer.start(200);
    underMouseItemChanged();
}

void TEVCLIENT_FlowingWidget::slot_UpdateUi()
{
    updateText(m_current.data());
    if (parentWidget())
        parentWidget()->update();
}

void TEVCLIENT_FlowingWidget::on_but_close_clicked()
{
    if (m_chart && m_indicator)
        m_chart->setIndicantVisible(m_indicator, false);
}

void TEVCLIENT_FlowingWidget::on_but_size_clicked()
{
    m_flags ^= kCompact;
    updateText(m_chart ? m_chart->hoveredAtom().data() : nullptr);
}
