/*
 * Keeps one entry per product code, with a cache for each chart period and at most one chart, and
 * owns the single link to the server. Replies from the link go into the cache of their period,
 * after which the latest live price is applied on top. Live prices update every cache of their
 * product, but only the chart's shown period is told about it. A lost, stopped or replaced link
 * resets all request states, so that the charts ask again. The manager also decides which chart
 * receives the keyboard, and lends it to other input widgets by counting them.
 */
#include "TEVCLIENT_DataManager.h"

#include "ChartKeyboardRouter.h"
#include "TEVCLIENT_ColorComboBox.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DebugLog.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_UiTexts.h"

#include <QDebug>

template class Singleton<TEVCLIENT_DataManager>;

TEVCLIENT_DataManager* TEVCLIENT_DataManager::mGlobalDM = nullptr;

namespace {
// The link the charts send their requests through.
TEVCLIENT_DataInterface* g_currentLink = nullptr;
}

tProductEntry::tProductEntry(const QString& productCode)
    : caches(ChartPeriod::Count), code(productCode)
{
    // The index of a cache is its period, which is why a checked timeType can index caches
    // directly. Each cache also gets a raw pointer back to this entry, so the entry must stay at
    // its address; m_products holds entries by shared pointer and never moves them.
    for (int i = 0; i < caches.size(); ++i) {
        caches[i].setType(i);
        caches[i].setOwner(this);
    }
}

TEVCLIENT_DataManager* TEVCLIENT_DataManager::initGlobalDM(unsigned int flags)
{
    TEVCLIENT_DataAtom::init();
    mGlobalDM = new TEVCLIENT_DataManager(flags);
    return mGlobalDM;
}

void TEVCLIENT_DataManager::deleteGlobalDM()
{
    // The pointer is cleared as well, so that nothing reaches a freed manager.
    TEVCLIENT_DataManager* manager = mGlobalDM;
    // Cleared before the delete, so code that runs during the destructor already finds no global
    // manager.
    mGlobalDM = nullptr;
    delete manager;
}

void TEVCLIENT_DataManager::getDatetime(unsigned long long seconds, QDateTime& out)
{
    LocalInstantMaker maker;
    out = serverTime(seconds, maker).toDateTime();
}

LocalInstant TEVCLIENT_DataManager::serverTime(unsigned long long seconds, LocalInstantMaker& maker)
{
    // Beyond the year 9999 the milliseconds would overflow: no time.
    const unsigned long long kLastSecond = 253402300799ull + kServerClockOffsetSecs;
    // The test is made on the unsigned value: a huge number cast to qint64 first could turn
    // negative and pass as an early date.
    if (seconds > kLastSecond)
        return LocalInstant();
    return maker.at(qint64(seconds) - kServerClockOffsetSecs);
}

TEVCLIENT_DataInterface* TEVCLIENT_DataManager::currentLink()
{
    return g_currentLink;
}

TEVCLIENT_DataManager::TEVCLIENT_DataManager(unsigned int flags)
    : m_flags(flags)
{
    m_colorTable = new TEVCLIENT_ColorTable();
    m_uiTexts = new TEVCLIENT_UiTexts();
    m_colorCompleter = new TEVCLIENT_ColorCompleter();
    m_debugLog = new TEVCLIENT_DebugLog();
    m_keyboardRouter = new ChartKeyboardRouter(this);
    // The link's thread emits these types to objects of another thread. Qt can only queue such
    // arguments when their type is registered under the name used in the signal.
    qRegisterMetaType<QSharedPointer<QString>>("QSharedPointer<QString>");
    qRegisterMetaType<QSharedPointer<tNewData>>("QSharedPointer<tNewData>");
    qRegisterMetaType<QSharedPointer<tResponseData>>("QSharedPointer<tResponseData>");
    qRegisterMetaType<QSharedPointer<tAtom>>("QSharedPointer<tAtom>");
}

