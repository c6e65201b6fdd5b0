#pragma once

#include <QWidget>

class QVBoxLayout;
class QOrvoCLient_NewLayout_LastPrice;
class QOrvoClient_NumWidget;

namespace Ui {
// The form: a quote board over a tick list of fixed height.
struct QOrvoCLient_NewLayout
{
    QVBoxLayout* verticalLayout = nullptr;
    QOrvoCLient_NewLayout_LastPrice* widget = nullptr;
    QOrvoClient_NumWidget* widget_2 = nullptr;
};
}

// The view of the new main-window layout: a quote board over a tick list.
// It connects nothing between the two; a host may connect the tick list's
// signal_GetCurMpCode to the board's slot_GetCurMpCode.
class QOrvoCLient_NewLayout : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoCLient_NewLayout(QWidget* parent = nullptr);
    ~QOrvoCLient_NewLayout() override;

    QOrvoCLient_NewLayout_LastPrice* board() const { return m_ui->widget; }
    QOrvoClient_NumWidget* tickList() const { return m_ui->widget_2; }

private:
    Ui::QOrvoCLient_NewLayout* m_ui = nullptr;
};
