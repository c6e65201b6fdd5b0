// Trade replies: reads each reply envelope and turns it into the window's signals.
#include "QOrvoClient_MainWindow.h"

void QOrvoClient_MainWindow::slot_PriceDataFromTrade(QSharedPointer<QString>) {}
