#include "TEVCLIENT_FlowingWidget.h"

#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FlowingWidgetLabel.h"
#include "TEVCLIENT_GraphWidget.h"
#include "ui_TEVCLIENT_FlowingWidget.h"

#include <QEvent>
#include <QPainter>

namespace {
const int kCoalesceMs = 200;
const int kBackgroundAlpha = 200;

// The events a panel swallows on the intraday chart, where it neither
// paints nor reacts.
bool swallowedOnIntraday(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::Paint:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
        return true;
    default:
        return false;
    }
}
}

TEVCLIENT_FlowingWidget::TEVCLIENT_FlowingWidget(TEVCLIENT_IndicantInterface* indicator,
                                                 TEVCLIENT_GraphWidget* chart)
    : QWidget(chart), m_ui(new Ui::TEVCLIENT_FlowingWidget), m_indicator(indicator), m_chart(chart)
{
    m_ui->setupUi(this);
    m_ui->label->setPanelText(m_ui->label->text());
    // The spacer only takes the width the label and buttons leave: in a
    // panel narrower than its text the label keeps all the room it can.
    m_ui->horizontalSpacer->changeSize(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (chart)
        connect(chart, &TEVCLIENT_GraphWidget::signal_UnderMouseItemChanged, this,
                &TEVCLIENT_FlowingWidget::slot_UnderMouseItemChanged);
    setMouseTracking(true);
    m_ui->label->setMouseTracking(true);
    m_ui->but_size->setMouseTracking(true);
    m_ui->but_close->setMouseTracking(true);
    m_flags = 0;
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TEVCLIENT_FlowingWidget::slot_UpdateUi);
    m_ui->but_close->installEventFilter(this);
    m_ui->but_size->installEventFilter(this);
    m_ui->label->installEventFilter(this);
}

TEVCLIENT_FlowingWidget::~TEVCLIENT_FlowingWidget()
{
    delete m_ui;
}

QString TEVCLIENT_FlowingWidget::labelText() const
{
    return m_ui->label->panelText();
}

void TEVCLIENT_FlowingWidget::setLabelText(const QString& text)
{
    m_ui->label->setPanelText(text);
}

void TEVCLIENT_FlowingWidget::underMouseItemChanged()
{
}

void TEVCLIENT_FlowingWidget::updateText(tAtom*)
{
}

bool TEVCLIENT_FlowingWidget::isIntraday() const
{
    return m_chart && m_chart->getTimeType() == ChartPeriod::S1;
}

bool TEVCLIENT_FlowingWidget::event(QEvent* event)
{
    if (isIntraday() && swallowedOnIntraday(event->type()))
        return true;
    return QWidget::event(event);
}

bool TEVCLIENT_FlowingWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (isIntraday() && swallowedOnIntraday(event->type()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TEVCLIENT_FlowingWidget::paintEvent(QPaintEvent* event)
{
    if (g_colorTable) {
        QPainter painter(this);
        QColor fill = g_colorTable->getColor(TEVCLIENT_ColorTable::Background);
        fill.setAlpha(kBackgroundAlpha);
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        painter.setPen(g_colorTable->getColor(TEVCLIENT_ColorTable::Foreground));
        // Behind the label and the buttons, up to where the spacer begins.
        const int spacer = m_ui->horizontalSpacer->geometry().width();
        painter.drawRect(QRect(0, 0, width() - spacer - 1, height() - 1));
    }
    QWidget::paintEvent(event);
}

void TEVCLIENT_FlowingWidget::slot_UnderMouseItemChanged(QSharedPointer<tAtom> current, QSharedPointer<tAtom>)
{
    m_current = current;
    if (!m_timer.isActive()) {
        // While live prices flow the coalescing ends in a hand-off's turn
        // (takeTurn): the timer waits one hand-off longer and runs out only
        // when the prices stop.
        const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
        const int wait = manager && manager->quotesFlowing() ? manager->quoteFrameMs() : 0;
        m_coalescing.start();
        m_timer.start(kCoalesceMs + wait);
    }
    underMouseItemChanged();
}

bool TEVCLIENT_FlowingWidget::takeTurn(int handOverMs)
{
    // The last turn before the coalescing's end takes it: a text never waits
    // past its 200 ms for the next hand-off.
    if (!m_timer.isActive() || m_coalescing.elapsed() + handOverMs < kCoalesceMs)
        return false;
    m_timer.stop();
    m_flags |= kTextDue;
    return true;
}

void TEVCLIENT_FlowingWidget::slot_UpdateUi()
{
    // The coalescing ends: the text shows in a frame of the chart's at once.
    m_flags |= kTextDue;
    if (m_chart)
        m_chart->frameNow();
    else
        takeDueText();
}

bool TEVCLIENT_FlowingWidget::takeDueText()
{
    if (!(m_flags & kTextDue))
        return false;
    m_flags &= ~kTextDue;
    TEVCLIENT_FlowingWidgetLabel* label = m_ui->label;
    label->takeTextChange();  // what came before is on screen, or will be with this frame
    updateText(m_current.data());
    switch (label->takeTextChange()) {
    case TEVCLIENT_FlowingWidgetLabel::NoChange:
        m_dueTextRect = QRect();
        break;
    case TEVCLIENT_FlowingWidgetLabel::SameWidth:
        m_dueTextRect = QRect(label->mapTo(this, QPoint(0, 0)), label->size());
        break;
    case TEVCLIENT_FlowingWidgetLabel::NewWidth:
        m_dueTextRect = rect();
        break;
    }
    return true;
}

void TEVCLIENT_FlowingWidget::takeCurrentText()
{
    m_timer.stop();
    m_flags &= ~kTextDue;
    if (m_chart)
        m_current = m_chart->hoveredAtom();
    updateText(m_current.data());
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
    m_ui->but_size->setText(isCompact() ? QStringLiteral(">>") : QStringLiteral("<<"));
    // The new text shows with the chart's next frame.
    if (m_chart)
        m_chart->needUpdate(false);
}
