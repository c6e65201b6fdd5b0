#include "TEVCLIENT_DataManager.h"

TEVCLIENT_DataManager* TEVCLIENT_DataManager::mGlobalDM = nullptr;

TEVCLIENT_DataManager* TEVCLIENT_DataManager::initGlobalDM(unsigned int flags)
{
    mGlobalDM = new TEVCLIENT_DataManager(flags);
    return mGlobalDM;
}

void TEVCLIENT_DataManager::deleteGlobalDM()
{
    // The pointer is cleared as well, so that nothing reaches a freed manager.
    TEVCLIENT_DataManager* manager = mGlobalDM;
    mGlobalDM = nullptr;
    delete manager;
}

void TEVCLIENT_DataManager::getDatetime(unsigned long long seconds, QDateTime& out)
{
    out = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds) * 1000 - 28800000);
}

TEVCLIENT_DataManager::TEVCLIENT_DataManager(unsigned int flags)
    : m_flags(flags)
{
    qRegisterMetaType<QSharedPointer<tNewData>>("QSharedPointer<tNewData>");
    qRegisterMetaType<QSharedPointer<QString>>("QSharedPointer<QString>");
}

TEVCLIENT_DataManager::~TEVCLIENT_DataManager() = default;

void TEVCLIENT_DataManager::setFlag(unsigned int bits, bool on)
{
    if (on)
        m_flags |= bits;
    else
        m_flags &= ~bits;
}

void TEVCLIENT_DataManager::setServerAddr(const QString& host, unsigned short port)
{
    m_serverHost = host;
    m_serverPort = port;
}

void TEVCLIENT_DataManager::stopGraphServer()
{
    m_latestPrices.clear();
}

void TEVCLIENT_DataManager::slot_NewData(QSharedPointer<tNewData> data)
{
    if (data)
        m_latestPrices.insert(data->code, data);
}

void TEVCLIENT_DataManager::slot_SetOpenTime(int open, int span)
{
    m_openTime = open;
    m_openSpan = span;
}
