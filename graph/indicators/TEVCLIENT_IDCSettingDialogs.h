#pragma once

#include "TEVCLIENT_ChartSettings.h"
#include "TEVCLIENT_KeyboardGetter.h"
#include "TevClientGraph_global.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;
class TEVCLIENT_ColorComboBox;
class TEVCLIENT_GraphWidget;
class TEVCLIENT_IndicantInterface;

// What the nine indicator settings dialogs share: the form helpers, the
// fields bound to settings-block parameters, to series colours and to series
// visibility, the defaults, and the modal run that writes the fields back
// when the user confirms. While a dialog lives the chart leaves the keys to it.
class TEVCLIENT_EXPORT IndicantSettingDialog : public QDialog
{
    Q_OBJECT
public:
    // Fills the fields from the chart, the series and the colour table, runs
    // modally and, when accepted, writes every field back and saves the
    // colour table. True when accepted.
    bool runFor(TEVCLIENT_GraphWidget* chart);
    // Puts every field's default in (nothing reaches the chart).
    void fillDefaults();

    TEVCLIENT_IndicantInterface* indicator() const { return m_indicator; }
    // The parent the dialogs open with: the window registered with the data manager.
    static QWidget* dialogParent();

protected:
    IndicantSettingDialog(TEVCLIENT_IndicantInterface* indicator, QWidget* parent, const char* context);

    // A series colour stands for series `series` (-1: the indicator itself).
    static const int kItself = -1;
    QSpinBox* spin(const char* objectName, int minimum, int maximum, TEVCLIENT_ChartSettings::Param param);
    TEVCLIENT_ColorComboBox* colorField(const char* objectName, int series);
    QCheckBox* check(const char* objectName, const char* text, int series);
    QLabel* label(const char* text);
    // The six rows of the MA and PBX forms: box, period, colour per line.
    void buildSixLines(const char* const checkTexts[6], TEVCLIENT_ChartSettings::Param first, int minimum);
    // One horizontal row of the stacked form.
    void addRow(const QList<QWidget*>& widgets);
    // The grid of the grid forms (MA, PBX, BOLL).
    QGridLayout* grid();
    // The button row, the connections and the window: call last.
    void finish(const char* title, int width, int height, const char* okText, const char* cancelName,
                const char* cancelText);
    // Re-ticks a line box the user unticked when fewer than the indicator's
    // minimum of lines would stay ticked.
    void keepMinimumTicked(QCheckBox* sender, bool checked);
    QString text(const char* utf8) const;

private:
    struct SpinField
    {
        QSpinBox* box;
        TEVCLIENT_ChartSettings::Param param;
    };
    struct SeriesField
    {
        QWidget* widget;
        int series;
    };
    TEVCLIENT_IndicantInterface* seriesAt(int index) const;
    QVBoxLayout* rows();

    TEVCLIENT_KeyboardGetter m_keys;
    TEVCLIENT_IndicantInterface* m_indicator;
    const char* m_context;
    QVBoxLayout* m_rows = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<SpinField> m_spins;
    QList<SeriesField> m_colors;
    QList<SeriesField> m_checks;
};

#define TEVCLIENT_SETTING_DIALOG_BODY(Class)                                \
public:                                                                     \
    Class(TEVCLIENT_IndicantInterface* indicator, QWidget* parent = nullptr); \
    ~Class() override;

class TEVCLIENT_EXPORT TEVCLIENT_IDCMASettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCMASettingDialog)
protected slots:
    void on_dft_clicked();
    void slot_CombBoxChecked(bool checked);
};

class TEVCLIENT_EXPORT TEVCLIENT_IDCPBXSettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCPBXSettingDialog)
private slots:
    void on_dft_clicked();
    void slot_CombBoxChecked(bool checked);
};

class TEVCLIENT_EXPORT TEVCLIENT_IDCBOLLSettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCBOLLSettingDialog)
private slots:
    void on_dft_clicked();
};

class TEVCLIENT_EXPORT TEVCLIENT_IDCDKXSettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCDKXSettingDialog)
private slots:
    void on_dft_clicked();
};

class TEVCLIENT_EXPORT TEVCLIENT_IDCMMVSettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCMMVSettingDialog)
private slots:
    void on_dft_clicked();
};

class TEVCLIENT_EXPORT TEVCLIENT_IDCCCISettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCCCISettingDialog)
private slots:
    void on_dft_clicked();
};

class TEVCLIENT_EXPORT TEVCLIENT_IDCROCSettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCROCSettingDialog)
private slots:
    void on_dft_clicked();
};

class TEVCLIENT_EXPORT TEVCLIENT_IDCMACDSettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCMACDSettingDialog)
private slots:
    void on_dft_clicked();
};

class TEVCLIENT_EXPORT TEVCLIENT_IDCDMASettingDialog : public IndicantSettingDialog
{
    Q_OBJECT
    TEVCLIENT_SETTING_DIALOG_BODY(TEVCLIENT_IDCDMASettingDialog)
private slots:
    void on_dft_clicked();
};

#undef TEVCLIENT_SETTING_DIALOG_BODY
