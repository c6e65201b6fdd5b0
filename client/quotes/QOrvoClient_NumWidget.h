#pragma once

#include "OncePerPass.h"

#include <QWidget>

// Paints the recent ticks of one commodity from the tick cache, white on
// black: a header line and one line per tick (time, lots, price). The code
// to show is asked from the host at every repaint through
// signal_GetCurMpCode, which must be connected directly.
class QOrvoClient_NumWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_NumWidget(QWidget* parent = nullptr);

signals:
    void signal_GetCurMpCode(QString* code);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Repaints once per event-loop pass however many ticks come.
    OncePerPass m_repaintGate{this};
};
