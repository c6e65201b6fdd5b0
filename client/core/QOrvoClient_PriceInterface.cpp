#include "QOrvoClient_PriceInterface.h"

#include "ClientGlobals.h"
#include "OncePerPass.h"
#include "QOrvoClient_MainWindow.h"
#include "TEVCLIENT_DataManager.h"

#include <QDebug>

QOrvoClient_PriceInterface::QOrvoClient_PriceInterface(QObject* parent)
    : KQ_LongLinkInterface(parent)
    , m_decoder(*this)
{
    qRegisterMetaType<QSharedPointer<tPriceData>>("QSharedPointer<tPriceData>");
    qRegisterMetaType<QSharedPointer<tNewData>>("QSharedPointer<tNewData>");
    // A busy feed sends every quote in a packet of its own. The views show
    // at most one frame of them at a time, so the quotes that arrive within a
    // frame are parsed together at its end and reach the main window back to
    // back, in one pass of its event loop, instead of waking it once a quote.
    setHandOverInterval(kFrameMs);

    if (g_mainWindow) {
        connect(this, SIGNAL(signal_NetStateChanged(int)), g_mainWindow, SLOT(slot_NetStateChanged(int)));
        connect(this, SIGNAL(signal_ReconnectError()), g_mainWindow, SLOT(slot_ReconnectError()));
        connect(this, SIGNAL(signal_Reconnect()), g_mainWindow, SLOT(slot_Reconnect()));
        connect(this, SIGNAL(signal_ReconnectTimer(int)), g_mainWindow, SLOT(slot_ReconnectTimer(int)));
        connect(this, SIGNAL(signal_PriceData(QSharedPointer<tPriceData>)), g_mainWindow,
                SLOT(slot_PriceDataFromPrice(QSharedPointer<tPriceData>)));
    }
    if (g_dataManager) {
        connect(this, SIGNAL(signal_toGraphData(QSharedPointer<tNewData>)), g_dataManager,
                SLOT(slot_NewData(QSharedPointer<tNewData>)));
        connect(this, SIGNAL(signal_OpenCloseTime(int,int)), g_dataManager, SLOT(slot_SetOpenTime(int,int)));
        // The charts draw their frames in the turns that bring the prices.
        g_dataManager->setQuoteFrameMs(kFrameMs);
        m_charts = g_dataManager;
    }
}

QOrvoClient_PriceInterface::~QOrvoClient_PriceInterface()
{
    m_isStop = true;
    disconnect(SIGNAL(signal_NetStateChanged(int)));
    disconnect(SIGNAL(signal_ReconnectError()));
    disconnect(SIGNAL(signal_Reconnect()));
    disconnect(SIGNAL(signal_ReconnectTimer(int)));
    disconnect(SIGNAL(signal_PriceData(QSharedPointer<tPriceData>)));
    disconnect(SIGNAL(signal_toGraphData(QSharedPointer<tNewData>)));
    wait();
}

void QOrvoClient_PriceInterface::onDataReceived(QByteArray& buffer)
{
    const bool readable = m_decoder.decode(buffer);
    if (!m_decoded.isEmpty()) {
        QVector<Decoded> outputs;
        outputs.swap(m_decoded);
        // Runs in the link object's thread; dropped with the link when it is
        // deleted first (a link of an earlier login says nothing more).
        QMetaObject::invokeMethod(
            this, [this, outputs] { emitDecoded(outputs); }, Qt::QueuedConnection);
    }
    if (readable)
        return;
    qDebug() << "QOrvoClient_PriceInterface parse data error";
    // The link drops this connection and opens a fresh one, which subscribes
    // again and gets past the unreadable bytes.
    m_error = 1;
    emit signal_DataError();
}

void QOrvoClient_PriceInterface::onLoopStart()
{
    m_decoder.clearIds();
}

void QOrvoClient_PriceInterface::emitDecoded(const QVector<Decoded>& outputs)
{
    // The views that follow the quotes refresh once, at the end of the hand-over.
    OncePerPass::HandOver handOver;
    for (const Decoded& out : outputs) {
        switch (out.kind) {
        case Decoded::Price:
            emit signal_PriceData(out.quote);
            break;
        case Decoded::Chart:
            emit signal_toGraphData(out.data);
            break;
        case Decoded::Hours:
            emit signal_OpenCloseTime(out.openHalfHours, out.spanHalfHours);
            break;
        }
    }
    // The charts whose frames fall due draw them in this turn too, so the
    // turn paints once.
    if (m_charts)
        m_charts->endOfQuoteTurn();
}

void QOrvoClient_PriceInterface::priceDecoded(QSharedPointer<tPriceData> quote)
{
    Decoded out;
    out.kind = Decoded::Price;
    out.quote = std::move(quote);
    m_decoded.append(std::move(out));
}

void QOrvoClient_PriceInterface::chartDataDecoded(QSharedPointer<tNewData> data)
{
    Decoded out;
    out.kind = Decoded::Chart;
    out.data = std::move(data);
    m_decoded.append(std::move(out));
}

void QOrvoClient_PriceInterface::tradingHoursDecoded(int openHalfHours, int spanHalfHours)
{
    Decoded out;
    out.kind = Decoded::Hours;
    out.openHalfHours = openHalfHours;
    out.spanHalfHours = spanHalfHours;
    m_decoded.append(std::move(out));
}
