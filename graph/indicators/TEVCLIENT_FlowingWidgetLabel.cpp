/*
 * Turns a panel's small rich text into one line of separately laid out items and paints that line
 * from the stored layouts. A new text passes through parse, takeItems and fit in that order: it is
 * split into runs, the runs whose words differ are laid out, and what the present width can show
 * is chosen. A resize repeats fit alone; a font change repeats the layout first. Pieces, cuts and
 * placed entries refer to items by index, so fit has to follow whenever the items change.
 */
#include "TEVCLIENT_FlowingWidgetLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringRef>
#include <cmath>

namespace {
// parse matches this opening character for character, and FlowingText::span writes it the same
// way. A span spelt otherwise would be skipped like a paragraph tag, its words joining the run
// before it.
const QString kSpanOpen = QStringLiteral("<span style=\"color:");
const QString kSpanClose = QStringLiteral("</span>");
const QString kEllipsis = QString(QChar(0x2026));

// A static text laid out once in a font, to be drawn as it stands.
void prepare(QStaticText& glyphs, const QString& text, const QFont& font)
{
    glyphs.setTextFormat(Qt::PlainText);
    glyphs.setText(text);
    glyphs.prepare(QTransform(), font);
}
}

TEVCLIENT_FlowingWidgetLabel::TEVCLIENT_FlowingWidgetLabel(QWidget* parent)
    : QLabel(parent)
{
    measureFixedTexts();
}

QVector<TEVCLIENT_FlowingWidgetLabel::Run> TEVCLIENT_FlowingWidgetLabel::parse(const QString& text)
{
    QVector<Run> runs;
    Run run;
    bool blank = false;  // a blank met since the last character written
    auto flush = [&] {
        if (!run.text.isEmpty())
            runs.append(run);
        // Reset even when nothing was appended, so that the colour of an empty span does not pass
        // to the text after it.
        run = Run();
    };
    auto addText = [&](const QStringRef& part) {
        for (const QChar c : part) {
            if (c.isSpace()) {
                blank = true;
                continue;
            }
            if (blank) {
                // Inside an item the blank is kept; between items it separates them.
                if (run.text.isEmpty())
                    run.blankBefore = !runs.isEmpty();
                else
                    run.text += QLatin1Char(' ');
                blank = false;
            }
            run.text += c;
        }
    };
    int at = 0;
    // Take a paragraph tag, then "MA(5) " and a red span holding "MA5:1.2". The paragraph tag is
    // passed over, "MA(5)" becomes a run without colour, and the blank after it outlives the
    // flush, so the red run starts with blankBefore set.
    while (at < text.size()) {
        const int tag = text.indexOf(QLatin1Char('<'), at);
        addText(text.midRef(at, (tag < 0 ? text.size() : tag) - at));
        if (tag < 0)
            break;
        const int tagEnd = text.indexOf(QLatin1Char('>'), tag);
        if (tagEnd < 0)
            break;
        if (text.midRef(tag).startsWith(kSpanOpen)) {
            // A blank before the span's first character belongs between items.
            flush();
            const int nameStart = tag + kSpanOpen.size();
            const int nameEnd = text.indexOf(QLatin1Char(';'), nameStart);
            // Without a ';' the name is empty and the colour invalid, which makes the span a plain
            // run in the label's text colour.
            run.colour = QColor(text.mid(nameStart, qMax(0, nameEnd - nameStart)));
        } else if (text.midRef(tag).startsWith(kSpanClose)) {
            flush();
        }
        at = tagEnd + 1;
    }
    flush();
    return runs;
}

void TEVCLIENT_FlowingWidgetLabel::measureFixedTexts()
{
    const QFontMetricsF metrics(font());
    prepare(m_ellipsis, kEllipsis, font());
    m_ellipsisWidth = metrics.horizontalAdvance(kEllipsis);
    m_blank = metrics.horizontalAdvance(QLatin1Char(' '));
    m_lineHeight = metrics.height();
}

bool TEVCLIENT_FlowingWidgetLabel::takeItems(const QVector<Run>& runs, bool relayoutAll)
{
    // Read before the items are overwritten, since it comes from the last item's x and width.
    const qreal before = textWidth();
    const QFontMetricsF metrics(font());
    m_items.resize(runs.size());
    qreal x = 0;
    for (int i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        Item& item = m_items[i];
        // Items are matched by position: a new price in one entry lays out that entry alone, while
        // an entry inserted in front shifts the others and lays them out too where the words
        // differ.
        if (relayoutAll || item.text != run.text) {
            item.text = run.text;
            prepare(item.glyphs, run.text, font());
            item.width = metrics.horizontalAdvance(run.text);
        }
        if (item.colour != run.colour) {
            item.colour = run.colour;
            item.pen = QPen(run.colour);
        }
        item.blankBefore = run.blankBefore;
        if (item.blankBefore)
            x += m_blank;
        // With a blank of 4, two items 40 and 30 wide stand at 0 and 44, and the text is 74 wide.
        item.x = x;
        x += item.width;
    }
    // One is added to both sides because qFuzzyCompare does not work against zero, the width of an
    // empty text.
    return !qFuzzyCompare(before + 1, x + 1);
}

