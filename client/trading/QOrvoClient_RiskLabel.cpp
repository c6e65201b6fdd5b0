#include "QOrvoClient_RiskLabel.h"

#include "AccountMath.h"
#include "ClientGlobals.h"
#include "OncePerPass.h"
#include "QOrvoClient_MainWindow.h"
#include "WindowBoxes.h"

#include <QDebug>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOption>

#include <limits>

namespace {

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

// The colour of the whole line below a rate of 90.
const char kOrange[] = "#ff5500";

}

QOrvoClient_RiskLabel::QOrvoClient_RiskLabel(QWidget* parent)
    : QLabel(parent), m_boxes(new WindowBoxes(this)), m_refresh(new OncePerPass(this))
{
    connect(m_refresh, &OncePerPass::due, this, &QOrvoClient_RiskLabel::showFigures);
    if (g_mainWindow) {
        connect(this, &QOrvoClient_RiskLabel::signal_loadUserInfo, g_mainWindow,
                &QOrvoClient_MainWindow::slot_loadUserInfo);
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_initRiskValue, this, &QOrvoClient_RiskLabel::InitValue);
    }
}

void QOrvoClient_RiskLabel::InitValue()
{
    m_riskWarned = false;
}

void QOrvoClient_RiskLabel::slot_clearRiskLabel()
{
    // Figures of the last account still waiting to be shown go with it, and
    // so does its warning.
    m_refresh->cancel();
    m_boxes->dismissAll();
    m_figuresShown = false;
    showLine({QString::fromUtf8(kEmptyText)}, false, true);
}

void QOrvoClient_RiskLabel::slot_ChangeRiskLabel()
{
    m_refresh->request();
}

bool QOrvoClient_RiskLabel::takeFigure(int figure, double value, const QString& text)
{
    // The same value (to its sign) keeps its text; a new one is formatted.
    double& shown = m_shownValues[figure];
    if (m_figuresShown && showsAlike(shown, value))
        return false;
    shown = value;
    m_pieces[2 * figure + 1] = text.isNull() ? money(value) : text;
    return true;
}

void QOrvoClient_RiskLabel::showFigures()
{
    const AccountFigures f = accountFiguresOfPass(g_bankRoll.price);
    if (f.balance == 0.0)
        qDebug() << f.balance << "\n\r";

    if (m_pieces.isEmpty()) {
        // Captions at even places, each followed by its figure.
        m_pieces = {QStringLiteral("余额"),         QString(), QStringLiteral("  净值"),       QString(),
                    QStringLiteral("  已用保证金"), QString(), QStringLiteral("  可用保证金"), QString(),
                    QStringLiteral("  风险率"),     QString()};
    }
    // Only the figures whose value changed are formatted again. With nothing
    // frozen there is no rate: the net value's sign alone says whether the
    // account is short (an infinite rate of that sign), and the line shows 0.
    bool changed = false;
    changed |= takeFigure(0, f.balance);
    changed |= takeFigure(1, f.netValue);
    changed |= takeFigure(2, f.frozen);
    changed |= takeFigure(3, f.available);
    if (f.hasRiskRate())
        changed |= takeFigure(4, f.riskRate, money(f.riskRate) + QLatin1Char('%'));
    else
        changed |= takeFigure(4, std::numeric_limits<double>::infinity(), QStringLiteral("0"));
    m_figuresShown = true;
    const bool low = f.hasRiskRate() ? f.riskRate < kColourBelow : f.netValue < 0.0;
    if (changed || low != m_line.isSpan() || !m_line.holds(text()))
        showLine(m_pieces, low, false);

    // Below 60 warns whatever the rate's sign (a negative net value is the
    // worst case); the box is queued, so this refresh has already finished
    // and the quotes that arrive while it is open update the line as usual.
    if (!m_riskWarned && f.hasRiskRate() && f.riskRate < kWarnBelow && f.balance != 0.0) {
        m_riskWarned = true;
        m_boxes->show(QStringLiteral("风险提示"),
                      QStringLiteral("尊敬的交易员，您当前交易账号风险率已低于60%，请及时补足交易保证金，"
                                     "或减少订货单持有，以降低持仓风险。"));
    }
}

void QOrvoClient_RiskLabel::setTextQuietly(const QString& labelText)
{
    // A label repaints its whole contents on a new text; the line repaints
    // only the columns that changed, so the label's own repaint is held back
    // while it takes the text (the text itself still serves its size hint and
    // whatever reads it).
    const bool held = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(labelText);
    setAttribute(Qt::WA_UpdatesDisabled, held);
}

