/*
 * Builds the login body in one place for sending and for the debug output, so the two texts differ
 * only in the password value.
 */
#include "QOrvoClient_LoginRequest.h"

#include "CommandLine.h"
#include "DigestForms.h"
#include "GbkText.h"
#include "JsonText.h"

#include <json/value.h>

namespace {
constexpr char kMask[] = "******";
}

QString QOrvoClient_LoginRequest::passwordDigest(const QString& password)
{
    return md5HexDashed(password);
}

QString QOrvoClient_LoginRequest::body(bool masked) const
{
    const QByteArray name = Gbk::fromUnicode(m_loginName);
    QByteArray pwd;
    // The mask is tested first, so neither the typed password nor its digest gets into the debug
    // text, whatever switches are set.
    if (masked)
        pwd = kMask;
    else if (CommandLine::hasSwitch(CommandLine::kPlainPassword))
        pwd = Gbk::fromUnicode(m_password);
    else
        pwd = passwordDigest(m_password).toLatin1();

    Json::Value root(Json::objectValue);
    // Begin and end pointers pass the GBK bytes with their exact length.
    root["loginname"] = Json::Value(name.constData(), name.constData() + name.size());
    root["loginpwd"] = Json::Value(pwd.constData(), pwd.constData() + pwd.size());
    // The written JSON holds GBK bytes, so it must be decoded as GBK to give the right characters.
    return Gbk::toUnicode(JsonText::write(root));
}

QString QOrvoClient_LoginRequest::bodyText() const
{
    return body(false);
}

QString QOrvoClient_LoginRequest::loggedBodyText() const
{
    return body(true);
}
