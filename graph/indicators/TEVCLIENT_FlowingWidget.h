#pragma once

#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QSharedPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class TEVCLIENT_GraphWidget;
class TEVCLIENT_IndicantInterface;
namespace Ui {
class TEVCLIENT_FlowingWidget;
}

// A main-pane indicator's floating value panel, laid over the top of the
// chart's price pane: caption, parameters and the values at the hovered
// candle, coalesced to at most one update per 200 ms. The panel is
// translucent, so each of its paints is also a paint of the chart beneath:
// it therefore paints only within the chart's frames. When the coalescing
// ends, the panel asks the chart for a frame at once; the chart takes the
// due text at that frame's start (takeDueText) and the frame shows it.
// While live prices flow, the coalescing ends in the turn of the last
// hand-off before its 200 ms (takeTurn), so its frame joins that turn's
// paint instead of waking the thread and painting on its own.
class TEVCLIENT_EXPORT TEVCLIENT_FlowingWidget : public QWidget
{
    Q_OBJECT
public:
    TEVCLIENT_FlowingWidget(TEVCLIENT_IndicantInterface* indicator, TEVCLIENT_GraphWidget* chart);
    ~TEVCLIENT_FlowingWidget() override;

    // Called after every change of the hovered candle; empty here.
    virtual void underMouseItemChanged();
    // Rebuilds the label for a candle (may be null); empty here.
    virtual void updateText(tAtom* atom);

    TEVCLIENT_IndicantInterface* indicator() const { return m_indicator; }
    TEVCLIENT_GraphWidget* chart() const { return m_chart; }
    bool isCompact() const { return (m_flags & kCompact) != 0; }
    QString labelText() const;
    // Called by the chart at its repaint tick, before it repaints: builds
    // the text that the coalescing timer made due, for the stored candle;
    // true when there was one.
    bool takeDueText();
    // The part of the panel, in its own coordinates, that the text last
    // taken by takeDueText changed: none for the same text, the label alone
    // for new words of the same width, the whole panel for a text of
    // another width (its buttons move).
    QRect dueTextRect() const { return m_dueTextRect; }
    // The text for the chart's hovered candle at once, ending a coalescing
    // under way: for the first frame of a chart shown again, whose panels
    // still show what they showed before it was hidden.
    void takeCurrentText();
    // At the end of a turn that brought live prices, `handOverMs` apart: a
    // coalescing that ends before the next hand-off ends now (at most one
    // interval early, never late) and its text falls due; true when it did
    // (the chart then draws a frame in this turn).
    bool takeTurn(int handOverMs);
    // A hover change still waits for its coalescing timer or for the chart's tick.
    bool textPending() const { return m_timer.isActive() || (m_flags & kTextDue); }

protected:
    void setLabelText(const QString& text);
    // The intraday chart: the panel neither paints nor reacts there.
    bool isIntraday() const;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

protected slots:
    void slot_UnderMouseItemChanged(QSharedPointer<tAtom> current, QSharedPointer<tAtom> previous);
    void slot_UpdateUi();

private slots:
    void on_but_close_clicked();
    void on_but_size_clicked();

protected:
    static constexpr quint8 kCompact = 0x01;
    static constexpr quint8 kTextDue = 0x02;  // a new text waits for the chart's repaint tick

    QTimer m_timer;
    // Since the coalescing began.
    QElapsedTimer m_coalescing;
    QSharedPointer<tAtom> m_current;
    Ui::TEVCLIENT_FlowingWidget* m_ui = nullptr;
    TEVCLIENT_IndicantInterface* m_indicator = nullptr;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
    quint8 m_flags = 0;
    QRect m_dueTextRect;
};
