#pragma once

#include "Singleton.h"
#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// The one entry object of the charting library: it receives the graph
// server's address, the live prices and the trading hours from the client,
// owns the candle caches and hands out chart windows.
class TEVCLIENT_EXPORT TEVCLIENT_DataManager : public QObject, public Singleton<TEVCLIENT_DataManager>
{
    Q_OBJECT
public:
    static TEVCLIENT_DataManager* mGlobalDM;

    // Creates the one manager with the flag word and stores it in mGlobalDM.
    static TEVCLIENT_DataManager* initGlobalDM(unsigned int flags);
    // Deletes the manager held in mGlobalDM, when there is one, and clears the pointer.
    static void deleteGlobalDM();
    // Server time: seconds * 1000 - 28800000 milliseconds since the epoch.
    static void getDatetime(unsigned long long seconds, QDateTime& out);

    explicit TEVCLIENT_DataManager(unsigned int flags);
    ~TEVCLIENT_DataManager() override;

    unsigned int flags() const { return m_flags; }
    void setFlag(unsigned int bits, bool on);

    void setServerAddr(const QString& host, unsigned short port);
    void stopGraphServer();

    int openTime() const { return m_openTime; }
    int openSpan() const { return m_openSpan; }
    const QMap<QString, QSharedPointer<tNewData>>& latestPrices() const { return m_latestPrices; }

signals:
    void signal_NetStateChanged(int state);
    void signal_ReconnectError();
    void signal_Reconnect();
    void signal_ReconnectTimer(int seconds);

public slots:
    void slot_NewData(QSharedPointer<tNewData> data);
    void slot_SetOpenTime(int open, int span);

private:
    unsigned int m_flags = 0;
    int m_openTime = 18;  // half hours after midnight: 09:00
    int m_openSpan = 26;  // half hours: 13 hours
    QMap<QString, QSharedPointer<tNewData>> m_latestPrices;
    QString m_serverHost;
    unsigned short m_serverPort = 0;
};
