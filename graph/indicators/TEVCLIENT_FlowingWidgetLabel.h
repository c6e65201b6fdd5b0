#pragma once

#include "ChartTextLine.h"
#include "TevClientGraph_global.h"

#include <QColor>
#include <QLabel>
#include <QPen>
#include <QStaticText>
#include <QVector>

// The text of a floating value panel. It reads the panel's rich text (an
// optional "<p>", plain runs and spans "<span style="color:#rrggbb;">"
// ... "</span>") as a row of items, each a plain run or a coloured span,
// and keeps every item laid out as a static text: a new text lays out only
// the items whose words changed, paints without laying anything out, and
// asks its panel to re-lay out only when its width changed. It asks for no
// repaint: the chart's next frame shows it. Where the label is narrower
// than its text, the items are fitted as every line of the chart is
// (ChartTextLine): plain runs are captions, coloured spans figures; the
// captions shorten and go before a figure does, and whatever is cut ends
// in "…".
class TEVCLIENT_EXPORT TEVCLIENT_FlowingWidgetLabel : public QLabel
{
    Q_OBJECT
    // What the label shows at its present width.
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit TEVCLIENT_FlowingWidgetLabel(QWidget* parent = nullptr);

    void setPanelText(const QString& text);
    // What the texts set since the last call changed: nothing, the words
    // within the label's width, or the text's width (the panel lays out anew).
    enum TextChange { NoChange, SameWidth, NewWidth };
    TextChange takeTextChange();
    const QString& panelText() const { return m_text; }
    // What is shown of the items, separated by blanks, then " …" when
    // figures are left out.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Item
    {
        QString text;
        QColor colour;  // invalid: the label's text colour
        QPen pen;       // the colour's pen, made once
        QStaticText glyphs;
        bool blankBefore = false;
        qreal x = 0;  // from the text's start
        qreal width = 0;
    };

    // One item as the rich text gives it.
    struct Run
    {
        QString text;
        QColor colour;
        bool blankBefore = false;  // a blank separates it from the item before
    };

    // The items of a rich text, blanks collapsed as rich text does.
    static QVector<Run> parse(const QString& text);
    // Lays out the items that changed (all of them after a font change) and
    // places them; true when the text's width changed.
    bool takeItems(const QVector<Run>& runs, bool relayoutAll);
    // Lays out the "…" and the blank in the label's font.
    void measureFixedTexts();
    // Which items fit the present width, and where the "…" goes.
    void fit();
    // Where the text starts inside the label.
    qreal textLeft() const;
    qreal textWidth() const;
    // The label's size around one line of text of that width.
    QSize sizeFor(qreal textWidth) const;

    QString m_text;
    TextChange m_change = NoChange;
    QVector<Item> m_items;
    QStaticText m_ellipsis;
    qreal m_ellipsisWidth = 0;
    qreal m_blank = 0;  // width of the blank between items
    qreal m_lineHeight = 0;
    // The items as the line's pieces, and how they fit the present width.
    QVector<ChartTextLine::Piece> m_pieces;
    ChartTextLine::Fitted m_fitted;
    qreal m_room = 0;
    // The cut items' texts laid out, by item.
    QVector<QStaticText> m_cuts;
};
