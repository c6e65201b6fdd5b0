#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <QTextEdit>

// The widget inspector's display and event filter: follows the focus and
// the widgets under the mouse, marks hovered widgets with a frame in their
// kind's colour, swallows clicks on inspected widgets and edits a widget's
// text or style sheet in place on a double click. Hovered widgets are held
// by guarded pointers and dropped when deleted.
class QtSpyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QtSpyWidget(QWidget* parent = nullptr);
    ~QtSpyWidget() override;

    enum EditMode { EditText = 0, EditStyleSheet = 1, EditStack = 2 };
    void setEditMode(int mode);
    void setSpyActive(bool active);
    void renderSnapshot(QWidget* widget);

    // The hovered widgets still alive, innermost last.
    QList<QWidget*> hoverStack() const;
    int snapshotCount() const { return m_snapshots.size(); }
    QTextEdit* editor() const { return m_editor; }

    // The colour marking a widget's kind.
    static QColor kindColour(const QWidget* widget);

public slots:
    void slot_FocusChanged(QWidget* old, QWidget* now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Flag { Rendering = 1, ModeText = 2, ModeStyleSheet = 4, ModeStack = 8 };

    QWidget* top() const;
    void forget(QObject* widget);
    void openEditor(const QString& text);
    void applyEditor();
    void renderInto(QPaintDevice* target, QWidget* widget);

    QList<QPointer<QWidget>> m_hoverStack;
    QHash<const QObject*, QPixmap> m_snapshots;
    QImage m_focusImage;
    int m_flags = 0;
    QPointer<QTextEdit> m_editor;
};
