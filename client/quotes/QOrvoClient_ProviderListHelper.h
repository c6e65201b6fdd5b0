#pragma once

#include "ProviderListReply.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

class QNetworkReply;

// Fetches the goods listed for supply and purchase for the logged-in user
// from the centre's web server and hands them to every supply and purchase
// list of the main window. Only the newest request's reply is shown; a
// failed request, an error page or an unreadable reply empties the lists.
class QOrvoClient_ProviderListHelper : public QObject
{
    Q_OBJECT
public:
    explicit QOrvoClient_ProviderListHelper(QObject* parent = nullptr);

    const ProviderItems& items() const { return m_items; }

public slots:
    void slot_HttpFinished();
    void slot_StartRequest();

private:
    QNetworkAccessManager m_manager;  // a member, and a child so that tests can find it
    ProviderItems m_items;
    QPointer<QNetworkReply> m_newest;  // the reply of the last request sent
};
