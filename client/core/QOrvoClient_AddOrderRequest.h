#pragma once

#include "QOrvoClient_Request.h"

// Places an order (command word "add_order").
class QOrvoClient_AddOrderRequest : public QOrvoClient_Request
{
public:
    qint32 user = 0;
    QString mmcode;
    qint32 Isbuy = 0;      // 1 buy, 0 sell
    qint32 number = 0;     // lots
    double price = 0.0;
    qint32 doadverse = 0;  // order kind, as the caller passes it
    qint32 matchid = -1;   // matched id, as the caller passes it
    QString clidoid = QStringLiteral("123321");  // the client's fixed order id

    // Sets every field but clidoid.
    void setOrderInfo(qint32 user, const QString& mmcode, qint32 Isbuy, qint32 number, double price,
                      qint32 doadverse, qint32 matchid);

    // Members "Isbuy", "clidoid", "doadverse", "matchid", "mmcode", "number", "price", "user".
    QString bodyText() const override;
};
