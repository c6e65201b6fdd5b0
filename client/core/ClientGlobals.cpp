/*
 * Defines the client-wide variables once for the whole program; the containers start empty, and
 * the object pointers stay null until something sets them.
 */
#include "ClientGlobals.h"

QMap<QString, tMerpInfo> g_merpMap;
QMap<QString, QSharedPointer<tPriceData>> g_priceMap;
QList<COrderDTO> g_orderList;
QList<CPositionsDTO> g_positionList;
QString g_emptyString;
BankRoll g_bankRoll;
double g_availableFunds = 0.0;
QOrvoClient_MainWindow* g_mainWindow = nullptr;
TEVCLIENT_DataManager* g_dataManager = nullptr;
QOrvoClient_NumDataCache* g_numDataCache = nullptr;
QOrvoClient_GraphMdiArea* g_graphMdiArea = nullptr;
QLabel* g_envLabel = nullptr;
