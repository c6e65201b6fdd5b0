/*
 * Inspects other widgets through an event filter and shows the findings in its own paint area.
 * Enter pushes a widget on m_hoverStack and takes a snapshot, Paint draws that snapshot with a
 * coloured frame, and Leave pops the stack. A double-click on the innermost hovered widget opens a
 * text editor or turns a stacked page, depending on the mode bits in m_flags, and the editor's
 * text is applied when it loses focus. Rendering a widget sends paint events back through the same
 * filter, so the Rendering bit marks those to be left alone.
 */
#include "QtSpyWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>

namespace {
constexpr int kBand = 50;
constexpr int kStrip = 20;
constexpr int kBlockWidth = 9;
constexpr int kBlockStep = 15;

// The text a text-mode editor edits, or false for a widget of no such kind.
bool textOf(QWidget* widget, QString* text)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        *text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        *text = button->text();
    else if (auto* tabs = qobject_cast<QTabBar*>(widget))
        *text = tabs->tabText(tabs->currentIndex());
    else
        return false;
    return true;
}

// The counterpart of textOf, testing the same kinds in the same order. For a tab bar it changes
// the current tab.
void setTextOf(QWidget* widget, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* tabs = qobject_cast<QTabBar*>(widget))
        tabs->setTabText(tabs->currentIndex(), text);
}

// The object name, preceded by up to two ancestors' ("a -> b -> c"); the
// same over class names when `classes` is set.
QString chain(const QWidget* widget, bool classes)
{
    auto name = [classes](const QObject* object) {
        return classes ? QString::fromLatin1(object->metaObject()->className()) : object->objectName();
    };
    QString text = name(widget);
    const QObject* ancestor = widget->parent();
    // Stops early at a parent that is not a widget. Names are put in front, so the widget itself
    // stays last.
    for (int i = 0; i < 2 && ancestor && ancestor->isWidgetType(); ++i, ancestor = ancestor->parent())
        text = name(ancestor) + QLatin1String(" -> ") + text;
    return text;
}
}

QtSpyWidget::QtSpyWidget(QWidget* parent)
    : QWidget(parent)
    , m_focusImage(600, 400, QImage::Format_RGB32)
{
    m_focusImage.fill(Qt::black);
}

QtSpyWidget::~QtSpyWidget()
{
    // The editor is created without a parent, so nothing else would delete it if it is still open.
    delete m_editor.data();
}

QColor QtSpyWidget::kindColour(const QWidget* widget)
{
    if (qobject_cast<const QLabel*>(widget))
        return Qt::yellow;
    if (qobject_cast<const QPushButton*>(widget))
        return Qt::cyan;
    if (qobject_cast<const QRadioButton*>(widget))
        return Qt::magenta;
    if (qobject_cast<const QCheckBox*>(widget))
        return Qt::white;
    if (qobject_cast<const QTabBar*>(widget))
        return Qt::black;
    if (qobject_cast<const QStackedWidget*>(widget))
        return Qt::blue;
    // QLabel and QStackedWidget are themselves frames, so this test must come after theirs or they
    // would turn green.
    if (qobject_cast<const QFrame*>(widget))
        return Qt::green;
    return Qt::red;
}

void QtSpyWidget::setEditMode(int mode)
{
    // Clears just the mode bits, which keeps Rendering intact and leaves one mode set. A value
    // other than EditStyleSheet or EditStack selects text mode.
    m_flags &= ~(ModeText | ModeStyleSheet | ModeStack);
    m_flags |= mode == EditStyleSheet ? ModeStyleSheet : mode == EditStack ? ModeStack : ModeText;
}

void QtSpyWidget::setSpyActive(bool active)
{
    if (active) {
        // The unique connection keeps a repeated activation from handling a focus change twice.
        connect(qApp, &QApplication::focusChanged, this, &QtSpyWidget::slot_FocusChanged, Qt::UniqueConnection);
        m_focusImage.fill(Qt::black);
        if (QWidget* focus = QApplication::focusWidget())
            renderInto(&m_focusImage, focus);
        return;
    }
    for (const QPointer<QWidget>& widget : qAsConst(m_hoverStack)) {
        if (widget)
            disconnect(widget, &QObject::destroyed, this, nullptr);
    }
    m_hoverStack.clear();
    disconnect(qApp, &QApplication::focusChanged, this, &QtSpyWidget::slot_FocusChanged);
    m_snapshots.clear();
}

