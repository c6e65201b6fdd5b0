/*
 * Keeps one colour in step across a swatch button, a line edit and m_color. The picker and a
 * finished text edit both pass a valid colour to setColor(), which updates all three; an invalid
 * choice leaves the colour as it was. The shared completer is looked up once, in the constructor,
 * so it has to exist before a field is built.
 */
#include "TEVCLIENT_ColorComboBox.h"

#include "ui_TEVCLIENT_ColorComboBox.h"

#include <QColorDialog>

TEVCLIENT_ColorCompleter* g_colorCompleter = nullptr;

TEVCLIENT_ColorComboBox::TEVCLIENT_ColorComboBox(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::TEVCLIENT_ColorComboBox)
{
    m_ui->setupUi(this);
    m_ui->lineEdit->setCompleter(g_colorCompleter);
}

TEVCLIENT_ColorComboBox::~TEVCLIENT_ColorComboBox()
{
    delete m_ui;
}

void TEVCLIENT_ColorComboBox::setColor(const QColor& color)
{
    m_color = color;
    const QString name = color.name();
    m_ui->pushButton->setStyleSheet(QStringLiteral("background-color:") + name);
    m_ui->lineEdit->setText(name);
}

QString TEVCLIENT_ColorComboBox::text() const
{
    return m_ui->lineEdit->text();
}

void TEVCLIENT_ColorComboBox::on_pushButton_clicked()
{
    const QColor chosen = QColorDialog::getColor(m_color, this);
    if (chosen.isValid())
        setColor(chosen);
}

void TEVCLIENT_ColorComboBox::on_lineEdit_editingFinished()
{
    QColor typed;
    // Takes names as well as hex forms: "red" is accepted and setColor() then shows it as
    // "#ff0000".
    typed.setNamedColor(m_ui->lineEdit->text());
    if (typed.isValid())
        setColor(typed);
    else
        // A field without a colour shows no name rather than black's.
        m_ui->lineEdit->setText(m_color.isValid() ? m_color.name() : QString());
}

void TEVCLIENT_ColorComboBox::on_lineEdit_textEdited(const QString&)
{
}

TEVCLIENT_ColorCompleter::TEVCLIENT_ColorCompleter()
    : QCompleter(QColor::colorNames())
{
    g_colorCompleter = this;
}

TEVCLIENT_ColorCompleter::~TEVCLIENT_ColorCompleter()
{
    if (g_colorCompleter == this)
        g_colorCompleter = nullptr;
}
