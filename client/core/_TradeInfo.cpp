#include "_TradeInfo.h"

#include "KQ_Http.h"
#include "QProgressIndicator.h"

#include <QWidget>

namespace {
constexpr int kIndicatorSize = 100;
}

_TradeInfo::_TradeInfo(QWidget* owner, const QString& url) : QThread(owner), m_owner(owner), m_url(url)
{
    if (m_owner) {
        // The owner's children, this thread among them, go after destroyed().
        connect(m_owner, &QObject::destroyed, this, [this] { m_owner = nullptr; });
        m_owner->setEnabled(false);
        m_indicator = new QProgressIndicator(m_owner);
        m_indicator->setFixedSize(kIndicatorSize, kIndicatorSize);
        m_indicator->move((m_owner->width() - kIndicatorSize) / 2, (m_owner->height() - kIndicatorSize) / 2);
        m_indicator->show();
        m_indicator->raise();
        m_indicator->startAnimation();
    }
    connect(this, &QThread::finished, this, &_TradeInfo::slot_ThreadEnd);
    start(QThread::InheritPriority);
}

_TradeInfo::~_TradeInfo()
{
    abort();
    wait();
    // finished() was queued to this object and dies with it: end here instead.
    if (!m_endHandled)
        slot_ThreadEnd();
}

void _TradeInfo::abort()
{
    // KQ_Http polls the flag through the same atomic builtins.
    __atomic_store_n(&m_abort, true, __ATOMIC_RELEASE);
}

bool _TradeInfo::isAborted() const
{
    return __atomic_load_n(&m_abort, __ATOMIC_ACQUIRE);
}

void _TradeInfo::run()
{
    KQ_Http http(&m_abort);
    http.setDisconectSelfly(true);
    const QByteArray& body = http.getHttpResult(m_url);
    tTradeOptions options = parseTradeOptions(body);
    // A fetch aborted while the reply was being read files nothing.
    if (!isAborted())
        m_options = std::move(options);
}

void _TradeInfo::slot_ThreadEnd()
{
    m_endHandled = true;
    if (!m_owner)
        return;
    if (m_indicator) {
        m_indicator->stopAnimation();
        m_indicator->hide();
    }
    m_owner->setEnabled(true);
}
