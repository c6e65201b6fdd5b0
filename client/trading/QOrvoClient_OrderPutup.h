#pragma once

#include "ui_QOrvoClient_OrderPutup.h"

#include <QDialog>
#include <QString>

// A small confirmation dialog titled "定价" for an order quantity: it shows
// the commodity's name, the order price in yuan and the quantity, which the
// caller sets and locks. "确定" emits the quantity and accepts, "取消" closes
// without a signal. It talks to no other part of the client. While shown it
// keeps the keyboard from the charts.
class QOrvoClient_OrderPutup : public QDialog
{
    Q_OBJECT
public:
    explicit QOrvoClient_OrderPutup(QWidget* parent = nullptr);

    // Quantity range 0..maximum, the value clamped into it and locked; the
    // name, the price with two decimals and "元", and the side's label.
    void setOrderInfo(int maximum, int value, double price, QString name, bool sell);

signals:
    void sentValue(int quantity);

public slots:
    void slot_OK();

private:
    Ui::QOrvoClient_OrderPutup m_ui;
};