void QOrvoClient_RiskLabel::showLine(const QVector<QString>& pieces, bool orange, bool mayShrink)
{
    // Laid out in the font the style sheet gives the label.
    ensurePolished();
    QString line;
    for (const QString& piece : pieces)
        line += piece;
    const QString labelText =
        orange ? QStringLiteral("<span style=\"color:%1;\">%2<span>").arg(QLatin1String(kOrange), line) : line;
    // The line already shown: nothing to lay out, fit or repaint.
    if (!mayShrink && m_line.holds(labelText) && text() == labelText)
        return;
    // A text the label drew itself is replaced whole.
    const bool drewItself = !m_line.holds(text()) || !LabelLine::drawsLike(*this);
    setTextQuietly(labelText);
    const bool whole =
        m_line.set(labelText, pieces, orange ? QColor(QLatin1String(kOrange)) : QColor(), font(), devicePixelRatioF())
        || drewItself;
    fitSize(mayShrink);
    if (whole)
        update();
    else
        update(m_line.changedRegion(*this));
}

void QOrvoClient_RiskLabel::fitSize(bool mayShrink)
{
    // A label whose size may change asks its parent to lay out again on every
    // new text, and that reaches the main window's docks; with a fixed size
    // the new text is only repainted. The size hint lays the text out again,
    // so it is asked only when the line may need more room (or, with
    // mayShrink, a different width): a line no wider than one the size
    // already fits needs no other size.
    if (mayShrink) {
        setMinimumWidth(0);  // a label's size hint is never below its minimum size
        m_fittedWidth[0] = m_fittedWidth[1] = -1;
    }
    qreal& fitted = m_fittedWidth[m_line.isSpan() ? 1 : 0];
    if (m_line.width() <= fitted)
        return;
    fitted = m_line.width();
    QSize size = sizeHint().expandedTo(QSize(0, minimumHeight()));
    if (!mayShrink)
        size = size.expandedTo(QSize(minimumWidth(), 0));
    if (size != minimumSize() || size != maximumSize())
        setFixedSize(size);
}

void QOrvoClient_RiskLabel::drawStyleBackground(QPainter& painter) const
{
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

const QImage& QOrvoClient_RiskLabel::background()
{
    const BackgroundState state{size(),     devicePixelRatioF(), palette().cacheKey(), style(), isEnabled(),
                                isActiveWindow(), underMouse(), hasFocus()};
    if (!m_background.isNull() && state == m_backgroundState)
        return m_background;
    m_backgroundState = state;
    QImage image(size() * state.pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(state.pixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        drawStyleBackground(painter);
        drawFrame(&painter);
    }
    // An opaque background is copied, not blended, at each paint.
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width() && opaque; ++x)
            opaque = qAlpha(row[x]) == 255;
    }
    m_background = opaque ? image.convertToFormat(QImage::Format_RGB32) : image;
    return m_background;
}

void QOrvoClient_RiskLabel::paintEvent(QPaintEvent* event)
{
    if (m_line.holds(text()) && LabelLine::drawsLike(*this)) {
        // Qt paints nothing beneath an opaque widget: the style sheet
        // background is drawn here, from the kept drawing of it.
        const QImage& back = background();
        QPainter painter(this);
        painter.setClipRegion(event->region());
        const qreal ratio = back.devicePixelRatio();
        for (const QRect& rect : event->region()) {
            const QRect source(QPointF(rect.topLeft() * ratio).toPoint(), QSizeF(rect.size() * ratio).toSize());
            painter.drawImage(rect, back, source);
        }
        m_line.paint(painter, *this, event->region());
        return;
    }
    // A text given by other means (the form's first text) is drawn by the
    // label, over the style sheet background as Qt draws it for any other label.
    {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        drawStyleBackground(painter);
    }
    QLabel::paintEvent(event);
}

bool QOrvoClient_RiskLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // Its style sheet background (the dock's form gives it an opaque one)
    // covers it whole, and it paints that itself. A style sheet with padding
    // marks a label see-through as it polishes it, so the mark is set again
    // after each polish.
    if (event->type() == QEvent::Polish) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_background = QImage();  // the style's rules may draw it otherwise now
    }
    return handled;
}

void QOrvoClient_RiskLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        setAttribute(Qt::WA_OpaquePaintEvent);  // a new style sheet polished it again
        m_background = QImage();
    }
    // Another font (a style sheet's) gives lines other widths and another
    // layout: the line is laid out again with the next figures, and till then
    // the label draws its text itself.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_fittedWidth[0] = m_fittedWidth[1] = -1;
        m_line.forget();
    }
    QLabel::changeEvent(event);
}
