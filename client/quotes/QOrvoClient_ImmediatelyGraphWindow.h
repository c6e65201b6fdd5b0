#pragma once

#include <QWidget>

namespace Ui {
class QOrvoClient_ImmediatelyGraphWindow;
}

// A placeholder for a live price chart: shows its form and nothing else.
class QOrvoClient_ImmediatelyGraphWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_ImmediatelyGraphWindow(QWidget* parent = nullptr);
    ~QOrvoClient_ImmediatelyGraphWindow() override;

private:
    Ui::QOrvoClient_ImmediatelyGraphWindow* ui;
};
