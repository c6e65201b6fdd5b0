/*
 * Requests the goods list and passes the parsed items to the lists under the main window.
 * slot_StartRequest remembers the reply it sent and slot_HttpFinished compares the sender with it,
 * so overlapping requests end with the newest one's result in whatever order they finish.
 */
#include "QOrvoClient_ProviderListHelper.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_ProviderList.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>

QOrvoClient_ProviderListHelper::QOrvoClient_ProviderListHelper(QObject* parent)
    : QObject(parent), m_manager(this)
{
}

void QOrvoClient_ProviderListHelper::slot_StartRequest()
{
    QString address;
    QOrvoClient_ProviderList::providerUrl(address, QOrvoClient_ProviderList::kGoodsList, 0);
    QNetworkReply* reply = m_manager.get(QNetworkRequest(QUrl::fromEncoded(address.toLatin1())));
    m_newest = reply;
    connect(reply, &QNetworkReply::finished, this, &QOrvoClient_ProviderListHelper::slot_HttpFinished);
}

void QOrvoClient_ProviderListHelper::slot_HttpFinished()
{
    qDebug() << "QOrvoClient_ProviderListHelper::slot_HttpFinished()";
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    // Deferred because the reply is still emitting its signal, and placed before the check below
    // so that dropped replies are freed too.
    reply->deleteLater();
    if (reply != m_newest) {
        qDebug() << "QOrvoClient_ProviderListHelper::slot_HttpFinished() a newer request is pending; reply dropped";
        return;
    }
    // A failed request, an error page or a body that is no readable object
    // lists no goods: both lists are emptied rather than left showing goods
    // the server no longer vouches for.
    ProviderItems items;
    // Without an HTTP response the attribute is invalid and gives 0, which counts as failed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        qDebug() << "QOrvoClient_ProviderListHelper::slot_HttpFinished() request failed, lists emptied:" << status
                 << reply->errorString();
    else if (!ProviderListReply::parse(reply->readAll(), &items))
        qDebug() << "QOrvoClient_ProviderListHelper::slot_HttpFinished() unreadable reply, lists emptied";
    // Stored before the window check, so items() is current even without a main window.
    m_items = items;
    if (!g_mainWindow)
        return;
    for (QOrvoClient_ProviderList* list : g_mainWindow->findChildren<QOrvoClient_ProviderList*>())
        list->setProviderData(m_items);
}
