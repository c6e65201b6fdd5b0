/*
 * Writes the rich text for the floating panels of six main-pane indicators and creates the panel
 * that belongs to each. An updateText override starts from the caption and, unless the panel is
 * compact, adds values read from the indicator's series at the candle's screen index, with the
 * chart's parameters where the indicator shows them. Values go through FlowingText::span, whose
 * markup the panel's label splits back into coloured items. The panels here store no values, so
 * each call builds the whole text again.
 */
#include "TEVCLIENT_FlowingWidgets.h"

#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IDCBands.h"
#include "TEVCLIENT_IDCMovingAverages.h"
#include "TEVCLIENT_IndicantLegend.h"
#include "TEVCLIENT_UiTexts.h"

#include <QStringList>

namespace {
typedef TEVCLIENT_ChartSettings S;

QString wrapped(const QString& text)
{
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

TEVCLIENT_IDCDemoContainer* containerOf(TEVCLIENT_IndicantInterface* indicator)
{
    // The cast is unchecked: it holds because the container classes below pass themselves to their
    // panels as the indicator.
    return static_cast<TEVCLIENT_IDCDemoContainer*>(indicator);
}

// The six-line panels (MA, PBX): the periods and values of the shown lines.
QString sixLines(TEVCLIENT_FlowingWidget* panel, UiText::Id caption, S::Param firstPeriod, bool labelByPosition,
                 tAtom* atom)
{
    QString text = UiText::text(caption);
    if (!panel->isCompact()) {
        const TEVCLIENT_IDCDemoContainer* lines = containerOf(panel->indicator());
        const int index = FlowingText::indexOf(atom);
        QStringList periods;
        QStringList entries;
        for (int i = 0; i < lines->seriesCount(); ++i) {
            const TEVCLIENT_IDCDemo* line = lines->series(i);
            // A hidden line drops out of both lists, so periods and entries stay in step: with
            // periods 5, 10 and 20 and the second line hidden, the brackets read (5,20).
            if (!line->isVisible())
                continue;
            // Needs the period parameters to follow firstPeriod without a gap, in the order of the
            // container's series.
            periods << QString::number(panel->chart()->getParam(S::Param(firstPeriod + i)));
            // The position counts hidden lines too: with the second one hidden, the labels run A1,
            // A3.
            const QString label = labelByPosition ? QStringLiteral("A%1").arg(i + 1) : line->name();
            entries << FlowingText::span(line, label + QLatin1Char(':'), index);
        }
        text += QLatin1Char('(') + periods.join(QLatin1Char(',')) + QStringLiteral(") ") + entries.join(QLatin1Char(' '));
    }
    return wrapped(text);
}
}

QString FlowingText::span(const TEVCLIENT_IDCDemo* series, const QString& label, int index)
{
    // The ';' after the colour name marks its end for the label's parser. A '<' in the label or
    // the value would be read as the start of a tag.
    return QStringLiteral("<span style=\"color:") + IndicantLegend::seriesColor(series->name()).name()
        + QStringLiteral(";\">") + label + series->valueText(index) + QStringLiteral("</span>");
}

int FlowingText::indexOf(const tAtom* atom)
{
    // Without a candle the series are asked for index -1.
    return atom ? atom->screenIndex : -1;
}

void TEVCLIENT_FlowingWidgetMa::updateText(tAtom* atom)
{
    setLabelText(sixLines(this, UiText::MaTitle, S::Ma1, false, atom));
}

void TEVCLIENT_FlowingWidgetPBX::updateText(tAtom* atom)
{
    setLabelText(sixLines(this, UiText::PbxTitle, S::Pbx1, true, atom));
}

void TEVCLIENT_FlowingWidgetBBI::updateText(tAtom* atom)
{
    QString text = UiText::text(UiText::BbiTitle);
    // BBI is a single series, so the indicator itself is cast, and its value follows the caption
    // with no label or parameters.
    if (!isCompact())
        text += QLatin1Char(' ') + FlowingText::span(static_cast<TEVCLIENT_IDCDemo*>(m_indicator), QString(),
                                                     FlowingText::indexOf(atom));
    setLabelText(text);
}

void TEVCLIENT_FlowingWidgetBOLL::updateText(tAtom* atom)
{
    QString text = UiText::text(UiText::BollTitle);
    if (!isCompact()) {
        const TEVCLIENT_IDCDemoContainer* boll = containerOf(m_indicator);
        const int index = FlowingText::indexOf(atom);
        text += QStringLiteral("(%1,%2) ").arg(m_chart->getParam(S::BollPeriod)).arg(m_chart->getParam(S::BollWidth));
        // The middle band is series 1 but leads the row, ahead of the upper band, series 0.
        text += FlowingText::span(boll->series(1), QStringLiteral("MID:"), index) + QLatin1Char(' ')
            + FlowingText::span(boll->series(0), QStringLiteral("UPPER:"), index) + QLatin1Char(' ')
            + FlowingText::span(boll->series(2), QStringLiteral("LOWER:"), index);
    }
    setLabelText(wrapped(text));
}

void TEVCLIENT_FlowingWidgetDKX::updateText(tAtom* atom)
{
    QString text = UiText::text(UiText::DkxTitle);
    if (!isCompact()) {
        const TEVCLIENT_IDCDemoContainer* dkx = containerOf(m_indicator);
        const int index = FlowingText::indexOf(atom);
        text += QStringLiteral("(%1) ").arg(m_chart->getParam(S::DkxAverage));
        // This blank doubles the one after the bracket; the label collapses both into one gap.
        text += QLatin1Char(' ') + FlowingText::span(dkx->series(0), QStringLiteral("B:"), index);
        // The average's entry is left out, not "none", where it has no value.
        const TEVCLIENT_IDCDemo* average = dkx->series(1);
        if (average->isVisible() && average->hasValue(index))
            text += QLatin1Char(' ') + FlowingText::span(average, QStringLiteral("D:"), index);
    }
    setLabelText(wrapped(text));
}

void TEVCLIENT_FlowingWidgetMMV::updateText(tAtom* atom)
{
    QString text = UiText::text(UiText::MmvTitle);
    if (!isCompact()) {
        const TEVCLIENT_IDCDemoContainer* mmv = containerOf(m_indicator);
        const int index = FlowingText::indexOf(atom);
        text += QStringLiteral("(%1) ").arg(m_chart->getParam(S::MmvPeriod));
        // The blank between the spans becomes the gap between the two items; without it they would
        // touch.
        text += FlowingText::span(mmv->series(0), QStringLiteral("MMV MA1:"), index) + QLatin1Char(' ')
            + FlowingText::span(mmv->series(1), QStringLiteral("MMV MA2:"), index);
    }
    setLabelText(wrapped(text));
}

// --- The indicators' panels --------------------------------------------------------------

TEVCLIENT_FlowingWidget* TEVCLIENT_IDCMAContainer::createFlowingWidget(TEVCLIENT_GraphWidget* chart)
{
    // The chart becomes the panel's Qt parent and deletes it with its other children. The panel
    // keeps a plain pointer to this indicator, which therefore has to stay alive as long as the
    // panel can still update its text.
    return new TEVCLIENT_FlowingWidgetMa(this, chart);
}

TEVCLIENT_FlowingWidget* TEVCLIENT_IDCBBI::createFlowingWidget(TEVCLIENT_GraphWidget* chart)
{
    return new TEVCLIENT_FlowingWidgetBBI(this, chart);
}

TEVCLIENT_FlowingWidget* TEVCLIENT_IDCPBXContainer::createFlowingWidget(TEVCLIENT_GraphWidget* chart)
{
    return new TEVCLIENT_FlowingWidgetPBX(this, chart);
}

TEVCLIENT_FlowingWidget* TEVCLIENT_IDCBOLLContainer::createFlowingWidget(TEVCLIENT_GraphWidget* chart)
{
    return new TEVCLIENT_FlowingWidgetBOLL(this, chart);
}

TEVCLIENT_FlowingWidget* TEVCLIENT_IDCDKXContainer::createFlowingWidget(TEVCLIENT_GraphWidget* chart)
{
    return new TEVCLIENT_FlowingWidgetDKX(this, chart);
}

TEVCLIENT_FlowingWidget* TEVCLIENT_IDCMMVContainer::createFlowingWidget(TEVCLIENT_GraphWidget* chart)
{
    // The panel reads series 0 and 1 without asking for seriesCount, so both have to exist before
    // its first full text is built.
    return new TEVCLIENT_FlowingWidgetMMV(this, chart);
}
