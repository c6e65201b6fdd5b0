#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QThread>

class QProgressIndicator;
class QWidget;

// Backs two rules of the order entry window: at most five opening orders per
// commodity and day, and a holding period of five days. A counter belongs to
// one order window: its thread fetches the user's day counts per commodity
// and, when the window asks for it, the holding days of the window's
// commodity, while a busy indicator covers the window. The static counts are
// kept current as orders succeed and are cancelled; a commodity is counted
// only once its count has been fetched.
//
// The thread only fetches and computes into the counter's own members; the
// shared maps are read when the counter is built and written when its thread
// has ended, both in the GUI thread.
class _TradeCounter : public QThread
{
    Q_OBJECT
public:
    // Disables the owner, covers it with the busy indicator and starts the
    // thread. The owner is the order window and the counter's parent.
    explicit _TradeCounter(QWidget* owner);
    // Aborts a running fetch and waits for the thread.
    ~_TradeCounter() override;

    // A successful opening order: +1 for the commodity of the last confirmed
    // order, when that commodity is counted.
    static void whenEstablish();
    // A successful cancel of the open order with this id: lowers the count of
    // the order's commodity by one. An id not in g_orderList, or a commodity
    // without a count, changes nothing.
    static void whenCancel(unsigned int orderId);

    // The day's counts per commodity code, for the login name in countUser().
    static QMap<QString, int>& dayOrderCounts();
    // The holding days per commodity code.
    static QMap<QString, int>& holdingDays();
    static QString& countUser();
    // The code of the last confirmed order.
    static QString& lastOrderCode();

    // This counter's copy of the day counts (complete once the thread ended).
    const QMap<QString, int>& counts() const { return m_counts; }
    // Holding days of the owner's commodity; -1 while none is known.
    int holdingResult() const { return m_result; }

    // The busy indicator's side in pixels.
    static constexpr int kIndicatorSize = 100;
    // Fewer holding days than this refuse the window's commodity.
    static constexpr int kMinHoldingDays = 5;

protected:
    void run() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    void slot_ThreadEnd();

private:
    void placeIndicator();

    QPointer<QWidget> m_owner;
    QString m_merpCode;
    QString m_baseUrl;
    bool m_stop = false;  // read by the fetch while it runs
    QMap<QString, int> m_counts;
    int m_result = -1;
    QProgressIndicator* m_indicator = nullptr;

    // Fixed in the GUI thread before the thread starts.
    QString m_holdingUrl;
    bool m_fetchCounts = false;
    bool m_checkHolding = false;
    bool m_holdingKnown = false;
    // Written by the thread, read after it ended.
    bool m_holdingFetched = false;
};
