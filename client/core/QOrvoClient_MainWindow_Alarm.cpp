// The price alarm: reference prices of watched commodities and their comparison.
#include "QOrvoClient_MainWindow.h"

void QOrvoClient_MainWindow::slot_startwarn(QMap<QString, WarnClock>, int, bool) {}

void QOrvoClient_MainWindow::slot_CompareMerpPrice() {}

void QOrvoClient_MainWindow::slot_restart() {}
