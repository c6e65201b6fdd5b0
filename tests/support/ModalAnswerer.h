#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;
class QMenu;
class QWidget;

// Answers modal boxes in tests: while it lives, it polls for an active modal
// widget (or a visible message box) and closes it, remembering the title and
// text of each message box it closed.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QObject* parent = nullptr, int periodMs = 20);

    struct Box
    {
        QString title;
        QString text;
    };
    const QList<Box>& boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }
    // Hands each modal dialog (not message box) to `handler` instead of
    // rejecting it; the handler must end the dialog (accept, reject, done).
    void setDialogHandler(std::function<void(QDialog*)> handler) { m_dialogHandler = std::move(handler); }
    // Hands each popup menu that runs to `handler` (which may trigger an
    // action); the menu is closed afterwards. Without a handler menus are
    // left alone.
    void setMenuHandler(std::function<void(QMenu*)> handler) { m_menuHandler = std::move(handler); }
    // Menu driver: the next popup menus that run trigger their entry whose
    // text (without '&') is `text`, searching sub-menus; each menu's entries
    // are recorded in menuTexts() (separators as empty texts).
    void chooseMenuEntry(const QString& text);
    // Entries of the last menu driven, with '&' removed; a checked entry
    // ends in " [x]".
    const QStringList& menuTexts() const { return m_menuTexts; }
    // The button to press on a message box that has it (Ok by default).
    void setAnswer(QMessageBox::StandardButton button) { m_answer = button; }

    // Runs for each box just before it is answered, while it is still open.
    void setBeforeAnswer(std::function<void(QMessageBox*)> hook) { m_beforeAnswer = std::move(hook); }

private slots:
    void poll();

private:
    QTimer m_timer;
    QList<Box> m_boxes;
    std::function<void(QDialog*)> m_dialogHandler;
    std::function<void(QMenu*)> m_menuHandler;
    QStringList m_menuTexts;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    std::function<void(QMessageBox*)> m_beforeAnswer;
};
