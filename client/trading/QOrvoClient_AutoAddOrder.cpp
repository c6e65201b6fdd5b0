/*
 * Places one-lot orders on a timer and sounds an alarm when a commodity's price moves too far
 * within a period. The constructor reads the settings once and starts up to two independent
 * timers. Quote signals widen the range in updatePriceRange, and slot_priceDif measures it and
 * restarts it. Both slots look up the newest quote in g_priceMap by the same commodity code.
 */
#include "QOrvoClient_AutoAddOrder.h"

#include "ClientGlobals.h"
#include "ClientSound.h"
#include "PriceDecimals.h"
#include "QOrvoClient_MainWindow.h"

#include <QDebug>
#include <QSettings>
#include <QTimer>

#include <limits>

namespace {

// The longest period a timer holds in milliseconds.
constexpr int kMaxPeriodSeconds = std::numeric_limits<int>::max() / 1000;

}

AutoOrderSettings AutoOrderSettings::read(const QString& path)
{
    const QSettings ini(path, QSettings::IniFormat);
    AutoOrderSettings settings;
    settings.code = ini.value(QLatin1String(kCode)).toString();
    settings.orderSeconds = ini.value(QLatin1String(kOrderSeconds)).toInt();
    settings.rangeSeconds = ini.value(QLatin1String(kRangeSeconds)).toInt();
    settings.spread = ini.value(QLatin1String(kSpread)).toDouble();
    return settings;
}

QOrvoClient_AutoAddOrder::QOrvoClient_AutoAddOrder(const QString& iniPath)
    : m_generator(QRandomGenerator::securelySeeded())
{
    const AutoOrderSettings settings = AutoOrderSettings::read(iniPath);
    mMerpCode = settings.code;
    mPriceDifference = settings.spread;
    m_random = [this] { return m_generator.generate(); };

    // A period read as 0, as from a missing key, leaves its timer null, so that half of the object
    // stays idle.
    mAutoTimer = startPeriod(settings.orderSeconds, &QOrvoClient_AutoAddOrder::slot_autoAddOrder);
    mPriceDifTimer = startPeriod(settings.rangeSeconds, &QOrvoClient_AutoAddOrder::slot_priceDif);
    if (g_mainWindow)
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_UpdatePriceData, this,
                &QOrvoClient_AutoAddOrder::updatePriceRange);
}

QOrvoClient_AutoAddOrder::~QOrvoClient_AutoAddOrder() = default;

QTimer* QOrvoClient_AutoAddOrder::startPeriod(int seconds, void (QOrvoClient_AutoAddOrder::*slot)())
{
    // The upper bound keeps the product below within int: 2147483 seconds become 2147483000 ms,
    // while one second more would overflow.
    if (seconds < kMinPeriodSeconds || seconds > kMaxPeriodSeconds)
        return nullptr;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, slot);
    timer->start(seconds * 1000);
    return timer;
}

void QOrvoClient_AutoAddOrder::updatePriceRange()
{
    const QSharedPointer<tPriceData> quote = g_priceMap.value(mMerpCode);
    if (!quote)
        return;
    const double price = quote->lastPrice;
    // 0.0 stands for no price yet, so the first quote sets both ends. Last prices 100, 102 and 99
    // give a maximum of 102 and a minimum of 99.
    if (mMaxPrice == 0.0 || price >= mMaxPrice)
        mMaxPrice = price;
    if (mMinPrice == 0.0 || price <= mMinPrice)
        mMinPrice = price;
}

void QOrvoClient_AutoAddOrder::slot_autoAddOrder()
{
    // Drawn before the quote check, so the random sequence advances even in a period that places
    // no order. An odd number means buy, an even one sell.
    const quint32 r = m_random();
    const QSharedPointer<tPriceData> quote = g_priceMap.value(mMerpCode);
    if (!quote || !g_mainWindow)
        return;
    const int isBuy = int(r % 2);
    // The quote's single-precision price, sent with the commodity's decimals.
    const double price = PriceDecimals::round(isBuy ? double(quote->bidPrice1) : double(quote->askPrice1),
                                              PriceDecimals::forCode(mMerpCode));
    g_mainWindow->slot_addOrder(mMerpCode, isBuy, 1, price, 0, -1);
}

void QOrvoClient_AutoAddOrder::slot_priceDif()
{
    qDebug() << "mMaxPrice=" << mMaxPrice << "mMinPrice" << mMinPrice << "\r\n";
    const double spread = mMaxPrice - mMinPrice;
    qDebug() << "priceDif" << spread;
    // The comparison is strict: a spread of 3 sounds at a threshold of 2.5 but not at 3.
    if (spread > mPriceDifference)
        ClientSound::play(QString::fromLatin1(ClientSound::kRangeAlarm));
    // Without a quote the old range is kept and carries on into the next period.
    if (const QSharedPointer<tPriceData> quote = g_priceMap.value(mMerpCode)) {
        mMaxPrice = quote->lastPrice;
        mMinPrice = quote->lastPrice;
    }
}
