// The price alarm: reference prices of watched commodities and their comparison.
#include "ClientGlobals.h"
#include "ClientSound.h"
#include "QOrvoClient_MainWindow.h"

#include <QDebug>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// The longest period a timer can hold in milliseconds.
constexpr int kMaxWarnSeconds = std::numeric_limits<int>::max() / 1000;

// The latest quote of a commodity, or null when none has come yet.
QSharedPointer<tPriceData> latestQuote(const QString& code)
{
    return g_priceMap.value(code);
}

}

void QOrvoClient_MainWindow::slot_startwarn(QMap<QString, WarnClock> settings, int seconds, bool on)
{
    m_warnOn = on;
    if (!on) {
        if (m_warnTimer)
            m_warnTimer->stop();
        return;
    }

    m_warnClockMap = settings;
    for (auto it = m_warnClockMap.cbegin(); it != m_warnClockMap.cend(); ++it) {
        const QSharedPointer<tPriceData> quote = latestQuote(it.key());
        if (!quote) {
            // Skipped, not fatal: the next refresh takes its reference once a quote is there.
            qDebug() << "%%%%%%%%%%%%%" << "未找到该商品价格";
            continue;
        }
        FirstPrice& reference = m_firstPriceMap[it.key()];
        reference.price = quote->lastPrice;
        reference.fluctuation = it->fluctuation;
        reference.name = it->name;
        qDebug() << "重新设置，价格为：" << reference.price;
    }

    emit signal_ComparePriceChange(m_firstPriceMap);

    m_warnSeconds = seconds;
    // One refresh timer at a time: a pending one is replaced, so repeated
    // starts and breaches do not pile up refresh cycles.
    if (m_warnTimer) {
        m_warnTimer->stop();
        m_warnTimer->deleteLater();
    }
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &QOrvoClient_MainWindow::slot_restart);
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    timer->setSingleShot(true);
    timer->start(qBound(0, seconds, kMaxWarnSeconds) * 1000);
    m_warnTimer = timer;
}

void QOrvoClient_MainWindow::slot_restart()
{
    slot_startwarn(m_warnClockMap, m_warnSeconds, m_warnOn);
}

void QOrvoClient_MainWindow::slot_CompareMerpPrice()
{
    if (!m_warnOn)
        return;

    for (auto it = m_warnClockMap.cbegin(); it != m_warnClockMap.cend(); ++it) {
        const QSharedPointer<tPriceData> quote = latestQuote(it.key());
        if (!quote) {
            // Skipped: the other watched commodities are still compared.
            qDebug() << "%%%%%%%%%%%%%" << "未找到商品价格";
            continue;
        }
        const auto reference = m_firstPriceMap.constFind(it.key());
        if (reference == m_firstPriceMap.constEnd())
            continue;

        const float latest = quote->lastPrice;
        qDebug() << "商品：" << reference->name << "最新价" << latest << "原价" << reference->price << "波动"
                 << reference->fluctuation;
        const double move = std::fabs(double(latest) - double(reference->price));
        // Strictly greater: a move equal to the allowed one, or not a number, is none.
        if (move > reference->fluctuation) {
            qDebug() << "!!!!@@@@@@@@@@@!!!!!!!!!!!!!警告";
            ClientSound::play(QString::fromLatin1(ClientSound::kGlobal));
            QMetaObject::invokeMethod(this, "slot_restart", Qt::QueuedConnection);
        }
    }
}
