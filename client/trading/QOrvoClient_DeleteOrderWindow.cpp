#include "QOrvoClient_DeleteOrderWindow.h"

#include "AccountTie.h"
#include "ui_QOrvoClient_DeleteOrderWindow.h"

#include <QDebug>

QOrvoClient_DeleteOrderWindow::QOrvoClient_DeleteOrderWindow(QObject* orderWindow, QWidget* parent)
    : QOrvoClient_BaseWidget(parent), ui(new Ui::QOrvoClient_DeleteOrderWindow)
{
    ui->setupUi(this);
    m_account = new AccountTie(this);
    m_orderWindow = orderWindow;
    setWindowTitle(QStringLiteral("撤单"));
    connect(ui->m_okPushButton, &QPushButton::clicked, this, &QOrvoClient_DeleteOrderWindow::slot_deleteOrder);
    // The opener is any object with the slot, so the connection goes by
    // signature; a missing slot is reported rather than ignored.
    if (m_orderWindow
        && !connect(this, SIGNAL(signal_deleteOrder(uint)), m_orderWindow, SLOT(slot_deleteOrder(uint))))
        qWarning() << "QOrvoClient_DeleteOrderWindow: the opener has no slot_deleteOrder(uint)";
    connect(ui->m_cancelPushButton, &QPushButton::clicked, this, &QWidget::close);
}

QOrvoClient_DeleteOrderWindow::~QOrvoClient_DeleteOrderWindow()
{
    delete ui;
}

void QOrvoClient_DeleteOrderWindow::slot_deleteOrder()
{
    if (m_account->mayAct())
        emit signal_deleteOrder(m_orderId);
    close();
}
