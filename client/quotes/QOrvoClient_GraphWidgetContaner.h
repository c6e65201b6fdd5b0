#pragma once

#include <QPointer>
#include <QWidget>

class QOrvoClient_GraphWidgetAssist;

namespace Ui {
// The container's form: the quote panel.
struct QOrvoClient_GraphWidgetContaner
{
    QOrvoClient_GraphWidgetAssist* widget = nullptr;
};
}

// A chart on the left, taking the spare width, beside a quote panel on the
// right. Closing the container closes its chart.
class QOrvoClient_GraphWidgetContaner : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_GraphWidgetContaner(QWidget* parent = nullptr);
    ~QOrvoClient_GraphWidgetContaner() override;

    // Hosts chart beside the panel; for one call per container.
    void setGraphWidget(QWidget* chart);
    // The hosted chart; null before setGraphWidget and after the chart was deleted.
    QWidget* graphWidget() const { return m_graphWidget; }
    QOrvoClient_GraphWidgetAssist* assistWidget() const { return m_ui->widget; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::QOrvoClient_GraphWidgetContaner* m_ui = nullptr;
    // Guarded: a chart may delete itself when closed.
    QPointer<QWidget> m_graphWidget;
};
