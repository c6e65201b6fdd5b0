/*
 * Builds its widgets from the generated form class and owns that form object, which the destructor
 * deletes.
 */
#include "QOrvoClient_ImmediatelyGraphWindow.h"

#include "ui_QOrvoClient_ImmediatelyGraphWindow.h"

QOrvoClient_ImmediatelyGraphWindow::QOrvoClient_ImmediatelyGraphWindow(QWidget* parent)
    : QWidget(parent), ui(new Ui::QOrvoClient_ImmediatelyGraphWindow)
{
    ui->setupUi(this);
}

QOrvoClient_ImmediatelyGraphWindow::~QOrvoClient_ImmediatelyGraphWindow()
{
    delete ui;
}
