#pragma once

#include <QColor>
#include <QStaticText>
#include <QString>

class QFont;
class QLabel;
class QPainter;

// One line of a label's text, laid out once when the text changes and then
// drawn from that layout on every paint, where and as the label itself
// draws it: after the label's margin and indent, vertically centred in its
// contents. The line is either plain text in the label's text colour, or a
// rich text that is one coloured span, which the label's document shows
// with its runs of blanks collapsed and in the span's colour.
class LabelLine
{
public:
    // Lays out the plain text that the label shows as its text.
    void setPlain(const QString& text, const QFont& font);
    // Lays out the label text `labelText`, one span of `colour` around `text`.
    void setSpan(const QString& labelText, const QString& text, const QColor& colour, const QFont& font);

    // Whether this is the layout of the label's text `labelText` (a text
    // given to the label by other means has none).
    bool holds(const QString& labelText) const { return m_laidOut && labelText == m_labelText; }
    // Drops the layout (the label's font changed): holds() is false until the next set.
    void forget() { m_laidOut = false; }
    // The width of the laid-out text, in pixels.
    qreal width() const;
    bool isSpan() const { return m_span; }

    // Whether the label draws its text where paint() does: one line, left
    // aligned and vertically centred, left to right, enabled.
    static bool drawsLike(const QLabel& label);
    // Draws the line into a painter open on the label.
    void paint(QPainter& painter, const QLabel& label) const;

private:
    void layOut(const QString& text, const QFont& font);

    QString m_labelText;
    QStaticText m_text;
    QColor m_colour;
    bool m_span = false;
    bool m_laidOut = false;
};
