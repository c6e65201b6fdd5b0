#include "TEVCLIENT_IDCMovingAverages.h"

#include "TEVCLIENT_UiTexts.h"

#include <algorithm>

namespace {
typedef TEVCLIENT_ChartSettings S;
}

// --- MA ------------------------------------------------------------------------------

TEVCLIENT_IDCMAContainer::TEVCLIENT_IDCMAContainer()
{
    setFlag(HasSettings, true);
    m_minVisibleChildren = 2;
    addChild(new TEVCLIENT_IDCMA1);
    addChild(new TEVCLIENT_IDCMA2);
    addChild(new TEVCLIENT_IDCMA3);
    addChild(new TEVCLIENT_IDCMA4);
    addChild(new TEVCLIENT_IDCMA5);
    addChild(new TEVCLIENT_IDCMA6);
    m_computesNewest = true;
}

QString TEVCLIENT_IDCMAContainer::name() const
{
    return UiText::text(UiText::MaName);
}

void TEVCLIENT_IDCMAContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    const int w = in.warmUpCount();
    const int t = in.barCount();
    // Each line keeps its own period, whichever lines are hidden.
    for (int i = 0; i < seriesCount(); ++i) {
        TEVCLIENT_IDCDemo* line = series(i);
        const int period = in.param(S::Param(S::Ma1 + i));
        m_kept[i].period = 0;
        if (!line->isVisible() || period < 1)
            continue;
        m_ring.reset(period);
        for (int k = std::max(0, w + 1 - period); k < t; ++k) {
            if (k == t - 1) {
                // What the newest bar's value rests on, for a quote that changes that bar alone.
                m_kept[i].window.copyFrom(m_ring);
                m_kept[i].period = period;
            }
            pushBar(in, line, m_ring, k, range);
        }
    }
}

bool TEVCLIENT_IDCMAContainer::computeNewest(const tIndicantInput& in, tValueRange& range)
{
    const int t = in.barCount();
    for (int i = 0; i < seriesCount(); ++i) {
        const int period = in.param(S::Param(S::Ma1 + i));
        if (!series(i)->isVisible() || period < 1)
            continue;
        if (m_kept[i].period != period || series(i)->count() != in.visibleCount())
            return false;
    }
    for (int i = 0; i < seriesCount(); ++i) {
        if (m_kept[i].period == 0 || !series(i)->isVisible())
            continue;
        m_ring.copyFrom(m_kept[i].window);
        pushBar(in, series(i), m_ring, t - 1, range);
    }
    return true;
}

void TEVCLIENT_IDCMAContainer::pushBar(const tIndicantInput& in, TEVCLIENT_IDCDemo* line, tSumRing& ring, int k,
                                       tValueRange& range)
{
    ring.push(in.close(k));
    if (k >= in.warmUpCount() && ring.isFull())
        line->setValue(k - in.warmUpCount(), ring.mean(), &range);
}

// --- BBI -----------------------------------------------------------------------------

TEVCLIENT_IDCBBI::TEVCLIENT_IDCBBI()
{
    setFlag(Visible, false);
}

QString TEVCLIENT_IDCBBI::name() const
{
    return UiText::text(UiText::BbiName);
}

void TEVCLIENT_IDCBBI::compute(const tIndicantInput& in, tValueRange& range)
{
    static const int kLengths[4] = {3, 6, 12, 24};
    const int w = in.warmUpCount();
    const int t = in.barCount();
    const int s = std::max(0, w + 1 - 24);
    const int first = s + 23;
    for (int j = 0; j < 4; ++j)
        m_rings[j].reset(kLengths[j]);
    for (int k = s; k < t; ++k) {
        for (int j = 0; j < 4; ++j) {
            if (k > first - kLengths[j])
                m_rings[j].push(in.close(k));
        }
        if (k >= w && k >= first) {
            const double bbi = (m_rings[0].mean() + m_rings[1].mean() + m_rings[2].mean() + m_rings[3].mean()) * 0.25;
            setValue(k - w, bbi, &range);
        }
    }
}

// --- PBX -----------------------------------------------------------------------------

TEVCLIENT_IDCPBXContainer::TEVCLIENT_IDCPBXContainer()
{
    setFlag(HasSettings, true);
    m_minVisibleChildren = 2;
    addChild(new TEVCLIENT_IDCPBX1);
    addChild(new TEVCLIENT_IDCPBX2);
    addChild(new TEVCLIENT_IDCPBX3);
    addChild(new TEVCLIENT_IDCPBX4);
    addChild(new TEVCLIENT_IDCPBX5);
    addChild(new TEVCLIENT_IDCPBX6);
}

QString TEVCLIENT_IDCPBXContainer::name() const
{
    return UiText::text(UiText::PbxName);
}

void TEVCLIENT_IDCPBXContainer::compute(const tIndicantInput& in, tValueRange& range)
{
    static const int kMultiples[3] = {1, 2, 4};
    const int lines = seriesCount();
    // Every distinct length Q, 2Q and 4Q of the six lines, ascending, once.
    int lengths[kMaxWindows];
    int used = 0;
    for (int i = 0; i < lines && i < 6; ++i) {
        const int q = in.param(S::Param(S::Pbx1 + i));
        if (q < 1)
            continue;
        for (int m : kMultiples)
            lengths[used++] = q * m;
    }
    std::sort(lengths, lengths + used);
    m_windowCount = 0;
    for (int n = 0; n < used; ++n) {
        if (m_windowCount == 0 || m_windows[m_windowCount - 1].length != lengths[n])
            m_windows[m_windowCount++] = Window{lengths[n], 0.0, 0.0, false};
    }
    if (m_windowCount == 0)
        return;
    // Each line's three windows, by index into m_windows; -1 for no line.
    int windowOf[6][3];
    for (int i = 0; i < lines && i < 6; ++i) {
        const int q = in.param(S::Param(S::Pbx1 + i));
        for (int j = 0; j < 3; ++j) {
            windowOf[i][j] = -1;
            if (q < 1)
                continue;
            for (int n = 0; n < m_windowCount; ++n) {
                if (m_windows[n].length == q * kMultiples[j])
                    windowOf[i][j] = n;
            }
        }
    }

    const int w = in.warmUpCount();
    const int t = in.barCount();
    const int s = std::max(0, w - m_windows[m_windowCount - 1].length);
    for (int k = s; k < t; ++k) {
        const double close = in.close(k);
        for (int n = 0; n < m_windowCount; ++n) {
            Window& window = m_windows[n];
            window.sum += close;
            if (k >= s + window.length)
                window.sum -= in.close(k - window.length);
            if (k >= s + window.length - 1) {
                window.average = window.sum / window.length;
                window.defined = true;
            }
        }
        if (k < w)
            continue;
        for (int i = 0; i < lines && i < 6; ++i) {
            TEVCLIENT_IDCDemo* line = series(i);
            if (!line->isVisible() || windowOf[i][0] < 0)
                continue;
            const Window& a = m_windows[windowOf[i][0]];
            const Window& b = m_windows[windowOf[i][1]];
            const Window& c = m_windows[windowOf[i][2]];
            if (a.defined && b.defined && c.defined)
                line->setValue(k - w, (a.average + b.average + c.average) / 3.0, &range);
        }
    }
}
