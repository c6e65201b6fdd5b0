/*
 * Asks the main window for the state at every call and keeps no copy, so answers follow it.
 */
#include "AccountState.h"

#include "ClientGlobals.h"
#include "QOrvoClient_MainWindow.h"

namespace AccountState {
int current()
{
    return g_mainWindow ? g_mainWindow->accountState() : 0;
}

bool refusesOrderEntry()
{
    const int state = current();
    return state == kNoTrading || state == kNoOpening;
}

bool refusesTrading()
{
    return current() == kNoTrading;
}
}
