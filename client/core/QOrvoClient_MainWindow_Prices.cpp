// Quotes from the price link: the latest-price map and the views.
#include "QOrvoClient_MainWindow.h"

void QOrvoClient_MainWindow::slot_PriceDataFromPrice(QSharedPointer<tPriceData>) {}
