#include "TEVCLIENT_GraphWidget.h"

#include "GraphRequest.h"
#include "TEVCLIENT_DataAtom.h"
#include "TEVCLIENT_DataInterface.h"
#include "TEVCLIENT_DataManager.h"

#include <QCloseEvent>
#include <QtEndian>
#include <cstring>

namespace {
// Places of the fields in the settings word.
const int kGraphTypeShift = 8;
const quint32 kGraphTypeMask = 0xFu << kGraphTypeShift;
const int kTimeTypeShift = 12;
const quint32 kTimeTypeMask = 0x1Fu << kTimeTypeShift;
const int kSizeShift = 17;
const quint32 kSizeMask = 0xFu << kSizeShift;
const int kCciShift = 24;
const quint32 kCciMask = 0xFFu << kCciShift;
const int kDefaultSize = 2;
const int kDefaultCci = 14;

const int kRepaintDelayMs = 50;
const int kDebugRepaintMs = 200;
const int kWaitingRepaintMs = 500;
}

TEVCLIENT_GraphWidget::TEVCLIENT_GraphWidget(QWidget* parent)
    : QWidget(parent)
{
    std::memset(m_settings, 0, sizeof m_settings);
    setAttribute(Qt::WA_MouseTracking);
    setMinimumHeight(144);
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, SIGNAL(timeout()), this, SLOT(update()));
    resize(600, 400);
    m_debugTimer.setInterval(kDebugRepaintMs);
    connect(&m_debugTimer, SIGNAL(timeout()), this, SLOT(update()));
    const TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    if (manager && (manager->flags() & TEVCLIENT_DataManager::FlagHideGrid))
        setSettingsWord(settingsWord() | GridHidden);
    connect(&m_waitTimer, SIGNAL(timeout()), this, SLOT(update()));
    m_waitTimer.start(kWaitingRepaintMs);
}

TEVCLIENT_GraphWidget::~TEVCLIENT_GraphWidget() = default;

quint32 TEVCLIENT_GraphWidget::settingsWord() const
{
    return qFromLittleEndian<quint32>(m_settings);
}

void TEVCLIENT_GraphWidget::setSettingsWord(quint32 word)
{
    qToLittleEndian<quint32>(word, m_settings);
}

int TEVCLIENT_GraphWidget::getTimeType() const
{
    return static_cast<int>((settingsWord() & kTimeTypeMask) >> kTimeTypeShift);
}

int TEVCLIENT_GraphWidget::getGraphType() const
{
    return static_cast<int>((settingsWord() & kGraphTypeMask) >> kGraphTypeShift);
}

int TEVCLIENT_GraphWidget::sizeIndex() const
{
    return static_cast<int>((settingsWord() & kSizeMask) >> kSizeShift);
}

void TEVCLIENT_GraphWidget::applyDefaultSettings()
{
    static const unsigned char bytes[] = {12, 26, 9, 20, 2, 10, 10, 50, 10, 21};
    std::memcpy(m_settings + 4, bytes, sizeof bytes);
    static const quint16 words[] = {5, 10, 22, 66, 135, 270, 4, 6, 9, 13, 18, 24, 6, 12, 24, 12, 6};
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i)
        qToLittleEndian<quint16>(words[i], m_settings + 16 + 2 * i);
    quint32 word = settingsWord();
    word = (word & ~kSizeMask) | (quint32(kDefaultSize) << kSizeShift);
    word = (word & ~kCciMask) | (quint32(kDefaultCci) << kCciShift);
    setSettingsWord(word);
}

void TEVCLIENT_GraphWidget::serialize(bool save)
{
    // The chart's settings file is not kept yet: loading gives the defaults
    // and saving keeps nothing.
    if (!save)
        applyDefaultSettings();
}

void TEVCLIENT_GraphWidget::setIndicantVisible(const QString& name, bool visible)
{
    // The chart has no indicators yet.
    Q_UNUSED(name);
    Q_UNUSED(visible);
}

void TEVCLIENT_GraphWidget::setTimeType(int type)
{
    if (!ChartPeriod::isValid(type))
        return;
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    tProductEntry* entry = manager ? manager->product(m_code) : nullptr;
    if (!entry)
        return;
    const int current = getTimeType();
    if (type != current && m_cache && current >= 0 && current < entry->caches.size())
        entry->caches[current].deleteCache();

    setSettingsWord((settingsWord() & ~kTimeTypeMask) | (quint32(type) << kTimeTypeShift));
    needUpdate(true);

    m_cache = &entry->caches[type];
    m_cache->createCache();
    if (entry->chart)
        entry->chart->setWindowTitle(m_code + QStringLiteral(" - ") + ChartPeriod::name(type));
    tryGetData();
    resetAnchor();
    emit manager->signal_GraphTypeChanged(this, getGraphType(), type);
}

void TEVCLIENT_GraphWidget::needUpdate(bool invalidate)
{
    if (invalidate)
        setSettingsWord(settingsWord() & ~BufferValid);
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start(kRepaintDelayMs);
}

void TEVCLIENT_GraphWidget::slot_NeedUpdate()
{
    needUpdate(true);
}

void TEVCLIENT_GraphWidget::tryGetData()
{
    TEVCLIENT_DataInterface* link = TEVCLIENT_DataManager::currentLink();
    if (!m_cache || !link || !link->isConnected())
        return;
    const int type = getTimeType();
    switch (m_cache->requestState()) {
    case TEVCLIENT_DataAtom::RequestNone:
        link->sendRequest(GraphRequest::first(m_code, type));
        m_cache->setRequestState(TEVCLIENT_DataAtom::RequestFirstSent);
        needUpdate(true);
        break;
    case TEVCLIENT_DataAtom::RequestReceived:
        if (settingsWord() & (KeyScrolling | DragScrolling)) {
            const auto& atoms = m_cache->atoms();
            const LocalInstant end = atoms.isEmpty() ? LocalInstant::currentTime() : atoms.constBegin().key();
            link->sendRequest(GraphRequest::page(m_code, type, end));
            m_cache->setRequestState(TEVCLIENT_DataAtom::RequestPageSent);
            needUpdate(true);
        }
        break;
    default:
        break;
    }
}

void TEVCLIENT_GraphWidget::setScrollingFlags(bool dragging, bool keyScrolling)
{
    quint32 word = settingsWord() & ~(DragScrolling | KeyScrolling);
    if (dragging)
        word |= DragScrolling;
    if (keyScrolling)
        word |= KeyScrolling;
    setSettingsWord(word);
}

void TEVCLIENT_GraphWidget::resetAnchor()
{
    m_anchor.reset();
}

void TEVCLIENT_GraphWidget::closeEvent(QCloseEvent* event)
{
    serialize(true);
    if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance())
        manager->closeWidget(this);
    QWidget::closeEvent(event);
}
