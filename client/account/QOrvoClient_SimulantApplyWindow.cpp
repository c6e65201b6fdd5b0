#include "QOrvoClient_SimulantApplyWindow.h"

QOrvoClient_SimulantApplyWindow::QOrvoClient_SimulantApplyWindow(QWidget* parent)
    : QOrvoClient_BaseWidget(parent)
{
    setWindowModality(Qt::ApplicationModal);
    resize(438, 243);
}

QOrvoClient_SimulantApplyWindow::~QOrvoClient_SimulantApplyWindow() = default;
