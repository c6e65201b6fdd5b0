#pragma once

#include "QOrvoClient_Request.h"

// Applies for physical delivery of a commodity (command word "delivery").
class QOrvoClient_MerpDeliverRequest : public QOrvoClient_Request
{
public:
    qint32 user = 0;
    QString mmcode;
    qint32 Isbuy = 0;   // side, as the caller passes it
    qint32 number = 0;  // lots to deliver
    QString clidoid = QStringLiteral("111111");  // the client's fixed order id

    // Sets every field but clidoid.
    void setDeliverInfo(qint32 user, const QString& mmcode, qint32 Isbuy, qint32 number);

    // Members "Isbuy", "clidoid", "mmcode", "number", "user".
    QString bodyText() const override;
};
