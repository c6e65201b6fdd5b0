#include "TEVCLIENT_IDCBands.h"

#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_UiTexts.h"

#include <algorithm>
#include <cmath>

namespace {
typedef TEVCLIENT_ChartSettings S;
const int kDkxSpan = 20;           // bars of the weighted DKX sum
const double kDkxWeightSum = 210;  // 1 + 2 + ... + 20
const int kMmvMinimumPeriod = 3;   // below it the extrapolation has no slope
}

// --- BOLL ----------------------------------------------------------------------------

TEVCLIENT_IDCBOLLContainer::TEVCLIENT_IDCBOLLContainer()
{
    setFlag(HasSettings, true);
    addChild(new TEVCLIENT_IDCBOLLUPPER);
    addChild(new TEVCLIENT_IDCBOLLMID);
    addChild(new TEVCLIENT_IDCBOLLLOWER);
}

QString TEVCLIENT_IDCBOLLContainer::name() const
{
    return UiText::text(UiText::BollName);
}

void TEVCLIENT_IDCBOLLContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    const int n = in.param(S::BollPeriod);
    const int width = in.param(S::BollWidth);
    if (n < 1)
        return;
    const int w = in.warmUpCount();
    for (int i = 0; i < in.visibleCount(); ++i) {
        const int k = w + i;
        if (k < n - 1)
            continue;
        double sum = 0.0;
        for (int j = k - n + 1; j <= k; ++j)
            sum += in.close(j);
        const double mid = sum / n;
        double squares = 0.0;
        for (int j = k - n + 1; j <= k; ++j) {
            const double d = in.close(j) - mid;
            squares += d * d;
        }
        const double band = std::sqrt(squares / n) * width;
        series(1)->setValue(i, mid, &range);
        series(0)->setValue(i, mid + band, &range);
        series(2)->setValue(i, mid - band, &range);
    }
}

// --- DKX -----------------------------------------------------------------------------

TEVCLIENT_IDCDKXContainer::TEVCLIENT_IDCDKXContainer()
{
    setFlag(HasSettings, true);
    addChild(new TEVCLIENT_IDCDKX);
    addChild(new TEVCLIENT_IDCDKXMa);
}

QString TEVCLIENT_IDCDKXContainer::name() const
{
    return UiText::text(UiText::DkxName);
}

void TEVCLIENT_IDCDKXContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    const int m = in.param(S::DkxAverage);
    const int w = in.warmUpCount();
    const int t = in.barCount();
    const int s = std::max(0, w - (kDkxSpan - 2) - std::max(m, 0));
    m_blended.resize(t);
    for (int k = s; k < t; ++k)
        m_blended[k] = (3.0 * in.close(k) + in.low(k) + in.open(k) + in.high(k)) / 6.0;
    m_ring.reset(m);
    for (int k = s + kDkxSpan - 1; k < t; ++k) {
        double weighted = 0.0;
        for (int j = 0; j < kDkxSpan; ++j)
            weighted += (j + 1) * m_blended[k - kDkxSpan + 1 + j];
        const double dkx = weighted / kDkxWeightSum;
        m_ring.push(dkx);
        if (k < w)
            continue;
        series(0)->setValue(k - w, dkx, &range);
        // A period below 1 leaves the average without values.
        if (m >= 1 && k >= s + kDkxSpan - 2 + m)
            series(1)->setValue(k - w, m_ring.mean(), &range);
    }
}

// --- MMV -----------------------------------------------------------------------------

TEVCLIENT_IDCMMVContainer::TEVCLIENT_IDCMMVContainer()
{
    setFlag(HasSettings, true);
    addChild(new TEVCLIENT_IDCMMVMA1);
    addChild(new TEVCLIENT_IDCMMVMA2);
}

QString TEVCLIENT_IDCMMVContainer::name() const
{
    return UiText::text(UiText::MmvName);
}

int TEVCLIENT_IDCMMVContainer::quoteReach(const TEVCLIENT_GraphWidget* chart) const
{
    // The centred value of a candle averages the closes up to h - 1 candles
    // after it, and the extrapolated newest h values all read the newest
    // close: a changed close moves the values of at most the h candles
    // before it.
    const int n = chart ? chart->getParam(S::MmvPeriod) : 0;
    return n < kMmvMinimumPeriod ? 0 : (n + 1) / 2;
}

void TEVCLIENT_IDCMMVContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    const int n = in.param(S::MmvPeriod);
    if (n < kMmvMinimumPeriod)
        return;
    const int h = (n + 1) / 2;
    const int w = in.warmUpCount();
    const int t = in.barCount();
    const int s = std::max(0, w + 1 - n);
    const int f = s + n - 1;
    const int e = t - h;
    m_long.resize(t);
    m_short.resize(t);
    m_ringLong.reset(n);
    m_ringShort.reset(h);
    double lastShort = 0.0;
    bool haveLastShort = false;
    TEVCLIENT_IDCDemo* ma1 = series(0);
    TEVCLIENT_IDCDemo* ma2 = series(1);
    for (int k = s; k < t; ++k) {
        m_ringLong.push(in.close(k));
        m_ringShort.push(in.close(k));
        if (k >= f && k >= w) {
            m_long[k] = m_ringLong.sum / n;
            m_short[k] = m_ringShort.sum / h;
            ma1->setValue(k - w, m_long[k], &range);
        }
        if (k == e - 1) {
            lastShort = m_ringShort.sum / h;
            haveLastShort = true;
        }
    }
    // Centred part: the N-bar average whose window ends h - 1 bars later.
    for (int k = std::max(f, w); k < e; ++k)
        ma2->setValue(k - w, m_long[k + h - 1], &range);
    // Newest part: the h-bar average, corrected linearly towards the last
    // centred value.
    if (!haveLastShort || lastShort <= 0.0 || in.visibleCount() <= 0 || t - 1 < f)
        return;
    const double newest = m_long[t - 1];
    for (int k = std::max(std::max(f, e), w); k < t; ++k)
        ma2->setValue(k - w, m_short[k] - (lastShort - newest) * (t - 1 - k) / (h - 1), &range);
}
