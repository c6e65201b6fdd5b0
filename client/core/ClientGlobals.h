/*
 * Declares the records, figures and object pointers that the client's parts share. The pointers
 * are raw and start null, so code that may run without a main window tests g_mainWindow first.
 */
#pragma once

#include "AccountRecords.h"
#include "MerpRecords.h"
#include "PriceRecords.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>

class QLabel;
class QOrvoClient_MainWindow;
class QOrvoClient_NumDataCache;
class QOrvoClient_GraphMdiArea;
class TEVCLIENT_DataManager;

// Client-wide state. Everything here is touched only in the GUI thread.
extern QMap<QString, tMerpInfo> g_merpMap;
// A copied shared pointer keeps its record alive after the entry is replaced or removed.
extern QMap<QString, QSharedPointer<tPriceData>> g_priceMap;
extern QList<COrderDTO> g_orderList;
extern QList<CPositionsDTO> g_positionList;
extern QString g_emptyString;
extern BankRoll g_bankRoll;
extern double g_availableFunds;
extern QOrvoClient_MainWindow* g_mainWindow;
extern TEVCLIENT_DataManager* g_dataManager;
extern QOrvoClient_NumDataCache* g_numDataCache;
extern QOrvoClient_GraphMdiArea* g_graphMdiArea;
extern QLabel* g_envLabel;
