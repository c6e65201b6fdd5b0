#include "TEVCLIENT_DataInterface.h"

TEVCLIENT_DataInterface::TEVCLIENT_DataInterface()
{
    qRegisterMetaType<QSharedPointer<tNewData>>("QSharedPointer<tNewData>");
    qRegisterMetaType<QSharedPointer<tResponseData>>("QSharedPointer<tResponseData>");
}

TEVCLIENT_DataInterface::~TEVCLIENT_DataInterface() = default;

void TEVCLIENT_DataInterface::start(const QString& host, short port)
{
    Q_UNUSED(host);
    Q_UNUSED(port);
}

void TEVCLIENT_DataInterface::sendRequest(const QByteArray& bytes)
{
    Q_UNUSED(bytes);
}
