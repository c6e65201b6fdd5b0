// Login lifecycle: logging in, the two links, reconnects and the way back to the login window.
#include "QOrvoClient_MainWindow.h"

void QOrvoClient_MainWindow::StartLogin() {}

void QOrvoClient_MainWindow::startPriceNetwork() {}

void QOrvoClient_MainWindow::backToLogin() {}

void QOrvoClient_MainWindow::slot_startTradeNetwork() {}

void QOrvoClient_MainWindow::slot_ReconnectError() {}

void QOrvoClient_MainWindow::slot_Reconnect() {}

void QOrvoClient_MainWindow::slot_ReconnectTimer(int) {}

void QOrvoClient_MainWindow::slot_NetStateChanged(int) {}