TEVCLIENT_DataManager::~TEVCLIENT_DataManager()
{
    // The charts outlive the manager, so the router lets go of its target before anything else is
    // torn down.
    m_keyboardRouter->setTarget(nullptr);
    if (g_currentLink == m_link)
        g_currentLink = nullptr;
    // Deleting the link waits for its thread to end, so no reply is being parsed while the rest is
    // freed.
    delete m_link;
    m_link = nullptr;
    delete m_colorTable;
    m_colorTable = nullptr;
    delete m_uiTexts;
    m_uiTexts = nullptr;
    delete m_colorCompleter;
    m_colorCompleter = nullptr;
    delete m_debugLog;
    m_debugLog = nullptr;
    TEVCLIENT_DebugLog::clearCurrent();
    // Caches go with their entries without being written; charts belong to
    // the chart area, only their pointers are forgotten (and theirs to the caches).
    for (const QSharedPointer<tProductEntry>& entry : qAsConst(m_products)) {
        // Done while the caches still exist; after m_products.clear() a chart would be left with
        // pointers into freed entries.
        if (entry->chart)
            entry->chart->detachFromCache();
    }
    m_products.clear();
    m_latestPrices.clear();
    // Covers a manager deleted directly; deleteGlobalDM() has already cleared the pointer.
    if (mGlobalDM == this)
        mGlobalDM = nullptr;
}

void TEVCLIENT_DataManager::setFlag(unsigned int bits, bool on)
{
    if (on)
        m_flags |= bits;
    else
        m_flags &= ~bits;
}

// Looks up without inserting and returns null for an unknown code. The pointer is borrowed: the
// entry belongs to m_products.
tProductEntry* TEVCLIENT_DataManager::product(const QString& code) const
{
    const auto it = m_products.constFind(code);
    return it == m_products.constEnd() ? nullptr : it.value().data();
}

// Replaces the link rather than redirecting it: the old one is stopped and deleted later from the
// event loop, and a new one is connected and started.
void TEVCLIENT_DataManager::setServerAddr(const QString& host, unsigned short port)
{
    if (m_link) {
        TEVCLIENT_DataInterface* old = m_link;
        old->requestStop();
        old->deleteLater();
        // A stopped link does not report its own loss, so it is announced here. The old link's
        // connections are still in place, so both slot_NetState() and outside listeners hear of
        // it.
        if (old->isConnected())
            emit old->signal_NetStateChanged(0);
        m_link = nullptr;
        if (g_currentLink == old)
            g_currentLink = nullptr;
        // Whatever the old link was asked for, the new one asks again (a
        // stopped link reported no loss, so nothing else resets it).
        resetRequests();
    }
    // FlagJsonReplies is read only here. Changing it with setFlag() takes effect with the next
    // call of setServerAddr().
    m_link = new TEVCLIENT_DataInterface((m_flags & FlagJsonReplies) != 0);
    g_currentLink = m_link;
    connect(m_link, SIGNAL(signal_ResponseData(QSharedPointer<tResponseData>)), this,
            SLOT(slot_ResponseData(QSharedPointer<tResponseData>)));
    // Connected before the relay below. Qt calls receivers in the order of connection, so the
    // requests are already reset, or the charts already served, when outside listeners learn of
    // the new state.
    connect(m_link, SIGNAL(signal_NetStateChanged(int)), this, SLOT(slot_NetState(int)));
    connect(m_link, SIGNAL(signal_NetStateChanged(int)), this, SIGNAL(signal_NetStateChanged(int)));
    connect(m_link, SIGNAL(signal_ReconnectError()), this, SIGNAL(signal_ReconnectError()));
    connect(m_link, SIGNAL(signal_Reconnect()), this, SIGNAL(signal_Reconnect()));
    connect(m_link, SIGNAL(signal_ReconnectTimer(int)), this, SIGNAL(signal_ReconnectTimer(int)));
    m_link->start(host, port);
}

void TEVCLIENT_DataManager::stopGraphServer()
{
    // The stopped link object is kept, unlike in setServerAddr(), so m_link stays set and
    // slot_NewData() has to ask isStopRequested() as well.
    if (m_link) {
        m_link->requestStop();
        // A stopped link emits no loss: requests in flight are void now.
        resetRequests();
    }
    // Without this, a later reply would put a price from before the stop on top of fresh history.
    m_latestPrices = QHash<QString, QSharedPointer<tNewData>>();
}

