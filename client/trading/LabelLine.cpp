#include "LabelLine.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

void LabelLine::setPlain(const QString& text, const QFont& font)
{
    m_labelText = text;
    m_span = false;
    m_colour = QColor();
    layOut(text, font);
}

void LabelLine::setSpan(const QString& labelText, const QString& text, const QColor& colour, const QFont& font)
{
    m_labelText = labelText;
    m_span = true;
    m_colour = colour;
    // A document collapses each run of blanks to one and drops those at the ends.
    layOut(text.simplified(), font);
}

void LabelLine::layOut(const QString& text, const QFont& font)
{
    m_text.setTextFormat(Qt::PlainText);
    m_text.setText(text);
    m_text.prepare(QTransform(), font);
    m_laidOut = true;
}

qreal LabelLine::width() const
{
    return m_laidOut ? m_text.size().width() : 0.0;
}

bool LabelLine::drawsLike(const QLabel& label)
{
    return label.isEnabled() && !label.wordWrap() && label.layoutDirection() == Qt::LeftToRight
        && (label.alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) == (Qt::AlignLeft | Qt::AlignVCenter);
}

void LabelLine::paint(QPainter& painter, const QLabel& label) const
{
    // The label's own text rectangle: its contents less the margin, and the
    // indent it keeps when it has a frame (half an "x") and no indent of its own.
    QRect rect = label.contentsRect();
    const int margin = label.margin();
    rect.adjust(margin, margin, -margin, -margin);
    int indent = label.indent();
    if (indent < 0 && label.frameWidth())
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0)
        rect.setLeft(rect.left() + indent);

    const QFontMetricsF metrics(label.font());
    const qreal lineHeight = metrics.ascent() + metrics.descent();
    qreal top;
    if (m_span) {
        // The document is placed at a whole pixel, never above the rectangle.
        top = std::floor(rect.y() + qMax((rect.height() - lineHeight) / 2, qreal(0)));
    } else {
        top = rect.y() + (rect.height() - lineHeight) / 2;
    }

    if (m_colour.isValid()) {
        painter.setPen(m_colour);
    } else {
        QStyleOption option;
        option.initFrom(&label);
        painter.setPen(QPen(option.palette.brush(label.foregroundRole()), 1));
    }
    painter.setFont(label.font());
    painter.drawStaticText(QPointF(rect.x(), top), m_text);
}
