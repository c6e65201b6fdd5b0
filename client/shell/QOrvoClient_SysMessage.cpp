#include "QOrvoClient_SysMessage.h"

namespace {
constexpr int kWidth = 721;
constexpr int kHeight = 527;
}

QOrvoClient_SysMessage::QOrvoClient_SysMessage(bool openedAfterLogin, QWidget* parent)
    : QOrvoClient_BaseWidget(parent)
    , m_openedAfterLogin(openedAfterLogin)
{
    setObjectName(QStringLiteral("QOrvoClient_SysMessage"));
    resize(kWidth, kHeight);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("系统公告"));
    setVisible(false);
}
