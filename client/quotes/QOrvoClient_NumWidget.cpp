/*
 * Lists the cached ticks of the commodity the host names. A cache change goes to the gate, whose
 * due signal runs lookAgain; that asks for an update if the code, its record or its append count
 * differs from the last look. paintEvent asks for the code and record again.
 */
#include "QOrvoClient_NumWidget.h"

#include "ClientGlobals.h"
#include "PriceDecimals.h"
#include "QOrvoClient_NumDataCache.h"
#include "QuoteTexts.h"

#include <QPainter>

namespace {
constexpr int kFirstRowTop = 24;
constexpr int kRowHeight = 23;
}

QOrvoClient_NumWidget::QOrvoClient_NumWidget(QWidget* parent)
    : QWidget(parent)
{
    if (g_numDataCache)
        connect(g_numDataCache, &QOrvoClient_NumDataCache::signal_DataChanged, &m_repaintGate,
                &OncePerPass::request);
    connect(&m_repaintGate, &OncePerPass::due, this, &QOrvoClient_NumWidget::lookAgain);
}

void QOrvoClient_NumWidget::lookAgain()
{
    QString code;
    emit signal_GetCurMpCode(&code);
    QSharedPointer<const tNumData> data = g_numDataCache ? g_numDataCache->numData(code) : nullptr;
    // A full ring keeps its size at 18, so the size would not show a new tick; this count does.
    const quint64 appended = data ? data->ticks.appended() : 0;
    if (code == m_shownCode && data == m_shownData && appended == m_shownAppended)
        return;
    m_shownCode = code;
    // Holding the record keeps its memory in use after the cache is cleared, so a later record
    // cannot get the same address and pass for this one.
    m_shownData = std::move(data);
    m_shownAppended = appended;
    update();
}

void QOrvoClient_NumWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);

    QString code;
    emit signal_GetCurMpCode(&code);
    const QSharedPointer<const tNumData> data = g_numDataCache ? g_numDataCache->numData(code) : nullptr;
    if (!data)
        return;

    QFont font = this->font();
    font.setPointSize(12);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(19, 18), QStringLiteral("时间    手数  成交价 "));

    const QString blanks = QStringLiteral("   ");
    int top = kFirstRowTop;
    for (const tNumTick& tick : data->ticks) {
        const QString line = QuoteTexts::timeText(tick.time) + blanks + QString::number(tick.volume) + blanks
            + PriceDecimals::text(code, tick.price);
        painter.drawText(QRect(2, top, width(), kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += kRowHeight;
    }
}
