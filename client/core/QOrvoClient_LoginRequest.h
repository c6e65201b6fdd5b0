#pragma once

#include "QOrvoClient_Request.h"

#include <QString>

// The login request, the first message of every trade-link connection.
// Body: {"loginname": <login name, GBK>, "loginpwd": <dashed digest of the
// password>}, or the password as typed when the program runs with
// "-password".
class QOrvoClient_LoginRequest : public QOrvoClient_Request
{
public:
    QString m_loginName;
    QString m_password;

    QString bodyText() const override;
    // The body with the password value masked, for the debug output.
    QString loggedBodyText() const override;

    // The dashed digest form the server compares.
    static QString passwordDigest(const QString& password);

private:
    QString body(bool masked) const;
};
