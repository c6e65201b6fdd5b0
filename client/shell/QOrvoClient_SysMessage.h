#pragma once

#include "QOrvoClient_BaseWidget.h"

// The centre's system announcements ("系统公告"). The main window opens one
// after the first accepted login of a run; the opener shows it centred.
class QOrvoClient_SysMessage : public QOrvoClient_BaseWidget
{
    Q_OBJECT
public:
    // Leaves the window hidden.
    QOrvoClient_SysMessage(bool openedAfterLogin, QWidget* parent);

    bool openedAfterLogin() const { return m_openedAfterLogin; }

private:
    bool m_openedAfterLogin = false;
};
