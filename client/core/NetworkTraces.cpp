#include "NetworkTraces.h"

#include <QAbstractNetworkCache>
#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QSet>
#include <QWidget>

namespace NetworkTraces {

void forgetAll()
{
    QSet<QNetworkAccessManager*> managers;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QNetworkAccessManager* manager : window->findChildren<QNetworkAccessManager*>())
            managers.insert(manager);
    }
    for (QNetworkAccessManager* manager : qApp->findChildren<QNetworkAccessManager*>())
        managers.insert(manager);
    for (QNetworkAccessManager* manager : qAsConst(managers)) {
        // Another thread's manager is its own thread's to touch.
        if (manager->thread() != qApp->thread())
            continue;
        // The manager deletes the jar it owned; replies still under way
        // store what they set in the new one.
        manager->setCookieJar(new QNetworkCookieJar(manager));
        if (QAbstractNetworkCache* cache = manager->cache())
            cache->clear();
    }
}

}
