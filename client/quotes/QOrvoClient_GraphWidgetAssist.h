#pragma once

#include "OncePerPass.h"
#include "PriceRecords.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

// Paints the latest quote of one commodity in the chart library's colours:
// a title, three ask and three bid levels, the day's prices and the newest
// ticks of the tick cache.
class QOrvoClient_GraphWidgetAssist : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_GraphWidgetAssist(QWidget* parent = nullptr);

    void setMpCode(const QString& code);
    const QString& mpCode() const { return m_mpCode; }

public slots:
    void slot_UpdateData();
    void slot_ClearData();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_mpCode;
    QSharedPointer<tPriceData> m_priceData;  // keeps the record alive after the map replaced it
    // Repaints once per event-loop pass however many quotes come.
    OncePerPass m_repaintGate{this};
};
