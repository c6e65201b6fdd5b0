/*
 * Turns one press of the order button into one signal and holds the dialog until a result arrives.
 * slot_order validates the inputs, stores them, sets m_waiting and emits; slot_addOrderResult
 * reacts only while that flag is set, then releases the inputs. The kind given at construction
 * decides which input is visible and which code and type go out.
 */
#include "SpecialOrderDialog.h"

#include "ClientGlobals.h"
#include "KeyboardWhileShown.h"
#include "QOrvoClient_MainWindow.h"
#include "WindowBoxes.h"
#include "ui_SpecialOrderDialog.h"

#include <QLocale>

#include <cmath>

namespace {

const char kCopper[] = "铜";
const char kCopperCode[] = "CU";
const char kCrudeCode[] = "XCY";
const char kUserOrderCode[] = "123";
constexpr int kUserOrderType = 2;
constexpr int kVarietyOrderType = 3;

}

SpecialOrderDialog::SpecialOrderDialog(int kind, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::SpecialOrderDialog), m_boxes(new WindowBoxes(this)), m_kind(kind)
{
    m_ui->setupUi(this);
    new KeyboardWhileShown(this);
    m_ui->label->setText(QStringLiteral("用户id显示:"));
    m_ui->User_id->setText(QString::number(g_mainWindow ? g_mainWindow->m_userId : 0));
    if (m_kind == 1) {
        m_ui->label_id->hide();
        m_ui->lineEdit_id->hide();
    } else {
        m_ui->label_2->hide();
        m_ui->VarietyControlComboBox->hide();
    }

    connect(m_ui->pushButton, &QPushButton::clicked, this, &SpecialOrderDialog::slot_order);
    if (g_mainWindow)
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_addOrderResult, this,
                &SpecialOrderDialog::slot_addOrderResult);
}

SpecialOrderDialog::~SpecialOrderDialog()
{
    delete m_ui;
}

void SpecialOrderDialog::slot_order()
{
    if (m_waiting)
        return;
    const QString title = QStringLiteral("下单错误");
    // The id box shows only for kind 0; otherwise no target user is named.
    int userId = 0;
    if (m_kind != 1) {
        bool ok = false;
        // Surrounding blanks are dropped and only a whole decimal number passes: " 42 " gives 42,
        // while an empty box or "4.5" leaves ok false.
        userId = m_ui->lineEdit_id->text().trimmed().toInt(&ok, 10);
        if (!ok || userId <= 0)
            return m_boxes->show(title, QStringLiteral("请输入正确的用户id！"));
    }
    bool ok = false;
    // The C locale keeps the decimal point a "." whatever the system language; the finite check
    // stops "inf" and "nan", which can parse as numbers.
    const double price = QLocale::c().toDouble(m_ui->lineEdit_price->text().trimmed(), &ok);
    if (!ok || !std::isfinite(price) || !(price > 0.0))
        return m_boxes->show(title, QStringLiteral("下单价格必须大于0！"));

    // Stored only after every check has passed, so a refused press leaves the earlier values
    // alone.
    m_userId = userId;
    m_price = price;
    QString code;
    int type = 0;
    if (m_kind == 0) {
        code = QString::fromLatin1(kUserOrderCode);
        type = kUserOrderType;
    } else {
        type = kVarietyOrderType;
        code = QString::fromLatin1(m_ui->VarietyControlComboBox->currentText() == QString::fromUtf8(kCopper)
                                       ? kCopperCode
                                       : kCrudeCode);
    }
    // Set before the emit, because a directly connected receiver may answer within it, and that
    // result would be ignored if the flag were still false.
    m_waiting = true;
    setInputsEnabled(false);
    // For kind 0 with id 42 and price 12.5 this sends code "123", price 12.5, type 2 and user 42;
    // for kind 1 the user id is 0.
    emit signal_addOrder(code, 1, 1.0, m_price, type, 1, 1.0, 1.0, 1, 1, 1, 1.0, m_userId, 1, QString(), 1);
}

void SpecialOrderDialog::slot_addOrderResult(int result)
{
    // Results carry no request identity: one that comes while no order of
    // this dialog waits belongs to another window.
    if (!m_waiting)
        return;
    m_waiting = false;
    setInputsEnabled(true);
    if (result == kResultSuccess) {
        m_boxes->show(QStringLiteral("成功"), QStringLiteral("操作成功"));
        m_boxes->closeWindowWhenIdle();
    } else {
        m_boxes->show(QStringLiteral("失败"), QStringLiteral("操作失败"));
    }
}

void SpecialOrderDialog::setInputsEnabled(bool enabled)
{
    for (QWidget* input : {static_cast<QWidget*>(m_ui->lineEdit_id), static_cast<QWidget*>(m_ui->lineEdit_price),
                           static_cast<QWidget*>(m_ui->pushButton),
                           static_cast<QWidget*>(m_ui->VarietyControlComboBox)})
        input->setEnabled(enabled);
}
