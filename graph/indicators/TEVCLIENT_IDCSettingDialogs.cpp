/*
 * Builds the indicator settings forms, runs them modally and writes confirmed values back. A
 * dialog's constructor describes its form through helpers that create a widget and, for input
 * fields, record which parameter or series it stands for; finish then adds the buttons and
 * connections. runFor walks those records twice, once to load the fields and, after OK, once to
 * store them, so a new field needs no load or store code of its own. The indicators'
 * showSettingDialog overrides at the end create the matching dialog and return what runFor
 * returns.
 */
#include "TEVCLIENT_IDCSettingDialogs.h"

#include "TEVCLIENT_ColorComboBox.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IDCBands.h"
#include "TEVCLIENT_IDCMacdDma.h"
#include "TEVCLIENT_IDCMovingAverages.h"
#include "TEVCLIENT_IDCOscillators.h"
#include "WindowAccountMark.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
typedef TEVCLIENT_ChartSettings S;
// The DMA periods are 8-bit fields of the settings block.
const int kDmaMaximum = 255;
// The first PBX default is 4, so the boxes admit it.
const int kPbxMinimum = 4;
}

// --- Shared part ---------------------------------------------------------------------------

IndicantSettingDialog::IndicantSettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent,
                                             const char* context)
    : QDialog(parent), m_keys(nullptr), m_indicator(indicator), m_context(context)
{
    // An indicator's settings are no account's: the dialog stays when one is left.
    WindowAccountMark::markShowsNoAccount(this);
}

// Null when there is no data manager; the dialog then opens without a parent.
QWidget* IndicantSettingDialog::dialogParent()
{
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::instance();
    return manager ? manager->mainWindow() : nullptr;
}

// The context is the derived dialog's class name, so the same source text can be translated
// differently in two dialogs. Without a translation Qt returns the source text itself. m_context
// is a bare pointer, so it has to outlive the dialog; the constructors here pass literals.
QString IndicantSettingDialog::text(const char* utf8) const
{
    return QCoreApplication::translate(m_context, utf8);
}

// Created on first use and installed as the dialog's own layout. A widget takes only one, so a
// form uses either addRow or grid(), not both.
QVBoxLayout* IndicantSettingDialog::rows()
{
    if (!m_rows)
        m_rows = new QVBoxLayout(this);
    return m_rows;
}

QGridLayout* IndicantSettingDialog::grid()
{
    if (!m_grid)
        m_grid = new QGridLayout(this);
    return m_grid;
}

// The record in m_spins is what ties the box to its parameter: runFor and fillDefaults reach only
// boxes made here.
QSpinBox* IndicantSettingDialog::spin(const char* objectName, int minimum, int maximum, S::Param param)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(QLatin1String(objectName));
    box->setRange(minimum, maximum);
    box->setSingleStep(1);
    m_spins.append({box, param});
    return box;
}

// The series is kept as an index and looked up by seriesAt at each use, so it must match the
// position of the child in the indicator, or be kItself.
TEVCLIENT_ColorComboBox* IndicantSettingDialog::colorField(const char* objectName, int series)
{
    auto* field = new TEVCLIENT_ColorComboBox(this);
    field->setObjectName(QLatin1String(objectName));
    m_colors.append({field, series});
    return field;
}

QCheckBox* IndicantSettingDialog::check(const char* objectName, const char* label, int series)
{
    auto* box = new QCheckBox(text(label), this);
    box->setObjectName(QLatin1String(objectName));
    m_checks.append({box, series});
    return box;
}

QLabel* IndicantSettingDialog::label(const char* utf8)
{
    return new QLabel(text(utf8), this);
}

void IndicantSettingDialog::addRow(const QList<QWidget*>& widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    rows()->addLayout(row);
}

