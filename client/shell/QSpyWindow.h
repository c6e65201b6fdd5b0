#pragma once

#include <QWidget>

// The widget inspector used for debugging; shown with "-dbg".
class QSpyWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QSpyWindow(QWidget* parent = nullptr);
};
