#pragma once

#include <QDockWidget>

class QOrvoClient_NumWidget;

namespace Ui {
// The dock's form: one tick list.
struct QOrvoClient_NumDockWidget
{
    QOrvoClient_NumWidget* numW = nullptr;
};
}

// A dock window whose only content is one tick list. The user cannot close it.
class QOrvoClient_NumDockWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_NumDockWidget(QWidget* parent = nullptr);
    ~QOrvoClient_NumDockWidget() override;

    QOrvoClient_NumWidget* numWidget() const { return m_ui->numW; }

private:
    Ui::QOrvoClient_NumDockWidget* m_ui = nullptr;
};
