#include "QOrvoClient_NumDataCache.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"

QOrvoClient_NumDataCache::QOrvoClient_NumDataCache(QObject* parent)
    : QObject(parent)
{
    if (g_mainWindow) {
        connect(g_mainWindow, SIGNAL(signal_Relogin()), this, SLOT(slot_ClearData()));
        connect(g_mainWindow, SIGNAL(signal_UpdatePriceData()), this, SLOT(slot_UpdateData()));
    }
}

void QOrvoClient_NumDataCache::slot_UpdateData()
{
    emit signal_DataChanged();
}

void QOrvoClient_NumDataCache::slot_ClearData() {}
