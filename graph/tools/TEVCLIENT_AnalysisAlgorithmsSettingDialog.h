#pragma once

#include "TevClientGraph_global.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <memory>

namespace Ui {
class TEVCLIENT_AnalysisAlgorithmsSettingDialog;
}
class TEVCLIENT_AnalysisAlgorithmsProperty;
class TEVCLIENT_GraphWidget;
class TEVCLIENT_KeyboardGetter;

// Edits one drawing tool's record: title, remark, the pen's colour, style
// and width, and the fill colour of a box or an ellipse. Each tool pool keeps
// one, modeless; OK writes the fields back and repaints the chart, Cancel
// changes nothing.
class TEVCLIENT_EXPORT TEVCLIENT_AnalysisAlgorithmsSettingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TEVCLIENT_AnalysisAlgorithmsSettingDialog(QWidget* parent = nullptr);
    ~TEVCLIENT_AnalysisAlgorithmsSettingDialog() override;

    // The chart asked to repaint on OK; not owned.
    void setChart(TEVCLIENT_GraphWidget* chart) { m_chart = chart; }
    // Remembers the record and shows it. A colour, style or width the boxes
    // do not offer shows their first entry.
    void loadProperty(TEVCLIENT_AnalysisAlgorithmsProperty* property);
    // The record being edited, or null.
    TEVCLIENT_AnalysisAlgorithmsProperty* property() const { return m_property; }
    // The record's tool is going: forget the record and close.
    void releaseProperty(const TEVCLIENT_AnalysisAlgorithmsProperty* property);

    // The colours both colour boxes offer, in QColor::colorNames() order.
    const QList<QColor>& colours() const { return m_colours; }
    static const QList<Qt::PenStyle>& penStyles();
    static const QList<int>& penWidths();

protected:
    // The dialog holds the keyboard while it is shown, so typing reaches
    // its fields and not the focused chart.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void changePropertySlot();

private:
    void fillBoxes();

    TEVCLIENT_GraphWidget* m_chart = nullptr;
    Ui::TEVCLIENT_AnalysisAlgorithmsSettingDialog* m_ui = nullptr;
    QList<QColor> m_colours;
    TEVCLIENT_AnalysisAlgorithmsProperty* m_property = nullptr;
    std::unique_ptr<TEVCLIENT_KeyboardGetter> m_keyboard;
};
