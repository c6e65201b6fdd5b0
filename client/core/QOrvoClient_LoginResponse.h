#pragma once

#include "MerpRecords.h"

#include <QMap>
#include <QString>

// The trade server's answer to the login request, read from the "Para" text
// of its reply envelope. Accepted only when "rst" is exactly "T"; then the
// "reason" carries the user's details "name,card,state,delay" and the reply
// the commodity ("merlist") and market ("martlist") tables. A refused reply
// is read no further than "rst" and "reason".
class QOrvoClient_LoginResponse
{
public:
    QString rst;
    QString reason;
    QMap<QString, tMerpInfo> merpMap;   // by mpcode; a later duplicate wins
    QMap<int, tMartInfo> martMap;       // by mtid; a later duplicate wins
    quint32 uid = 0;
    QString realName;
    QString bankCard;
    int state = 0;
    int orderDelay = 0;                 // in units of 100 ms

    void parse(const QString& para);
    bool isAccepted() const { return rst == QLatin1String("T"); }
    // Takes "name,card,state,delay" apart; missing parts stay empty or 0, and
    // a part that is no decimal integer reads as 0.
    void splitReason();
};
