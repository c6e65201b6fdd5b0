/*
 * Builds a dialog whose form widgets sit in m_ui and whose button colours come from one embedded
 * style sheet. Callers fill it through setOrderInfo before showing it, and slot_OK then reports
 * the quantity and ends the dialog. No order data is kept outside the widgets, so the spin box
 * itself holds the number that is emitted.
 */
#include "QOrvoClient_OrderPutup.h"

#include "KeyboardWhileShown.h"

#include <QIcon>

namespace {

// The two buttons: white text on a vertical gradient, by state.
const char kStyleSheet[] = R"(QPushButton#Btn_OK{
font-size:11pt;
background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0.0170455 rgba(71, 184, 201, 255), stop:1 rgba(58, 150, 164, 255));
border-style:solid;
border-width:0px;
border-radius:1px;
height:21px;
min-width:65px;
padding-left:4px;
padding-right:4px;
color:rgb(255,255,255);
}
QPushButton#Btn_OK:hover:!pressed{
font-size:11pt;
background-color: qlineargradient(spread:pad, x1:0.0454545, y1:0.045, x2:0, y2:1, stop:0 rgba(93, 209, 226, 255), stop:1 rgba(75, 170, 184, 255));
border-style:solid;
border-width:0px;
border-radius:1px;
height:21px;
min-width:65px;
padding-left:4px;
padding-right:4px;
color:rgb(255,255,255);
}
QPushButton#Btn_OK:pressed{
font-size:11pt;
background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0.0284091 rgba(52, 158, 174, 255), stop:1 rgba(49, 129, 142, 255));
border-style:solid;
border-width:0px;
border-radius:1px;
height:21px;
min-width:65px;
padding-left:4px;
padding-right:4px;
color:rgb(255,255,255);
}
QPushButton#Btn_Canncel{
font-size:11pt;
background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0.0284091 rgba(70, 208, 161, 255), stop:1 rgba(58, 172, 133, 255));
border-style:solid;
border-width:0px;
border-radius:1px;
height:21px;
min-width:65px;
padding-left:4px;
padding-right:4px;
color:rgb(255,255,255);
}
QPushButton#Btn_Canncel:hover:!pressed{
font-size:11pt;
background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0.0284091 rgba(88, 219, 174, 255), stop:1 rgba(73, 181, 144, 255));
border-style:solid;
border-width:0px;
border-radius:1px;
height:21px;
min-width:65px;
padding-left:4px;
padding-right:4px;
color:rgb(255,255,255);
}
QPushButton#Btn_Canncel:pressed{
font-size:11pt;
background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0.0284091 rgba(51, 186, 140, 255), stop:1 rgba(42, 154, 116, 255));
border-style:solid;
border-width:0px;
border-radius:1px;
height:21px;
min-width:65px;
padding-left:4px;
padding-right:4px;
color:rgb(255,255,255);
}
)";

}

QOrvoClient_OrderPutup::QOrvoClient_OrderPutup(QWidget* parent) : QDialog(parent)
{
    m_ui.setupUi(this);
    new KeyboardWhileShown(this);
    // Closing a visible QDialog ends in reject, so a caller using exec gets Rejected here and
    // Accepted only through slot_OK.
    connect(m_ui.Btn_Canncel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui.Btn_OK, &QPushButton::clicked, this, &QOrvoClient_OrderPutup::slot_OK);
    setWindowTitle(QStringLiteral("定价"));
    setWindowIcon(QIcon(QStringLiteral(":/images/logo.png")));
    // The selectors match the object names that setupUi gives the buttons. Renaming Btn_OK or
    // Btn_Canncel in the form silently loses the styling unless the sheet follows.
    setStyleSheet(QString::fromUtf8(kStyleSheet));
}

void QOrvoClient_OrderPutup::setOrderInfo(int maximum, int value, double price, QString name, bool sell)
{
    // The range has to come before the value, because setValue clamps to the range in force. After
    // a call with maximum 5, a call with maximum 20 and value 12 would be cut to 5 in the reverse
    // order. A maximum below 0 leaves 0 as the only possible value.
    m_ui.mOrdernumSpB->setRange(0, maximum);
    m_ui.mOrdernumSpB->setValue(value);
    m_ui.mOrdernumSpB->setReadOnly(true);
    m_ui.label_merpName->setText(name);
    // Two decimals for every commodity: 1234.5 shows as "1234.50元".
    m_ui.label_merpPrice->setText(QStringLiteral("%1%2").arg(price, 0, 'f', 2).arg(QStringLiteral("元")));
    m_ui.label->setText(sell ? QStringLiteral("卖订立数量：") : QStringLiteral("买订立数量："));
}

void QOrvoClient_OrderPutup::slot_OK()
{
    // Emitted before accept, so a directly connected receiver has handled the quantity by the time
    // exec returns to the caller.
    emit sentValue(m_ui.mOrdernumSpB->value());
    accept();
}
