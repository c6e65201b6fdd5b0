/*
 * Shows a drawing tool's record in a form and writes the fields back when the dialog is accepted.
 * The constructor fills the boxes once; loadProperty then points the dialog at a record and sets
 * each box to the matching entry, and changePropertySlot turns the entries back into values. Both
 * directions rest on the box entries and the value lists having the same order. The record belongs
 * to the tool, so releaseProperty has to be called before that tool is deleted.
 */
#include "TEVCLIENT_AnalysisAlgorithmsSettingDialog.h"

#include "TEVCLIENT_AnalysisAlgorithmsProperty.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_KeyboardGetter.h"
#include "WindowAccountMark.h"
#include "ui_TEVCLIENT_AnalysisAlgorithmsSettingDialog.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {
const QSize kDialogSize(487, 235);
const QSize kColourBoxSize(128, 22);
const QSize kPenBoxSize(75, 22);
const int kSwatchSize = 12;

// The entry to show for a value: its first match, or the first entry when
// the list does not hold it.
template <typename T>
int entryOf(const QList<T>& list, const T& value)
{
    // indexOf gives -1 for a missing value, which becomes 0. Where two names share a colour, as
    // aqua and cyan do, the earlier entry is shown.
    return qMax(0, list.indexOf(value));
}

// The fallback serves only an empty list. An index out of range, such as the -1 of a box without a
// current entry, gives the first value.
template <typename T>
T valueAt(const QList<T>& list, int index, const T& fallback)
{
    if (list.isEmpty())
        return fallback;
    return list.at(index >= 0 && index < list.size() ? index : 0);
}

// A white image the size of the box with a line across its middle drawn by
// the given pen.
QIcon penIcon(const QSize& size, const QPen& pen)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(pen);
    painter.drawLine(0, size.height() / 2, size.width(), size.height() / 2);
    // Painting has to end before the image is read for the pixmap.
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}
}

const QList<Qt::PenStyle>& TEVCLIENT_AnalysisAlgorithmsSettingDialog::penStyles()
{
    // The order is that of the box entries: an index in comboBox_2 is an index in this list.
    static const QList<Qt::PenStyle> styles{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                            Qt::DashDotDotLine};
    return styles;
}

const QList<int>& TEVCLIENT_AnalysisAlgorithmsSettingDialog::penWidths()
{
    // Value and index happen to be equal here, but loading and saving go through the list, so
    // widths may be added or reordered. Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    static const QList<int> widths{0, 1, 2, 3, 4, 5};
    return widths;
}

TEVCLIENT_AnalysisAlgorithmsSettingDialog::TEVCLIENT_AnalysisAlgorithmsSettingDialog(QWidget* parent)
    : QDialog(parent), m_ui(new Ui::TEVCLIENT_AnalysisAlgorithmsSettingDialog)
{
    m_ui->setupUi(this);
    // A drawing's settings are no account's: the dialog stays when one is left.
    WindowAccountMark::markShowsNoAccount(this);
    setFixedSize(kDialogSize);
    // The tab of anchor times and prices is not used.
    m_ui->tabWidget->removeTab(m_ui->tabWidget->indexOf(m_ui->tab));
    m_ui->checkBox->hide();
    // The boxes get their sizes before fillBoxes runs, because it draws the pen icons as large as
    // the boxes are at that moment.
    m_ui->comboBox->resize(kColourBoxSize);
    m_ui->comboBox_2->resize(kPenBoxSize);
    m_ui->comboBox_3->resize(kPenBoxSize);
    fillBoxes();
}

TEVCLIENT_AnalysisAlgorithmsSettingDialog::~TEVCLIENT_AnalysisAlgorithmsSettingDialog()
{
    delete m_ui;
}

