#pragma once

#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// The charting library's link to the graph server. It sends the charts'
// history requests and turns the server's replies into one tResponseData each.
class TEVCLIENT_EXPORT TEVCLIENT_DataInterface : public QObject
{
    Q_OBJECT
public:
    TEVCLIENT_DataInterface();
    ~TEVCLIENT_DataInterface() override;

    void start(const QString& host, short port);
    void sendRequest(const QByteArray& bytes);

    // Tells the link to stop; it stays an object until deleted.
    void requestStop() { m_stop = 1; }
    bool isStopRequested() const { return m_stop != 0; }
    bool isConnected() const { return m_connected != 0; }

signals:
    void signal_ResponseData(QSharedPointer<tResponseData> reply);
    void signal_NetStateChanged(int state);
    void signal_ReconnectError();
    void signal_Reconnect();
    void signal_ReconnectTimer(int seconds);

private:
    char m_stop = 0;
    char m_connected = 0;
};