// Has to run inside the derived constructor, after the fields: it places the buttons below the
// existing rows, and connectSlotsByName finds on_dft_clicked only once the object is of the
// derived class.
void IndicantSettingDialog::finish(const char* title, int width, int height, const char* okText,
                                   const char* cancelName, const char* cancelText)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto makeButton = [&](const char* name, const char* caption) {
        auto* button = new QPushButton(text(caption), this);
        button->setObjectName(QLatin1String(name));
        // Without focus or auto-default, no button becomes the dialog's default, so Enter pressed
        // in a period box does not close the form.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    // No pointer is kept: connectSlotsByName pairs the object name dft with the slot
    // on_dft_clicked, so renaming either one alone disconnects the button.
    makeButton("dft", "默认");
    QPushButton* ok = makeButton("ok", okText);
    QPushButton* cancel = makeButton(cancelName, cancelText);
    // m_grid is set only if the form called grid(). The MA form fills rows 0 to 5, so the
    // stretching spacer goes to row 6 and the buttons to row 7 across all 5 columns; the spacer
    // takes spare height and keeps the rows together.
    if (m_grid) {
        const int row = m_grid->rowCount();
        m_grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);
        m_grid->addLayout(buttons, row + 1, 0, 1, qMax(1, m_grid->columnCount()));
    } else {
        rows()->addLayout(buttons);
    }
    setWindowTitle(text(title));
    resize(width, height);
    // Connected through the pointers, so the cancel button works under whatever object name the
    // form gives it.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
    // Replaces the dialog window type with a plain window. Changing flags hides a widget that is
    // already shown, so this belongs before exec.
    setWindowFlags(Qt::Window);
}

