#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QDialog>

class TEVCLIENT_KeyboardGetter;
namespace Ui {
class TEVCLIENT_ColorDialog;
}

// The colour settings dialog: a scrollable list of labelled colour fields
// and a button that puts the defaults back into the fields. While it exists
// the focused chart does not hold the keyboard.
class TEVCLIENT_EXPORT TEVCLIENT_ColorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TEVCLIENT_ColorDialog(QWidget* parent = nullptr);
    ~TEVCLIENT_ColorDialog() override;

    // Appends a row: a label with the text and a colour field set to the colour.
    void addColorRow(const QString& label, const QColor& color);
    // The colour of the field in that row; one shared invalid colour when
    // the row holds no colour field.
    const QColor& colorAt(int row) const;
    int rowCount() const;

private slots:
    void on_pushButton_clicked();

private:
    TEVCLIENT_KeyboardGetter* m_keyboardGetter = nullptr;
    Ui::TEVCLIENT_ColorDialog* m_ui = nullptr;
};
