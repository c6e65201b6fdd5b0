#pragma once

#include "OncePerPass.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

struct tNumData;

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
    // At the end of a pass in which the cache changed: repaints when the
    // commodity shown, its record or its ticks changed since the last look,
    // so other commodities' quotes cost no paint.
    void lookAgain();

    // Looks again once per event-loop pass however many ticks come.
    OncePerPass m_repaintGate{this};
    // What the last look found: the commodity, its record, its ticks appended.
    QString m_shownCode;
    QSharedPointer<const tNumData> m_shownData;
    quint64 m_shownAppended = 0;
};
