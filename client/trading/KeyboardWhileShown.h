#pragma once

#include <QObject>

#include <memory>

class QWidget;
class TEVCLIENT_KeyboardGetter;

// Keeps the keyboard away from the focused chart while a dialog is shown, so
// typing reaches the dialog's fields: it holds a keyboard getter from each
// show of the dialog to its hide (or its end). Owned by the dialog.
class KeyboardWhileShown : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardWhileShown(QWidget* dialog);
    ~KeyboardWhileShown() override;

    bool holding() const { return m_getter != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TEVCLIENT_KeyboardGetter> m_getter;
};
