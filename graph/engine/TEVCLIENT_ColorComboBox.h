#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QCompleter>
#include <QWidget>

namespace Ui {
class TEVCLIENT_ColorComboBox;
}

// A colour field: a swatch button that opens the colour picker and a line
// edit for a colour name, completed from Qt's colour names.
class TEVCLIENT_EXPORT TEVCLIENT_ColorComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit TEVCLIENT_ColorComboBox(QWidget* parent = nullptr);
    ~TEVCLIENT_ColorComboBox() override;

    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }
    QString text() const;

private slots:
    void on_pushButton_clicked();
    void on_lineEdit_editingFinished();
    void on_lineEdit_textEdited(const QString& text);

private:
    QColor m_color;
    Ui::TEVCLIENT_ColorComboBox* m_ui = nullptr;
};

// The one completer of Qt's colour names that every colour field shares.
class TEVCLIENT_EXPORT TEVCLIENT_ColorCompleter : public QCompleter
{
    Q_OBJECT
public:
    TEVCLIENT_ColorCompleter();
    ~TEVCLIENT_ColorCompleter() override;
};

extern TEVCLIENT_EXPORT TEVCLIENT_ColorCompleter* g_colorCompleter;