// Null for an index outside the children, which callers must check. runFor rejects a null
// m_indicator before the first lookup.
TEVCLIENT_IndicantInterface* IndicantSettingDialog::seriesAt(int index) const
{
    if (index == kItself)
        return m_indicator;
    const auto& children = m_indicator->children();
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

void IndicantSettingDialog::keepMinimumTicked(QCheckBox* sender, bool checked)
{
    if (checked || !sender)
        return;
    // The sender has already changed state when clicked arrives, so it is not in the count. With a
    // minimum of 1, unticking the last box counts 0 and ticks it again.
    int ticked = 0;
    for (const SeriesField& field : qAsConst(m_checks)) {
        if (static_cast<QCheckBox*>(field.widget)->isChecked())
            ++ticked;
    }
    if (ticked < m_indicator->minVisibleChildren())
        sender->setChecked(true);
}

// Changes the widgets only; runFor stores them after OK, so Cancel still drops the defaults.
// Ticking the boxes in code emits no clicked signal and so does not run keepMinimumTicked.
void IndicantSettingDialog::fillDefaults()
{
    for (const SpinField& field : qAsConst(m_spins))
        field.box->setValue(S::paramDefault(field.param));
    for (const SeriesField& field : qAsConst(m_colors)) {
        const TEVCLIENT_IndicantInterface* series = seriesAt(field.series);
        if (series && g_colorTable)
            static_cast<TEVCLIENT_ColorComboBox*>(field.widget)->setColor(g_colorTable->getNamedColor(series->name(), true));
    }
    for (const SeriesField& field : qAsConst(m_checks))
        static_cast<QCheckBox*>(field.widget)->setChecked(true);
}

// False without a chart or indicator and when the user cancels; in these cases nothing is stored.
bool IndicantSettingDialog::runFor(TEVCLIENT_GraphWidget* chart)
{
    if (!chart || !m_indicator)
        return false;
    // A spin box clamps to its range, and OK stores what the box shows: an MA period of 3 appears
    // as 5, the form's minimum, and is written back as 5.
    for (const SpinField& field : qAsConst(m_spins))
        field.box->setValue(chart->getParam(field.param));
    for (const SeriesField& field : qAsConst(m_colors)) {
        const TEVCLIENT_IndicantInterface* series = seriesAt(field.series);
        if (series && g_colorTable)
            static_cast<TEVCLIENT_ColorComboBox*>(field.widget)->setColor(g_colorTable->getNamedColor(series->name(), false));
    }
    // A box whose series does not exist is shown unticked and is skipped when storing.
    for (const SeriesField& field : qAsConst(m_checks)) {
        const TEVCLIENT_IndicantInterface* series = seriesAt(field.series);
        static_cast<QCheckBox*>(field.widget)->setChecked(series && series->isVisible());
    }
    // Blocks in its own event loop until the dialog closes. Closing the window counts as a
    // rejection, like Cancel.
    if (exec() != QDialog::Accepted)
        return false;
    for (const SeriesField& field : qAsConst(m_checks)) {
        // Written straight into the flags: the dialog keeps its own minimum.
        if (TEVCLIENT_IndicantInterface* series = seriesAt(field.series))
            series->setFlag(TEVCLIENT_IndicantInterface::Visible, static_cast<QCheckBox*>(field.widget)->isChecked());
    }
    for (const SpinField& field : qAsConst(m_spins))
        chart->setParam(field.param, field.box->value());
    // Colours are stored under the series' names, so two series with the same name would share one
    // colour. The table is saved once, after the last colour.
    if (g_colorTable) {
        for (const SeriesField& field : qAsConst(m_colors)) {
            if (const TEVCLIENT_IndicantInterface* series = seriesAt(field.series))
                g_colorTable->setNamedColor(series->name(), static_cast<TEVCLIENT_ColorComboBox*>(field.widget)->color());
        }
        // Saved here, so every caller keeps the colours the user confirmed.
        g_colorTable->save();
    }
    return true;
}

// --- MA and PBX --------------------------------------------------------------------------

void IndicantSettingDialog::buildSixLines(const char* const checkTexts[6], S::Param first, int minimum)
{
    // The object names are the same in both forms; only the captions, the first parameter and the
    // minimum differ.
    static const char* const boxes[6] = {"cob1", "cob2", "cob3", "cob4", "cob5", "cob6"};
    static const char* const spins[6] = {"sp1", "sp2", "sp3", "sp4", "sp5", "sp6"};
    static const char* const colours[6] = {"c1", "c2", "c3", "c4", "c5", "c6"};
    // Row i serves child i and parameter first + i, so the six parameters must follow one another
    // in the enum: row 2 of the MA form edits S::Ma1 + 2 and the third line's colour and
    // visibility.
    for (int i = 0; i < 6; ++i) {
        grid()->addWidget(check(boxes[i], checkTexts[i], i), i, 0);
        grid()->addWidget(spin(spins[i], minimum, 300, S::Param(first + i)), i, 1);
        grid()->addWidget(label("日平均线"), i, 2);
        grid()->addWidget(label("颜色"), i, 3);
        grid()->addWidget(colorField(colours[i], i), i, 4);
    }
}

TEVCLIENT_IDCMASettingDialog::TEVCLIENT_IDCMASettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCMASettingDialog")
{
    static const char* const texts[6] = {"MA1", "MA2", "MA3", "MA4", "MA5", "MA6"};
    buildSixLines(texts, S::Ma1, 5);
    finish("MA 移动平均线设置", 400, 220, "确定", "cancel", "取消");
    // clicked fires for the user's clicks only. With toggled, the setChecked calls in runFor would
    // run the minimum check while the boxes are still being loaded. The slot's name does not
    // follow the on_ pattern, hence the connection by hand.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::clicked, this, &TEVCLIENT_IDCMASettingDialog::slot_CombBoxChecked);
}

TEVCLIENT_IDCMASettingDialog::~TEVCLIENT_IDCMASettingDialog() = default;

void TEVCLIENT_IDCMASettingDialog::on_dft_clicked()
{
    qDebug() << "TEVCLIENT_IDCMASettingDialog::on_default_clicked";
    fillDefaults();
}

void TEVCLIENT_IDCMASettingDialog::slot_CombBoxChecked(bool checked)
{
    // sender() is valid only while a signal is being delivered, so this slot cannot be called
    // directly; keepMinimumTicked ignores a null sender.
    keepMinimumTicked(qobject_cast<QCheckBox*>(sender()), checked);
}

TEVCLIENT_IDCPBXSettingDialog::TEVCLIENT_IDCPBXSettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCPBXSettingDialog")
{
    static const char* const texts[6] = {"A1", "A2", "A3", "A4", "A5", "A6"};
    buildSixLines(texts, S::Pbx1, kPbxMinimum);
    finish("PBX 瀑布线设置", 323, 221, "确定", "cancel", "取消");
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::clicked, this, &TEVCLIENT_IDCPBXSettingDialog::slot_CombBoxChecked);
}

TEVCLIENT_IDCPBXSettingDialog::~TEVCLIENT_IDCPBXSettingDialog() = default;

void TEVCLIENT_IDCPBXSettingDialog::on_dft_clicked()
{
    fillDefaults();
}

void TEVCLIENT_IDCPBXSettingDialog::slot_CombBoxChecked(bool checked)
{
    keepMinimumTicked(qobject_cast<QCheckBox*>(sender()), checked);
}

// --- BOLL, DKX, MMV ----------------------------------------------------------------------

