#pragma once

#include <QString>

// The answer to "update_position". Result 0 is success; a reply that cannot
// be read or carries no numeric "result" gives kUnreadableResult.
class QOrvoClient_ChangePositionResponse
{
public:
    qint32 result = 0;
    qint32 user = 0;
    QString info;
    QString clidoid;

    void parseChangeResult(const QString& text);
};
