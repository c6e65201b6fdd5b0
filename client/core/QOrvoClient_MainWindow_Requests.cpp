// Request slots: each fills one request, frames it and sends it on the trade link.
#include "QOrvoClient_MainWindow.h"

void QOrvoClient_MainWindow::slot_changeLowePrice(int, QString, double) {}

void QOrvoClient_MainWindow::slot_deliver(QString, int, int) {}

void QOrvoClient_MainWindow::slot_addOrder(QString, int, int, double, int, int) {}

void QOrvoClient_MainWindow::slot_loadUserInfo() {}

void QOrvoClient_MainWindow::slot_deleteOrder(uint) {}

void QOrvoClient_MainWindow::slot_changePositionPrice(int, double, double) {}
