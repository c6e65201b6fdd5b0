#pragma once

#include "QOrvoClient_Request.h"

// A request whose body is a stored text, returned unchanged. The dispatcher
// fills one from the server's "outoff_user" reply and never sends it.
class QOrvoClient_OutoffUserRequest : public QOrvoClient_Request
{
public:
    void setText(const QString& text) { m_text = text; }
    QString bodyText() const override { return m_text; }

private:
    QString m_text;
};