void TEVCLIENT_DataManager::resetRequests()
{
    // Every period is reset, not just the shown one, because a request of any cache may have been
    // in flight.
    for (const QSharedPointer<tProductEntry>& entry : qAsConst(m_products)) {
        for (TEVCLIENT_DataAtom& cache : entry->caches)
            cache.setRequestState(TEVCLIENT_DataAtom::RequestNone);
        if (entry->chart) {
            entry->chart->needUpdate(true);
            entry->chart->startWaitingTimer(500);
        }
    }
}

void TEVCLIENT_DataManager::slot_NetState(int state)
{
    // Zero means the connection is gone. With any other state the charts try for their data at
    // once and the waiting timer set by resetRequests() is stopped.
    if (state == 0) {
        resetRequests();
        return;
    }
    for (const QSharedPointer<tProductEntry>& entry : qAsConst(m_products)) {
        if (entry->chart) {
            entry->chart->tryGetData();
            entry->chart->stopWaitingTimer();
        }
    }
}

void TEVCLIENT_DataManager::slot_SetOpenTime(int open, int span)
{
    // A start past midnight wraps to its slot of the day; a length under one
    // half hour (or over a day) would leave the intraday axis without slots.
    m_openTime = ((open % 48) + 48) % 48;
    // Examples for both values: an open of -1 becomes 47 and 50 becomes 2; a span of 0 becomes 1
    // and 60 becomes 48.
    m_openSpan = qBound(1, span, 48);
}

void TEVCLIENT_DataManager::slot_NewData(QSharedPointer<tNewData> data)
{
    if (!m_link || m_link->isStopRequested() || !data)
        return;
    // Stored even when the product has no entry yet, so that slot_ResponseData() can apply it once
    // history arrives.
    m_latestPrices.insert(data->code, data);
    if (m_quoteFrameMs > 0) {
        m_sinceQuote.start();
        m_quotesThisTurn = true;
    }
    takeNewData(*data);
}

void TEVCLIENT_DataManager::endOfQuoteTurn()
{
    if (!m_quotesThisTurn)
        return;
    // Cleared before the charts are called, so one turn gives each chart one quoteTurn(), however
    // many quotes came in.
    m_quotesThisTurn = false;
    if (m_quoteFrameMs <= 0)
        return;
    for (const QSharedPointer<tProductEntry>& entry : qAsConst(m_products)) {
        if (entry && entry->chart)
            entry->chart->quoteTurn();
    }
}

void TEVCLIENT_DataManager::takeNewData(const tNewData& price)
{
    tProductEntry* entry = product(price.code);
    if (!entry)
        return;  // live prices never create entries
    // The text is taken even from a price without a valid time; the caches are not, since they
    // need the time.
    entry->text = price.text;
    if (!price.time.isValid())
        return;
    // Without a chart this is -1, which no cache index equals, so the loop never touches a null
    // chart. updateData() comes first in the condition so that hidden periods are updated too.
    const int shown = entry->chart ? entry->chart->getTimeType() : -1;
    for (int i = 0; i < entry->caches.size(); ++i) {
        if (entry->caches[i].updateData(price) && i == shown)
            entry->chart->newestCandleChanged();
    }
}

bool TEVCLIENT_DataManager::quotesFlowing() const
{
    // Quotes count as flowing for two frames after the last one: with a frame of 100 ms, up to 200
    // ms. Before the first quote the timer is invalid and the answer is false.
    return m_quoteFrameMs > 0 && m_sinceQuote.isValid() && m_sinceQuote.elapsed() <= 2 * m_quoteFrameMs;
}

void TEVCLIENT_DataManager::slot_ResponseData(QSharedPointer<tResponseData> reply)
{
    if (!reply)
        return;
    qDebug() << "TEVCLIENT_DataManager::slot_ResponseData" << reply->code << reply->timeType;
    if (!ChartPeriod::isValid(reply->timeType))
        return;  // never used as an index
    if (tProductEntry* entry = product(reply->code)) {
        if (entry->chart)
            entry->chart->needUpdate(true);
        entry->caches[reply->timeType].dataResponse(reply->atoms);
    }
    const auto latest = m_latestPrices.constFind(reply->code);
    // The price is applied again because the reply may have replaced the candle it had updated. It
    // is passed as its own shared pointer, so it survives being inserted again under the same key.
    if (latest != m_latestPrices.constEnd())
        slot_NewData(latest.value());
    else
        qDebug() << "no cached data";
}