QList<QWidget*> QtSpyWidget::hoverStack() const
{
    QList<QWidget*> alive;
    for (const QPointer<QWidget>& widget : m_hoverStack) {
        if (widget)
            alive << widget;
    }
    return alive;
}

// The innermost hovered widget still alive. Entries whose widget is gone are skipped.
QWidget* QtSpyWidget::top() const
{
    for (int i = m_hoverStack.size() - 1; i >= 0; --i) {
        if (m_hoverStack.at(i))
            return m_hoverStack.at(i);
    }
    return nullptr;
}

void QtSpyWidget::forget(QObject* widget)
{
    // A widget's own destructor announces it before its guarded pointers clear.
    m_snapshots.remove(widget);
    // Runs backwards so that a removal does not shift entries still to be checked. It compares
    // addresses, since the object is already partly destroyed, and removes repeated entries too.
    for (int i = m_hoverStack.size() - 1; i >= 0; --i) {
        if (m_hoverStack.at(i).isNull() || static_cast<QObject*>(m_hoverStack.at(i).data()) == widget)
            m_hoverStack.removeAt(i);
    }
    update();
}

void QtSpyWidget::renderInto(QPaintDevice* target, QWidget* widget)
{
    // render() sends Paint events through eventFilter. Without this bit the filter would draw the
    // old snapshot or the focus image into the picture being taken.
    m_flags |= Rendering;
    widget->render(target, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_flags &= ~Rendering;
}

void QtSpyWidget::renderSnapshot(QWidget* widget)
{
    auto found = m_snapshots.find(widget);
    if (found == m_snapshots.end())
        found = m_snapshots.insert(widget, QPixmap(widget->size()));
    // A widget of zero size gives a null pixmap, which cannot be painted on.
    if (!found->isNull())
        renderInto(&*found, widget);
}

void QtSpyWidget::slot_FocusChanged(QWidget*, QWidget* now)
{
    m_focusImage.fill(Qt::black);
    if (!now)
        return;
    renderInto(&m_focusImage, now);
    // Opened after renderInto has finished, because a paint device takes one painter at a time.
    // The baselines 30 and 45 keep both lines inside the 50 pixel band that paintEvent shows.
    QPainter painter(&m_focusImage);
    painter.setPen(Qt::red);
    painter.drawText(QPoint(0, 30), chain(now, false));
    painter.setPen(Qt::blue);
    painter.drawText(QPoint(0, 45), chain(now, true));
    painter.end();
    update();
}

void QtSpyWidget::openEditor(const QString& text)
{
    auto* editor = new QTextEdit;
    // Pasted or loaded markup stays plain text, so a label's tags can be edited as written.
    editor->setAcceptRichText(false);
    editor->setPlainText(text);
    editor->installEventFilter(this);
    m_editor = editor;
    editor->show();
    editor->setFocus();
}

void QtSpyWidget::applyEditor()
{
    QTextEdit* editor = m_editor;
    // Clearing the pointer lets hover tracking and snapshot painting resume. The filter goes too,
    // so the closing editor cannot bring control back here.
    m_editor = nullptr;
    editor->removeEventFilter(this);
    // The editor is still handling its own FocusOut, so it must not be deleted at once. Its text
    // stays readable below until the event loop deletes it.
    editor->deleteLater();
    // Enter and Leave are ignored while the editor is open, so moving the mouse to it does not
    // change the top of the stack.
    QWidget* widget = top();
    if (!widget)
        return;
    if (m_flags & ModeStyleSheet)
        widget->setStyleSheet(editor->toPlainText());
    else
        setTextOf(widget, editor->toPlainText());
    // The hovered widget is painted from its snapshot, so the edit would not show without a new
    // one.
    renderSnapshot(widget);
    widget->update();
}

bool QtSpyWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editor && watched == m_editor) {
        if (event->type() == QEvent::FocusOut)
            applyEditor();
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // Swallowed so that inspecting a button does not trigger it. A double-click has its own
        // event type and still gets through.
        return true;
    case QEvent::Enter:
        if (m_editor)
            return false;
        qDebug() << "type==QEvent::Enter";
        // Qt enters the outer widget before the inner one, so the last entry is the innermost.
        m_hoverStack.append(widget);
        connect(widget, &QObject::destroyed, this, &QtSpyWidget::forget, Qt::UniqueConnection);
        renderSnapshot(widget);
        widget->update();
        update();
        return false;
    case QEvent::Leave:
        if (m_editor)
            return false;
        qDebug() << "type==QEvent::Leave";
        if (!m_hoverStack.isEmpty()) {
            const QPointer<QWidget> left = m_hoverStack.takeLast();
            // A widget can be on the stack more than once. Its snapshot and its destroyed
            // connection go when the last entry is popped.
            if (left && !m_hoverStack.contains(left)) {
                m_snapshots.remove(left.data());
                disconnect(left, &QObject::destroyed, this, &QtSpyWidget::forget);
            }
        }
        widget->update();
        update();
        return false;
    case QEvent::Paint: {
        const bool rendering = m_flags & Rendering;
        // Drawn beneath the widget: unless the hover case below takes over, false is returned and
        // the widget paints itself on top. The block also ends this painter before the next one
        // opens.
        if (widget == QApplication::focusWidget() && !rendering) {
            QPainter painter(widget);
            painter.drawImage(QPoint(0, 0), m_focusImage);
        }
        if (m_hoverStack.contains(widget) && !rendering && !m_editor) {
            QPainter painter(widget);
            painter.drawPixmap(QPoint(0, 0), m_snapshots.value(widget));
            painter.setPen(kindColour(widget));
            painter.drawRect(0, 0, widget->width() - 2, widget->height() - 2);
            // Skips the widget's own painting, which would cover the frame.
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // An unhandled double-click travels on to the parents, which are filtered as well, so just
        // the innermost widget reacts.
        if (widget != top())
            return false;
        // openEditor overwrites m_editor, so an editor still open is removed first. Deleting null
        // does nothing.
        delete m_editor.data();
        QString text;
        if (m_flags & ModeStyleSheet) {
            openEditor(widget->styleSheet());
        } else if (m_flags & ModeText) {
            if (textOf(widget, &text))
                openEditor(text);
        } else if (m_flags & ModeStack) {
            // Searches outwards from the innermost widget and turns the nearest stack. With three
            // pages, index 2 goes to 3 % 3 = 0, and the count test avoids a division by zero.
            for (int i = m_hoverStack.size() - 1; i >= 0; --i) {
                if (auto* stack = qobject_cast<QStackedWidget*>(m_hoverStack.at(i).data())) {
                    if (stack->count() > 0)
                        stack->setCurrentIndex((stack->currentIndex() + 1) % stack->count());
                    stack->update();
                    break;
                }
            }
        }
        return false;
    }
    default:
        return false;
    }
}

void QtSpyWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QWidget* described = top();
    QString text = QStringLiteral("objectName: %1\tclassName: %2\n")
                       .arg(described ? described->objectName() : QStringLiteral("null"),
                            described ? QString::fromLatin1(described->metaObject()->className())
                                      : QStringLiteral("null"));
    if (described) {
        text += QStringLiteral("key: %1 \n").arg(described->font().key());
        text += QStringLiteral("size %1 %2").arg(described->width()).arg(described->height());
    }
    QPainter painter(this);
    const QRect view = painter.viewport();
    painter.drawText(QRect(view.left(), view.top(), view.width(), kBand), Qt::AlignCenter, text);
    painter.setPen(Qt::blue);
    painter.drawText(QRect(view.left(), view.top() + kBand, view.width(), kBand), Qt::AlignCenter | Qt::TextWordWrap,
                     described ? described->styleSheet() : QString());
    const QRect imageBand(view.left(), view.top() + 2 * kBand, view.width(), kBand);
    // Source and target have the same size, so the top left part of the focus image appears
    // unscaled.
    painter.drawImage(imageBand, m_focusImage, QRect(QPoint(0, 0), imageBand.size()));
    // bottom() is the last row inside the view, hence the + 1: a height of 200 gives 199 - 20 + 1
    // = 180, so the strip fills rows 180 to 199.
    const QRect strip(view.left(), view.bottom() - kStrip + 1, view.width(), kStrip);
    painter.fillRect(strip, Qt::gray);
    int i = 0;
    for (const QPointer<QWidget>& widget : qAsConst(m_hoverStack)) {
        if (widget)
            painter.fillRect(QRect(strip.left() + kBlockStep * i, strip.top(), kBlockWidth, kStrip), kindColour(widget));
        // Counts dead entries too, so a block's place matches its stack position: entry 2 starts
        // at x = 30.
        ++i;
    }
    painter.setPen(Qt::red);
    painter.drawRect(0, 0, width() - 2, height() - 2);
}
