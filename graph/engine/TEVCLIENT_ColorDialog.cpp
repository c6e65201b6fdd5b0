/*
 * Lists colours as form rows and hands them back by row number. Row order is the sole link between
 * a field and its colour: TEVCLIENT_ColorTable::showDialog() adds the eight scheme colours first
 * and the named ones after them, then reads the rows back in that order. The reset button changes
 * the fields alone, so the table keeps its colours until the caller stores what colorAt() returns.
 */
#include "TEVCLIENT_ColorDialog.h"

#include "TEVCLIENT_ColorComboBox.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_KeyboardGetter.h"
#include "WindowAccountMark.h"
#include "ui_TEVCLIENT_ColorDialog.h"

#include <QLabel>

namespace {
const QColor& invalidColor()
{
    static const QColor invalid;
    return invalid;
}
}

TEVCLIENT_ColorDialog::TEVCLIENT_ColorDialog(QWidget* parent)
    : QDialog(parent),
      m_keyboardGetter(new TEVCLIENT_KeyboardGetter(TEVCLIENT_DataManager::instance())),
      m_ui(new Ui::TEVCLIENT_ColorDialog)
{
    m_ui->setupUi(this);
    // The chart colours are no account's: the dialog stays when one is left.
    WindowAccountMark::markShowsNoAccount(this);
    setFixedSize(size());
    setWindowFlags(Qt::Window);
}

TEVCLIENT_ColorDialog::~TEVCLIENT_ColorDialog()
{
    delete m_ui;
    delete m_keyboardGetter;
}

void TEVCLIENT_ColorDialog::addColorRow(const QString& label, const QColor& color)
{
    auto* field = new TEVCLIENT_ColorComboBox(this);
    field->setColor(color);
    m_ui->formLayout->addRow(new QLabel(label, this), field);
}

int TEVCLIENT_ColorDialog::rowCount() const
{
    return m_ui->formLayout->rowCount();
}

const QColor& TEVCLIENT_ColorDialog::colorAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return invalidColor();
    QLayoutItem* item = m_ui->formLayout->itemAt(row, QFormLayout::FieldRole);
    auto* field = item ? qobject_cast<TEVCLIENT_ColorComboBox*>(item->widget()) : nullptr;
    return field ? field->color() : invalidColor();
}

void TEVCLIENT_ColorDialog::on_pushButton_clicked()
{
    // Despite its name, setDefaults() only returns the list for the manager's flags and changes
    // nothing in the table.
    const QList<QColor> defaults = g_colorTable ? g_colorTable->setDefaults()
                                                : TEVCLIENT_ColorTable::defaultScheme(0);
    for (int row = 0; row < rowCount(); ++row) {
        QLayoutItem* fieldItem = m_ui->formLayout->itemAt(row, QFormLayout::FieldRole);
        auto* field = fieldItem ? qobject_cast<TEVCLIENT_ColorComboBox*>(fieldItem->widget()) : nullptr;
        if (!field)
            continue;
        // Rows 0 to 7 are scheme colours, matched by position. From row 8 on, the label's text is
        // the key under which the table holds the default.
        if (row < TEVCLIENT_ColorTable::SchemeCount) {
            field->setColor(defaults.value(row));
            continue;
        }
        QLayoutItem* labelItem = m_ui->formLayout->itemAt(row, QFormLayout::LabelRole);
        auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
        if (label && g_colorTable)
            field->setColor(g_colorTable->getNamedColor(label->text(), true));
    }
}