void TEVCLIENT_AnalysisAlgorithmsSettingDialog::fillBoxes()
{
    const QStringList names = QColor::colorNames();
    m_colours.reserve(names.size());
    // Each colour goes into the list and both boxes in the same step, so one index means the same
    // colour in all three. A second run would append everything again.
    for (const QString& name : names) {
        const QColor colour(name);
        m_colours.append(colour);
        QImage swatch(kSwatchSize, kSwatchSize, QImage::Format_RGB32);
        swatch.fill(colour);
        const QIcon icon(QPixmap::fromImage(swatch));
        const QString text = tr(name.toLatin1().constData());
        m_ui->comboBox->addItem(icon, text);
        m_ui->comboBox_5->addItem(icon, text);
    }
    const QSize styleSize = m_ui->comboBox_2->size();
    for (Qt::PenStyle style : penStyles())
        m_ui->comboBox_2->addItem(penIcon(styleSize, QPen(QBrush(Qt::black), 0, style)), QString());
    // Without this the view would shrink the pictures to its default icon size; the entries have
    // no text to tell them apart.
    m_ui->comboBox_2->setIconSize(styleSize);
    const QSize widthSize = m_ui->comboBox_3->size();
    for (int width : penWidths())
        m_ui->comboBox_3->addItem(penIcon(widthSize, QPen(QBrush(Qt::black), width)), QString());
    m_ui->comboBox_3->setIconSize(widthSize);
}

void TEVCLIENT_AnalysisAlgorithmsSettingDialog::loadProperty(TEVCLIENT_AnalysisAlgorithmsProperty* property)
{
    // Null is accepted: the dialog then edits nothing, and the fields keep what they showed.
    m_property = property;
    if (!property)
        return;
    // An untitled record gets its made title stored by this call, before OK is pressed.
    m_ui->lineEdit->setText(property->description());
    m_ui->lineEdit_2->setText(property->remark);
    m_ui->comboBox->setCurrentIndex(entryOf(m_colours, property->pen.color()));
    m_ui->comboBox_2->setCurrentIndex(entryOf(penStyles(), property->pen.style()));
    m_ui->comboBox_3->setCurrentIndex(entryOf(penWidths(), property->pen.width()));
    m_ui->comboBox_5->setCurrentIndex(entryOf(m_colours, property->brush.color()));
    // The fill colour is shown for these two types only. The hidden box is still set and written
    // back, so a white brush, for example, stays white.
    const bool filled = property->typeId == 9 || property->typeId == 10;
    m_ui->label_4->setVisible(filled);
    m_ui->comboBox_5->setVisible(filled);
    // Exactly one connection however often the dialog is reused.
    disconnect(this, nullptr, this, nullptr);
    // The disconnect drops all connections from the dialog to itself, so one made elsewhere, say
    // in the constructor, would not survive a load.
    connect(this, &QDialog::accepted, this, &TEVCLIENT_AnalysisAlgorithmsSettingDialog::changePropertySlot);
}

void TEVCLIENT_AnalysisAlgorithmsSettingDialog::releaseProperty(const TEVCLIENT_AnalysisAlgorithmsProperty* property)
{
    // Only the addresses are compared. The release of another tool's record leaves the dialog open
    // on its own.
    if (!property || property != m_property)
        return;
    // Cleared before closing, so nothing can write to the record any more; reject also does not
    // emit accepted.
    m_property = nullptr;
    if (isVisible())
        reject();
}

void TEVCLIENT_AnalysisAlgorithmsSettingDialog::changePropertySlot()
{
    if (!m_property)
        return;
    // Stored as typed: a title left empty is made up again at the next description() call.
    m_property->title = m_ui->lineEdit->text();
    m_property->remark = m_ui->lineEdit_2->text();
    m_property->pen.setColor(valueAt(m_colours, m_ui->comboBox->currentIndex(), m_property->pen.color()));
    m_property->pen.setStyle(valueAt(penStyles(), m_ui->comboBox_2->currentIndex(), m_property->pen.style()));
    m_property->pen.setWidth(valueAt(penWidths(), m_ui->comboBox_3->currentIndex(), m_property->pen.width()));
    m_property->brush.setColor(valueAt(m_colours, m_ui->comboBox_5->currentIndex(), m_property->brush.color()));
    if (m_chart)
        m_chart->needUpdate(true);
}

void TEVCLIENT_AnalysisAlgorithmsSettingDialog::showEvent(QShowEvent* event)
{
    // A window can be shown again without a hide event in between, for instance by the window
    // system; the check keeps the existing getter.
    if (!m_keyboard)
        m_keyboard.reset(new TEVCLIENT_KeyboardGetter(nullptr));
    QDialog::showEvent(event);
}

void TEVCLIENT_AnalysisAlgorithmsSettingDialog::hideEvent(QHideEvent* event)
{
    // Ends the hold on the keyboard as soon as the dialog is hidden, since the dialog object
    // itself lives on for reuse.
    m_keyboard.reset();
    QDialog::hideEvent(event);
}
