#pragma once

#include "KQ_LongLinkInterface.h"

#include <QSharedPointer>
#include <QString>

// The persistent link to the trade server. The long-link base runs the
// socket loop; this class wires the link to the main window, cuts the
// received bytes into reply texts (TradeFraming) and makes the login request
// the first message of every connection.
class QOrvoClient_TradeInterface : public KQ_LongLinkInterface
{
    Q_OBJECT
public:
    // Connects the link's signals to the main window named by g_mainWindow
    // (not to parent), when there is one.
    explicit QOrvoClient_TradeInterface(QObject* parent = nullptr);
    // Stops the link, disconnects its signals and waits for its thread.
    ~QOrvoClient_TradeInterface() override;

    // Builds the login request once, makes it the first message of every
    // connection, and starts the link.
    void startWithLogin(const QString& host, unsigned short port, const QString& loginName,
                        const QString& password);

    // The login envelope with the separator, as text; the main window sends
    // the same text again when the server asks for a fresh login.
    static QString loginText(const QString& loginName, const QString& password);
    // The same as it goes on the wire (GBK).
    static QByteArray loginMessage(const QString& loginName, const QString& password);
    // Makes the login request with these credentials the first message of
    // every later connection (after a password change, the new one).
    void setLogin(const QString& loginName, const QString& password);

signals:
    // One complete reply text.
    void signal_DataReceived(QSharedPointer<QString> text);
    // Declared for the main window's connections; never emitted.
    void signal_traderReceived(QSharedPointer<QString> text);

protected:
    void onDataReceived(QByteArray& buffer) override;
};
