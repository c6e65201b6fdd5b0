#pragma once

#include <QString>

// The reply envelope of the trade server: {"ScId","UId","Bc","IP","check","Para"}.
// "Bc" names the command; "Para" is the command's own JSON text, kept as
// received (neither deciphered nor checked against "check"). Keys not named
// here are ignored. A message that is not a JSON object leaves the record
// empty, so its command word matches nothing.
class QOrvoClient_Response
{
public:
    QString ScId;
    int UId = 0;
    QString Bc;
    QString IP;
    QString check;
    QString Para;

    // Fills every field from one reply message (already cut from the stream).
    void parse(const QString& text);
};
