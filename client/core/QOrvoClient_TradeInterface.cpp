/*
 * Connects the trade link to the main window and supplies its login message. The login is built as
 * text, encoded to GBK and stored in the base as the first message before the link starts.
 * Received bytes then leave as one signal for each reply text. The destructor ends this in a fixed
 * order.
 */
#include "QOrvoClient_TradeInterface.h"

#include "ClientGlobals.h"
#include "GbkText.h"
#include "QOrvoClient_LoginRequest.h"
#include "QOrvoClient_MainWindow.h"
#include "TradeCommands.h"
#include "TradeFraming.h"

#include <QMetaType>

QOrvoClient_TradeInterface::QOrvoClient_TradeInterface(QObject* parent) : KQ_LongLinkInterface(parent)
{
    // A queued connection between threads can carry this pointer only when its type is registered
    // under the name used in the signal.
    qRegisterMetaType<QSharedPointer<QString>>("QSharedPointer<QString>");
    if (!g_mainWindow)
        return;
    QObject* window = g_mainWindow;
    // These connections are matched by name at run time: a renamed slot still compiles, and its
    // signal then goes nowhere.
    connect(this, SIGNAL(signal_NetStateChanged(int)), window, SLOT(slot_NetStateChanged(int)));
    connect(this, SIGNAL(signal_DataReceived(QSharedPointer<QString>)), window,
            SLOT(slot_PriceDataFromTrade(QSharedPointer<QString>)));
    connect(this, SIGNAL(signal_ReconnectError()), window, SLOT(slot_ReconnectError()));
    connect(this, SIGNAL(signal_Reconnect()), window, SLOT(slot_Reconnect()));
    connect(this, SIGNAL(signal_ReconnectTimer(int)), window, SLOT(slot_ReconnectTimer(int)));
}

QOrvoClient_TradeInterface::~QOrvoClient_TradeInterface()
{
    // The stop flag comes first so that the wait below can end. The signals are cut before it, so
    // the window hears nothing more from a link that is going away. Waiting here, not later, keeps
    // this class's onDataReceived in place while the thread may still call it.
    m_isStop = true;
    disconnect(this, SIGNAL(signal_NetStateChanged(int)), nullptr, nullptr);
    disconnect(this, SIGNAL(signal_DataReceived(QSharedPointer<QString>)), nullptr, nullptr);
    disconnect(this, SIGNAL(signal_ReconnectError()), nullptr, nullptr);
    disconnect(this, SIGNAL(signal_Reconnect()), nullptr, nullptr);
    disconnect(this, SIGNAL(signal_ReconnectTimer(int)), nullptr, nullptr);
    wait();
}

QString QOrvoClient_TradeInterface::loginText(const QString& loginName, const QString& password)
{
    QOrvoClient_LoginRequest request;
    request.Bc = QString::fromLatin1(TradeCommand::kLogin);
    request.Tag = QString::fromLatin1(TradeCommand::kTagLogin);
    request.m_loginName = loginName;
    request.m_password = password;
    return request.toString() + QLatin1String(TradeCommand::kTerminator);
}

QByteArray QOrvoClient_TradeInterface::loginMessage(const QString& loginName, const QString& password)
{
    return Gbk::fromUnicode(loginText(loginName, password));
}

void QOrvoClient_TradeInterface::startWithLogin(const QString& host, unsigned short port,
                                                const QString& loginName, const QString& password)
{
    // Must precede start, or the first connection could open without its login.
    setLogin(loginName, password);
    start(host, port);
}

void QOrvoClient_TradeInterface::setLogin(const QString& loginName, const QString& password)
{
    setFirstMsg(loginMessage(loginName, password));
}

void QOrvoClient_TradeInterface::onDataReceived(QByteArray& buffer)
{
    TradeFraming::takeReplies(buffer, [this](const QString& text) {
        emit signal_DataReceived(QSharedPointer<QString>::create(text));
    });
}
