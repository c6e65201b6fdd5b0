#pragma once

#include <QString>

// The account's funds (the global g_bankRoll).
struct BankRoll
{
    qint32 user = 0;
    double price = 0.0;              // balance
    qint32 status = 0;
    double outfreezing = 0.0;        // frozen for withdrawal
    double orderfreezing = 0.0;      // frozen by open orders
    double positionsfreezing = 0.0;  // frozen by positions
};

// One open position (the global list g_positionList).
struct CPositionsDTO
{
    qint32 id = 0;
    bool Isbuy = true;
    QString mmcode;
    double price = 0.0;
    qint32 number = 0;
    double loss = 0.0;  // stop-loss price
    QString time;
};

// One open order (the global list g_orderList).
struct COrderDTO
{
    qint32 id = 0;
    double price = 0.0;
    QString ip;
    qint32 user = 0;
    QString mmcode;
    QString time;
    qint32 isbuy = -1;
    qint32 number = 0;
    qint32 oddnumber = 0;  // lots still open
    qint32 adverse = -1;
    qint32 matchid = -1;
    qint32 modetype = 0;
    qint32 udtype = 0;
};
