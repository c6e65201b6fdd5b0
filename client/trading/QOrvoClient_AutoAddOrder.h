#pragma once

#include <QObject>
#include <QRandomGenerator>
#include <QString>

#include <functional>

class QTimer;

// What "./Auto.ini" (Qt ini format, section MerpCode1) gives the automatic
// orders: the commodity, the order period, the range period and the spread
// threshold. Missing keys, or a missing file, read as empty and 0.
struct AutoOrderSettings
{
    static constexpr const char* kFile = "./Auto.ini";
    static constexpr const char* kCode = "MerpCode1/MerpCode";
    static constexpr const char* kOrderSeconds = "MerpCode1/AutoTime";
    static constexpr const char* kRangeSeconds = "MerpCode1/PriceDifTime";
    static constexpr const char* kSpread = "MerpCode1/PriceDifference";

    QString code;
    int orderSeconds = 0;
    int rangeSeconds = 0;
    double spread = 0.0;

    static AutoOrderSettings read(const QString& path);
};

// A windowless object that trades one commodity by itself and watches its
// price range. Every order period it places a one-lot order in a random
// direction, a buy at the bid level 1 price or a sell at the ask level 1
// price, through the main window's order slot. Every range period it plays
// the range sound when the spread between the highest and the lowest last
// price of the period exceeds the threshold, then starts the next period at
// the current price; every quote widens the range.
//
// A period under one second starts no timer (a 0 ms repeating timer would
// send one real order per event-loop pass). The timers belong to the object.
class QOrvoClient_AutoAddOrder : public QObject
{
    Q_OBJECT
public:
    // A source of non-negative random numbers; its parity picks the direction.
    using RandomSource = std::function<quint32()>;

    // Reads the settings from iniPath and starts the timers of usable periods.
    explicit QOrvoClient_AutoAddOrder(const QString& iniPath = QString::fromLatin1(AutoOrderSettings::kFile));
    ~QOrvoClient_AutoAddOrder() override;

    static constexpr int kMinPeriodSeconds = 1;

    // Widens the current range with the commodity's latest last price.
    void updatePriceRange();
    // Replaces the random source (tests pass a fixed sequence).
    void setRandomSource(RandomSource source) { m_random = std::move(source); }

    QTimer* orderTimer() const { return mAutoTimer; }
    QTimer* rangeTimer() const { return mPriceDifTimer; }
    const QString& merpCode() const { return mMerpCode; }
    double maxPrice() const { return mMaxPrice; }
    double minPrice() const { return mMinPrice; }

private slots:
    void slot_autoAddOrder();
    void slot_priceDif();

private:
    // A repeating timer calling slot every period, or null for an unusable period.
    QTimer* startPeriod(int seconds, void (QOrvoClient_AutoAddOrder::*slot)());

    QTimer* mAutoTimer = nullptr;
    QString mMerpCode;
    QTimer* mPriceDifTimer = nullptr;
    double mPriceDifference = 0.0;
    double mMaxPrice = 0.0;
    double mMinPrice = 0.0;
    QRandomGenerator m_generator;
    RandomSource m_random;
};