void TEVCLIENT_FlowingWidgetLabel::setPanelText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    const bool widthChanged = takeItems(parse(text), false);
    fit();
    // Relies on the order of the TextChange values: a later change of the same width does not hide
    // a NewWidth that has not been taken yet.
    m_change = qMax(m_change, widthChanged ? NewWidth : SameWidth);
    if (widthChanged)
        updateGeometry();
}

TEVCLIENT_FlowingWidgetLabel::TextChange TEVCLIENT_FlowingWidgetLabel::takeTextChange()
{
    const TextChange change = m_change;
    m_change = NoChange;
    return change;
}

QString TEVCLIENT_FlowingWidgetLabel::shownText() const
{
    QString shown;
    for (const ChartTextLine::Placed& placed : m_fitted.placed) {
        if (!shown.isEmpty() && m_pieces.at(placed.piece).gapBefore > 0)
            shown += QLatin1Char(' ');
        shown += placed.text;
    }
    if (m_fitted.ellipsis)
        shown += (shown.isEmpty() ? QString() : QStringLiteral(" ")) + kEllipsis;
    return shown;
}

qreal TEVCLIENT_FlowingWidgetLabel::textLeft() const
{
    return contentsRect().left() + margin() + qMax(0, indent());
}

qreal TEVCLIENT_FlowingWidgetLabel::textWidth() const
{
    return m_items.isEmpty() ? 0 : m_items.last().x + m_items.last().width;
}

void TEVCLIENT_FlowingWidgetLabel::fit()
{
    // QRect::right() is the last column inside, hence the 1: a contents rectangle from 0 to 99,
    // with no margin or indent, has room for 100.
    m_room = contentsRect().right() + 1 - margin() - textLeft();
    m_pieces.resize(m_items.size());
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items.at(i);
        ChartTextLine::Piece& piece = m_pieces[i];
        piece.text = item.text;
        piece.kind = item.colour.isValid() ? ChartTextLine::Figure : ChartTextLine::Caption;
        piece.colour = item.colour;
        piece.gapBefore = item.blankBefore ? m_blank : 0;
    }
    m_fitted = ChartTextLine::fit(m_pieces, m_room, QFontMetricsF(font()));
    // The cut texts laid out once, here rather than at each paint.
    m_cuts.resize(m_items.size());
    for (const ChartTextLine::Placed& placed : qAsConst(m_fitted.placed)) {
        QStaticText& cut = m_cuts[placed.piece];
        if (!placed.whole && cut.text() != placed.text)
            prepare(cut, placed.text, font());
    }
}

QSize TEVCLIENT_FlowingWidgetLabel::sizeFor(qreal textWidth) const
{
    const QMargins frame = contentsMargins();
    // Rounded up so that a label of this size has room for its whole text: a width of 74.2 asks
    // for 75, where 74 would make fit cut it.
    return QSize(frame.left() + frame.right() + 2 * margin() + qMax(0, indent()) + int(std::ceil(textWidth)),
                 frame.top() + frame.bottom() + 2 * margin() + int(std::ceil(m_lineHeight)));
}

QSize TEVCLIENT_FlowingWidgetLabel::sizeHint() const
{
    return sizeFor(textWidth());
}

QSize TEVCLIENT_FlowingWidgetLabel::minimumSizeHint() const
{
    // Room for the "…" alone: a narrow panel keeps its buttons in view.
    return sizeFor(m_ellipsisWidth);
}

void TEVCLIENT_FlowingWidgetLabel::paintEvent(QPaintEvent*)
{
    if (m_fitted.placed.isEmpty() && !m_fitted.ellipsis)
        return;
    ChartTextLine::noteDrawn(m_pieces, m_fitted, m_room);
    QPainter painter(this);
    const QRect frame = contentsRect();
    const QPointF origin(textLeft(), frame.top() + std::floor((frame.height() - m_lineHeight) / 2));
    const QPen text(palette().color(foregroundRole()));
    for (const ChartTextLine::Placed& placed : m_fitted.placed) {
        const Item& item = m_items.at(placed.piece);
        painter.setPen(item.colour.isValid() ? item.pen : text);
        painter.drawStaticText(origin + QPointF(placed.x, 0), placed.whole ? item.glyphs : m_cuts.at(placed.piece));
    }
    if (m_fitted.ellipsis) {
        painter.setPen(text);
        painter.drawStaticText(origin + QPointF(m_fitted.ellipsisX, 0), m_ellipsis);
    }
}

void TEVCLIENT_FlowingWidgetLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void TEVCLIENT_FlowingWidgetLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // The style sheet's bold font arrives when the label is polished.
    measureFixedTexts();
    // fit compares cuts by their words alone, so a text cut at the same place would otherwise keep
    // the old font's layout.
    m_cuts.clear();
    QVector<Run> runs;
    runs.reserve(m_items.size());
    for (const Item& item : qAsConst(m_items))
        runs.append(Run{item.text, item.colour, item.blankBefore});
    // Forced, because the words equal those already stored and the comparison would keep every old
    // layout and width.
    takeItems(runs, true);
    fit();
    updateGeometry();
}