TEVCLIENT_GraphWidget* TEVCLIENT_DataManager::showWidget(const QString& code, int timeType)
{
    // operator[] adds an empty slot for a new code, which is filled at once; the other loops rely
    // on no entry being null.
    QSharedPointer<tProductEntry>& slot = m_products[code];
    if (!slot)
        slot = QSharedPointer<tProductEntry>::create(code);
    tProductEntry* entry = slot.data();
    if (!entry->chart) {
        auto* chart = new TEVCLIENT_GraphWidget(nullptr);
        chart->setProductCode(code);
        chart->serialize(false);
        if (m_flags & FlagShowMa)
            chart->setIndicantVisible(UiText::text(UiText::MaName), true);
        entry->chart = chart;
        // Only a new chart falls back to M1. The check further down then applies to existing
        // charts alone: timeType -1 leaves a chart on its current period.
        if (!ChartPeriod::isValid(timeType))
            timeType = ChartPeriod::M1;
    }
    // A period outside 0..9 keeps the chart's period.
    if (!ChartPeriod::isValid(timeType))
        timeType = entry->chart->getTimeType();
    entry->chart->setTimeType(timeType);
    return entry->chart;
}

void TEVCLIENT_DataManager::closeWidget(TEVCLIENT_GraphWidget* chart)
{
    if (!chart)
        return;
    // Deletion waits for the event loop, so the chart can still be asked for its code and period
    // below.
    chart->deleteLater();
    const QString code = chart->productCode();
    // Sent while the entry still points to the chart, so listeners can find it through product().
    emit signal_graphWindowClose(code);
    tProductEntry* entry = product(code);
    // A chart that is no longer the entry's own must not clear its successor.
    if (!entry || entry->chart != chart)
        return;
    // The entry stays in m_products, so the next showWidget() for this code makes a new chart on
    // the same caches.
    entry->chart = nullptr;
    const int type = chart->getTimeType();
    if (ChartPeriod::isValid(type))
        entry->caches[type].deleteCache();
}

void TEVCLIENT_DataManager::updateAllWidgets(bool rebuild)
{
    for (const QSharedPointer<tProductEntry>& entry : qAsConst(m_products)) {
        if (entry->chart)
            entry->chart->needUpdate(rebuild);
    }
}

void TEVCLIENT_DataManager::updateAllWidgetsStyleSheet()
{
    const QString sheet = chartStyleSheet();
    for (const QSharedPointer<tProductEntry>& entry : qAsConst(m_products)) {
        if (entry->chart)
            entry->chart->setStyleSheet(sheet);
    }
}

QString TEVCLIENT_DataManager::chartStyleSheet() const
{
    return QStringLiteral("color:") + getColor(TEVCLIENT_ColorTable::Text).name() + QLatin1Char(';');
}

const QColor& TEVCLIENT_DataManager::getColor(int index) const
{
    // A reference is returned, so the fallback has to be static to outlive the call.
    static const QColor invalid;
    return m_colorTable ? m_colorTable->getColor(index) : invalid;
}

void TEVCLIENT_DataManager::setFocusWidget(TEVCLIENT_GraphWidget* chart)
{
    // The chart is remembered even while another widget has the keyboard; keyboardGetterRemoved()
    // hands it over later.
    m_focusWidget = chart;
    if (m_keyboardGetters <= 0)
        m_keyboardRouter->setTarget(chart);
}

bool TEVCLIENT_DataManager::chartHasKeyboard() const
{
    return m_keyboardRouter->target() != nullptr;
}

void TEVCLIENT_DataManager::keyboardGetterAdded()
{
    // Getters are counted because they can overlap: with two of them, the chart gets the keyboard
    // back only after both are removed.
    ++m_keyboardGetters;
    m_keyboardRouter->setTarget(nullptr);
}

void TEVCLIENT_DataManager::keyboardGetterRemoved()
{
    --m_keyboardGetters;
    if (m_keyboardGetters <= 0 && m_focusWidget)
        m_keyboardRouter->setTarget(m_focusWidget);
}
