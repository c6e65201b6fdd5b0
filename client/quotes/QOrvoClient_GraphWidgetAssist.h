#pragma once

#include "OncePerPass.h"
#include "PriceRecords.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

// Paints the latest quote of one commodity in the chart library's colours:
// a title, three ask and three bid levels, the day's prices and the newest
// ticks of the tick cache. Follows the quotes of its own commodity as the
// main window stores them, repainting once per event-loop pass.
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
    // A quote just stored: taken, and a repaint asked, when it is of m_mpCode.
    void takeQuote(const QSharedPointer<tPriceData>& quote);

    QString m_mpCode;
    QSharedPointer<tPriceData> m_priceData;  // keeps the record alive after the map replaced it
    // Repaints once per event-loop pass however many quotes come.
    OncePerPass m_repaintGate{this};
};