TEVCLIENT_IDCBOLLSettingDialog::TEVCLIENT_IDCBOLLSettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCBOLLSettingDialog")
{
    // The colour indices 0, 1 and 2 are the children for the upper, middle and lower line. The
    // form has no tick boxes, so runFor leaves the lines' visibility alone.
    QGridLayout* layout = grid();
    layout->addWidget(spin("sp0", 10, 40, S::BollPeriod), 0, 0);
    layout->addWidget(label("日准差"), 0, 1);
    layout->addWidget(label("宽度"), 1, 0);
    layout->addWidget(spin("sp1", 1, 8, S::BollWidth), 1, 1);
    layout->addWidget(label("UPPER 颜色"), 2, 0);
    layout->addWidget(colorField("c0", 0), 2, 1);
    layout->addWidget(label("MID 颜色"), 3, 0);
    layout->addWidget(colorField("c1", 1), 3, 1);
    layout->addWidget(label("LOWER 颜色"), 4, 0);
    layout->addWidget(colorField("c2", 2), 4, 1);
    finish("BOLL 布林带设置", 313, 185, "确定", "cancel", "取消");
}

TEVCLIENT_IDCBOLLSettingDialog::~TEVCLIENT_IDCBOLLSettingDialog() = default;

void TEVCLIENT_IDCBOLLSettingDialog::on_dft_clicked()
{
    fillDefaults();
}

TEVCLIENT_IDCDKXSettingDialog::TEVCLIENT_IDCDKXSettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCDKXSettingDialog")
{
    // The braced list is evaluated left to right, so the widgets are created, and by Qt's default
    // reached with Tab, in the order they are read.
    addRow({label("B值的"), spin("spin", 1, 250, S::DkxAverage), label("日移动平均线")});
    addRow({label("D 颜色"), colorField("cd", 0)});
    addRow({label("B 颜色"), colorField("cb", 1)});
    // The cancel button has another caption here but still rejects the dialog.
    finish("DKX 多空线设置", 263, 134, "确定", "cancel", "返回");
}

TEVCLIENT_IDCDKXSettingDialog::~TEVCLIENT_IDCDKXSettingDialog() = default;

void TEVCLIENT_IDCDKXSettingDialog::on_dft_clicked()
{
    fillDefaults();
}

TEVCLIENT_IDCMMVSettingDialog::TEVCLIENT_IDCMMVSettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCMMVSettingDialog")
{
    // One period and two colours; the colour indices are the positions of the children.
    addRow({label("N1:"), spin("sp", 3, 121, S::MmvPeriod)});
    addRow({label("MA1 颜色"), colorField("c1", 0)});
    addRow({label("MA2 颜色"), colorField("c2", 1)});
    finish("MMV 移中平均线设置", 263, 164, "确定", "cancel", "取消");
}

TEVCLIENT_IDCMMVSettingDialog::~TEVCLIENT_IDCMMVSettingDialog() = default;

void TEVCLIENT_IDCMMVSettingDialog::on_dft_clicked()
{
    fillDefaults();
}

// --- CCI, ROC ----------------------------------------------------------------------------

TEVCLIENT_IDCCCISettingDialog::TEVCLIENT_IDCCCISettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCCCISettingDialog")
{
    addRow({label("天数"), spin("sp", 2, 100, S::CciPeriod), label("天")});
    // CCI is a single series without children, so the colour belongs to the indicator itself.
    // Index 0 would find no series, and the colour would be neither loaded nor stored.
    addRow({label("颜色"), colorField("c", kItself)});
    finish("CCI 顺势指标设置", 268, 118, "确定", "cancel", "取消");
}

TEVCLIENT_IDCCCISettingDialog::~TEVCLIENT_IDCCCISettingDialog() = default;

void TEVCLIENT_IDCCCISettingDialog::on_dft_clicked()
{
    fillDefaults();
}

TEVCLIENT_IDCROCSettingDialog::TEVCLIENT_IDCROCSettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCROCSettingDialog")
{
    // Both minimums are 1, so this form cannot store a period for which compute gives up or skips
    // the average. Colours 0 and 1 follow the order in which the ROC container adds its children.
    addRow({label("ROC: 100*(收盘价/"), spin("sp0", 1, 100, S::RocPeriod), label("日前收盘价)-1")});
    addRow({label("ROCMA: ROC的"), spin("sp1", 1, 50, S::RocAverage), label("日移动平均线")});
    addRow({label("ROC颜色"), colorField("c0", 0)});
    addRow({label("ROCMA颜色"), colorField("c1", 1)});
    finish("ROC 变动速率设置", 329, 177, "确定", "cancel", "取消");
}

