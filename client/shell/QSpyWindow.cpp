#include "QSpyWindow.h"

QSpyWindow::QSpyWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QSpyWindow"));
    setWindowTitle(QStringLiteral("QSpyWindow"));
    resize(400, 300);
}
