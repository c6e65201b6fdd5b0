/*
 * Fetches a user's order counts and holding days on a worker thread while the order window stays
 * disabled. The constructor copies what is already known from the static maps and decides which
 * requests are needed; run fills only members, and slot_ThreadEnd publishes them, applies the
 * holding rule and enables the window again. whenEstablish and whenCancel later adjust the shared
 * counts without another request. The static maps have no lock, so they must stay with the GUI
 * thread.
 */
#include "TradeCounter.h"

#include "CentrePages.h"
#include "ClientGlobals.h"
#include "GbkText.h"
#include "JsonReply.h"
#include "KQ_Http.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_TradeWindow.h"
#include "QProgressIndicator.h"

#include <QDebug>
#include <QEvent>
#include <QMessageBox>
#include <limits>

namespace {

// The reply body up to its first zero byte, as text.
QString replyText(const QByteArray& body)
{
    const int end = body.indexOf('\0');
    return Gbk::toUnicode(end < 0 ? body : body.left(end));
}

QByteArray fetch(bool* stop, const QString& url)
{
    // The request gets the address of the counter's stop flag, which is how the destructor can end
    // a fetch in progress.
    KQ_Http http(stop);
    http.setDisconectSelfly(true);
    return http.getHttpResult(url);
}

}

QMap<QString, int>& _TradeCounter::dayOrderCounts()
{
    static QMap<QString, int> counts;
    return counts;
}

QMap<QString, int>& _TradeCounter::holdingDays()
{
    static QMap<QString, int> days;
    return days;
}

QString& _TradeCounter::countUser()
{
    static QString user;
    return user;
}

QString& _TradeCounter::lastOrderCode()
{
    static QString code;
    return code;
}

_TradeCounter::_TradeCounter(QWidget* owner) : QThread(owner), m_owner(owner)
{
    const QString loginName = g_mainWindow ? g_mainWindow->m_loginName : QString();
    // Both maps hold one login's figures; without this clearing, the next user would be measured
    // against the previous user's orders.
    if (countUser() != loginName) {
        dayOrderCounts().clear();
        holdingDays().clear();
        countUser() = loginName;
    }

    if (owner) {
        owner->setEnabled(false);
        m_indicator = new QProgressIndicator(owner);
        placeIndicator();
        m_indicator->startAnimation();
    }

    // The window's commodity and check flag are read once here, so they must be set before the
    // counter is built; later changes do not reach it.
    const auto* window = qobject_cast<QOrvoClient_TradeWindow*>(owner);
    m_merpCode = window ? window->m_merpCode : QString();
    m_baseUrl = CentrePages::orderCountPage(loginName).toString(QUrl::FullyEncoded);
    m_holdingUrl = CentrePages::holdingDaysPage(loginName, m_merpCode).toString(QUrl::FullyEncoded);

    // What the thread needs of the shared maps is read here, in the GUI thread.
    m_fetchCounts = dayOrderCounts().isEmpty();
    if (!m_fetchCounts)
        m_counts = dayOrderCounts();
    m_checkHolding = window && window->m_counterCheck;
    const auto known = holdingDays().constFind(m_merpCode);
    // Presence is tested apart from the value, so a stored 0 days counts as known.
    m_holdingKnown = known != holdingDays().constEnd();
    if (m_checkHolding && m_holdingKnown)
        m_result = known.value();

    // Connected before the start so that the end cannot be missed. The counter object lives in the
    // GUI thread, so the slot is queued there.
    connect(this, &QThread::finished, this, &_TradeCounter::slot_ThreadEnd);
    if (owner)
        owner->installEventFilter(this);
    start(QThread::InheritPriority);
}

_TradeCounter::~_TradeCounter()
{
    __atomic_store_n(&m_stop, true, __ATOMIC_RELEASE);
    // The thread uses this object's members, so it must have ended before they are destroyed.
    wait();
}

void _TradeCounter::run()
{
    if (m_fetchCounts) {
        const JsonReply reply = JsonReply::parse(replyText(fetch(&m_stop, m_baseUrl)));
        for (const JsonReply& item : reply.objects("MList")) {
            // Orders less cancellations, in 64 bits: a negative count, or one
            // beyond an int, is not a count of today's orders and counts as none.
            qint64 count = 0;
            // With DCount 7 and CCount 2 the count is 5; with 2 and 3 it would be -1, and the
            // entry is skipped.
            if (__builtin_sub_overflow(item.toInt64("DCount"), item.toInt64("CCount"), &count) || count < 0 ||
                count > std::numeric_limits<int>::max())
                continue;
            m_counts.insert(item.toText("MPCode"), int(count));
        }
    }
    if (!m_checkHolding || m_holdingKnown)
        return;
    bool ok = false;
    // Text that is not a number leaves m_result at -1, which the holding rule treats as unknown.
    const int days = replyText(fetch(&m_stop, m_holdingUrl)).trimmed().toInt(&ok);
    if (ok) {
        m_result = days;
        m_holdingFetched = true;
    }
}

void _TradeCounter::slot_ThreadEnd()
{
    if (__atomic_load_n(&m_stop, __ATOMIC_ACQUIRE))
        return;
    // Publish what the thread found.
    if (m_fetchCounts && dayOrderCounts().isEmpty())
        dayOrderCounts() = m_counts;
    if (m_holdingFetched)
        holdingDays().insert(m_merpCode, m_result);

    // 3 days refuses the window, while 5 passes and so does -1. With no counts at all the rule is
    // not applied.
    if (!m_counts.isEmpty() && m_checkHolding && m_result >= 0 && m_result < kMinHoldingDays) {
        const QString title = m_owner ? m_owner->windowTitle() : QString();
        QMessageBox::information(nullptr, title, QStringLiteral("建仓时间还没有超过5天"), QMessageBox::Ok);
        if (m_owner)
            m_owner->close();
    }
    if (m_indicator) {
        m_indicator->stopAnimation();
        m_indicator->hide();
    }
    if (m_owner)
        m_owner->setEnabled(true);
}

bool _TradeCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && event->type() == QEvent::Resize)
        placeIndicator();
    // The event is only observed; returning true would keep the window from handling it.
    return false;
}

void _TradeCounter::placeIndicator()
{
    if (!m_indicator || !m_owner)
        return;
    m_indicator->setFixedSize(kIndicatorSize, kIndicatorSize);
    // Centres the square: in a window of 500 by 300 it lands at (200, 100).
    m_indicator->move((m_owner->width() - kIndicatorSize) / 2, (m_owner->height() - kIndicatorSize) / 2);
    m_indicator->show();
    m_indicator->raise();
}

void _TradeCounter::whenEstablish()
{
    QMap<QString, int>& counts = dayOrderCounts();
    // Looked up without inserting, since a lone new entry would make the map non-empty and the
    // next counter would then skip fetching the real counts.
    auto it = counts.find(lastOrderCode());
    if (it != counts.end()) {
        ++it.value();
        qDebug() << "_TradeCounter::whenEstablish" << it.value();
    }
}

// Has to run while the order is still in g_orderList, as the commodity is found through it.
void _TradeCounter::whenCancel(unsigned int orderId)
{
    for (const COrderDTO& order : qAsConst(g_orderList)) {
        // Order ids travel as 32-bit integers; compare their unsigned form.
        if (static_cast<unsigned int>(order.id) != orderId)
            continue;
        QMap<QString, int>& counts = dayOrderCounts();
        auto it = counts.find(order.mmcode);
        if (it != counts.end()) {
            --it.value();
            qDebug() << "_TradeCounter::whenCancel" << it.value();
        }
        return;
    }
}