TEVCLIENT_IDCROCSettingDialog::~TEVCLIENT_IDCROCSettingDialog() = default;

void TEVCLIENT_IDCROCSettingDialog::on_dft_clicked()
{
    fillDefaults();
}

// --- MACD, DMA ---------------------------------------------------------------------------

TEVCLIENT_IDCMACDSettingDialog::TEVCLIENT_IDCMACDSettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCMACDSettingDialog")
{
    addRow({label("DIFF: 收盘价的"), spin("sp0", 5, 40, S::MacdShort), label("天(短期)平滑移动平均")});
    addRow({label("减去"), spin("sp1", 20, 100, S::MacdLong), label("天(长期)平滑移动平均;")});
    addRow({label("DEA: DIFF的"), spin("sp2", 2, 60, S::MacdSignal), label("天移动平均;")});
    addRow({label("MACD: 2倍的(DIFF-DEA)")});
    // The colour fields start at child 1; child 0 gets no field, so this form leaves its colour as
    // it is.
    addRow({label("DIFF颜色"), colorField("cdiff", 1)});
    addRow({label("DEA颜色"), colorField("cdea", 2)});
    finish("MACD 指数平滑异同移动平均线设置", 284, 211, "确认", "cancel", "取消");
}

TEVCLIENT_IDCMACDSettingDialog::~TEVCLIENT_IDCMACDSettingDialog() = default;

void TEVCLIENT_IDCMACDSettingDialog::on_dft_clicked()
{
    fillDefaults();
}

TEVCLIENT_IDCDMASettingDialog::TEVCLIENT_IDCDMASettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent)
    : IndicantSettingDialog(indicator, parent, "TEVCLIENT_IDCDMASettingDialog")
{
    addRow({label("DDD:"), spin("sp0", 2, kDmaMaximum, S::DmaShort), label("日均价 减去"),
            spin("sp1", 10, kDmaMaximum, S::DmaLong), label("日均价;")});
    addRow({label("AMA: DDD的"), spin("sp2", 1, kDmaMaximum, S::DmaAverage), label("日均值;")});
    addRow({label("DDD颜色"), colorField("cddd", 0)});
    addRow({label("AMA颜色"), colorField("cama", 1)});
    finish("DMA 平均线差设置", 266, 165, "确定", "pushButton_3", "取消");
}

TEVCLIENT_IDCDMASettingDialog::~TEVCLIENT_IDCDMASettingDialog() = default;

void TEVCLIENT_IDCDMASettingDialog::on_dft_clicked()
{
    fillDefaults();
}

// --- The indicators' dialogs -------------------------------------------------------------

namespace {
// The dialog lives on the stack, so its widgets and its key handling end with this call. A null
// chart still builds the form, but runFor returns false without showing it.
template <typename Dialog>
bool runDialog(TEVCLIENT_IndicantInterface* indicator, TEVCLIENT_GraphWidget* chart)
{
    Dialog dialog(indicator, IndicantSettingDialog::dialogParent());
    return dialog.runFor(chart);
}
}

// Passing the container itself lets the dialog reach the lines as its children. True means the
// values have been stored; false leaves them untouched.
bool TEVCLIENT_IDCMAContainer::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCMASettingDialog>(this, chart);
}

bool TEVCLIENT_IDCPBXContainer::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCPBXSettingDialog>(this, chart);
}

bool TEVCLIENT_IDCBOLLContainer::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCBOLLSettingDialog>(this, chart);
}

bool TEVCLIENT_IDCDKXContainer::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCDKXSettingDialog>(this, chart);
}

bool TEVCLIENT_IDCMMVContainer::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCMMVSettingDialog>(this, chart);
}

// The form edits S::CciPeriod, the parameter that compute and writeLegend read.
bool TEVCLIENT_IDCCCI::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCCCISettingDialog>(this, chart);
}

bool TEVCLIENT_IDCROCContainer::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCROCSettingDialog>(this, chart);
}

bool TEVCLIENT_IDCMACDContainer::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCMACDSettingDialog>(this, chart);
}

bool TEVCLIENT_IDCDMAContainer::showSettingDialog(TEVCLIENT_GraphWidget* chart)
{
    return runDialog<TEVCLIENT_IDCDMASettingDialog>(this, chart);
}
