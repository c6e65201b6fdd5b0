#pragma once

#include "LabelLine.h"

#include <QImage>
#include <QLabel>
#include <QVector>

class OncePerPass;
class WindowBoxes;

// The one-line account summary above the account tabs: balance, net value,
// margin in use, free margin and risk rate, the whole line orange below a
// rate of 90. Once per login a rate below 60 raises a warning box, shown
// after the refresh that found it (never inside it). However many refreshes
// are asked for in one event-loop pass, the line is recomputed once, at the
// end of the pass, from the newest state. The label keeps a fixed size
// that fits its line, widening when a line needs more room and narrowing
// when the line is cleared, so a new figure relays out nothing. It counts
// as opaque (its style sheet background is), so a new line repaints the
// label alone and not the dock beneath it, and it draws the line from a
// layout made once per line.
class QOrvoClient_RiskLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QOrvoClient_RiskLabel(QWidget* parent = nullptr);

    static constexpr double kColourBelow = 90.0;
    static constexpr double kWarnBelow = 60.0;
    // The line before the first figures of a login.
    static constexpr const char* kEmptyText = "风险率";

signals:
    void signal_loadUserInfo();

public slots:
    // Recomputes the line from the client-wide state, once at the end of
    // this event-loop pass.
    void slot_ChangeRiskLabel();
    // A new login: the warning may show once again.
    void InitValue();
    // Back at the login window: the last account's figures go.
    void slot_clearRiskLabel();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showFigures();
    // Shows the line, all orange or not, at a fixed size that fits it, so
    // that new figures change no layout: the width grows with a longer line
    // and, with mayShrink, also narrows to a shorter one.
    void showLine(const QVector<QString>& pieces, bool orange, bool mayShrink);
    // Sets the label's text without the whole repaint a new text brings.
    void setTextQuietly(const QString& labelText);
    // Keeps the figure's value, and its text (by default the amount) when
    // the value changed; true then.
    bool takeFigure(int figure, double value, const QString& text = QString());
    // Fits the fixed size to the line shown, asking the label's size hint
    // only when the line is wider than every line of its kind (plain or
    // orange) since the size was last fitted afresh.
    void fitSize(bool mayShrink);
    // The label's background and frame as the style draws them at the
    // label's size and state, drawn once and kept until either changes.
    const QImage& background();
    // The style sheet background, as Qt draws it for any other widget.
    void drawStyleBackground(QPainter& painter) const;

    LabelLine m_line;
    QImage m_background;
    // What the kept background was drawn for.
    struct BackgroundState
    {
        QSize size;
        qreal pixelRatio = 0;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool enabled = false;
        bool active = false;
        bool hovered = false;
        bool focused = false;
        bool operator==(const BackgroundState& o) const
        {
            return size == o.size && pixelRatio == o.pixelRatio && palette == o.palette && style == o.style
                && enabled == o.enabled && active == o.active && hovered == o.hovered && focused == o.focused;
        }
    } m_backgroundState;
    // The line's pieces: captions, each followed by its figure's text.
    QVector<QString> m_pieces;
    // The values the figures' texts were formatted from, while
    // m_figuresShown (from the first figures after a clear).
    double m_shownValues[5] = {};
    bool m_figuresShown = false;
    // The widest plain and orange line the size was fitted to; -1: none.
    qreal m_fittedWidth[2] = {-1, -1};
    bool m_riskWarned = false;
    WindowBoxes* m_boxes = nullptr;
    OncePerPass* m_refresh = nullptr;
};
