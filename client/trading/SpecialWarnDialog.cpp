#include "SpecialWarnDialog.h"

#include "ClientGlobals.h"
#include "KeyboardWhileShown.h"
#include "QOrvoClient_MainWindow.h"
#include "ui_SpecialWarnDialog.h"

#include <QLocale>

#include <cmath>

namespace {

const char kWatching[] = "正在监控，可关闭面板";
const char kStopped[] = "已关闭监控";
const char kSave[] = "保存当前商品设置";
const char kSaved[] = "已保存当前商品设置，请继续";
const char kSwitchOn[] = "打开提醒";
const char kSwitchOff[] = "关闭提醒";

// The period as typed: a whole number of seconds, at least kMinSeconds; -1 otherwise.
int readSeconds(const QString& text)
{
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok, 10);
    return ok && seconds >= SpecialWarnDialog::kMinSeconds ? seconds : -1;
}

// The allowed move as typed: a finite decimal number not below 0; -1 otherwise.
double readMove(const QString& text)
{
    bool ok = false;
    const double move = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(move) && move >= 0.0 ? move : -1.0;
}

}

SpecialWarnDialog::SpecialWarnDialog(QWidget* parent)
    : QDialog(parent), m_ui(new Ui::SpecialWarnDialog), m_mainWindow(g_mainWindow)
{
    m_ui->setupUi(this);
    new KeyboardWhileShown(this);

    connect(m_ui->pushButton_save, &QPushButton::clicked, this, &SpecialWarnDialog::slot_save);
    connect(m_ui->comboBox_merp, &QComboBox::textActivated, this, &SpecialWarnDialog::slot_merpChoose);
    connect(m_ui->pushButton_warn, &QPushButton::clicked, this, &SpecialWarnDialog::slot_warn);
    if (m_mainWindow)
        connect(this, &SpecialWarnDialog::signal_startwarn, m_mainWindow, &QOrvoClient_MainWindow::slot_startwarn);

    // Every commodity in code order; the code rides with its entry, so two
    // commodities of one name keep their own codes.
    for (auto it = g_merpMap.constBegin(); it != g_merpMap.constEnd(); ++it)
        m_ui->comboBox_merp->addItem(it->mpname, it->mpcode);

    // The switch starts from the main window's alarm, so that it does what it shows.
    if (m_mainWindow && m_mainWindow->priceAlarmOn()) {
        m_isWarning = true;
        showWarnState();
    }
}

SpecialWarnDialog::~SpecialWarnDialog()
{
    delete m_ui;
}

void SpecialWarnDialog::slot_merpChoose(QString)
{
    showSaveButton(true);
    if (m_seconds != 0)
        m_ui->lineEdit_time->setText(QString::number(m_seconds));
    m_ui->lineEdit_price->clear();
}

void SpecialWarnDialog::slot_save()
{
    const int index = m_ui->comboBox_merp->currentIndex();
    if (index < 0)
        return refuse(QStringLiteral("没有可设置的商品"), m_ui->comboBox_merp);
    const int seconds = readSeconds(m_ui->lineEdit_time->text());
    if (seconds < 0)
        return refuse(QStringLiteral("时间周期须为不小于%1的整数秒").arg(kMinSeconds), m_ui->lineEdit_time);
    const double move = readMove(m_ui->lineEdit_price->text());
    if (move < 0.0)
        return refuse(QStringLiteral("价格波动须为不小于0的数字"), m_ui->lineEdit_price);

    m_seconds = seconds;
    m_curMerpCode = m_ui->comboBox_merp->itemData(index).toString();
    WarnClock clock;
    clock.name = m_ui->comboBox_merp->itemText(index);
    clock.fluctuation = move;
    clock.code = m_curMerpCode;
    clock.seconds = m_seconds;
    // One setting per commodity: a later save replaces the earlier one.
    m_warnClocks.insert(m_curMerpCode, clock);
    m_ui->label_message->setText(m_stateText);
    showSaveButton(false);
}

void SpecialWarnDialog::slot_warn()
{
    // Watching needs a period, which only a save gives.
    if (!m_isWarning && m_warnClocks.isEmpty())
        return refuse(QStringLiteral("请先保存商品设置"), m_ui->pushButton_save);
    m_isWarning = !m_isWarning;
    if (!m_isWarning)
        showSaveButton(true);
    showWarnState();
    emit signal_startwarn(m_warnClocks, m_seconds, m_isWarning);
}

void SpecialWarnDialog::slot_showPrice(double price, int count)
{
    m_ui->label_Price->setText(QString::number(price, 'g', 6));
    m_ui->label_Time->setText(QString::number(count));
}

void SpecialWarnDialog::showSaveButton(bool enabled)
{
    m_ui->pushButton_save->setEnabled(enabled);
    m_ui->pushButton_save->setText(QString::fromUtf8(enabled ? kSave : kSaved));
}

void SpecialWarnDialog::showWarnState()
{
    m_stateText = QString::fromUtf8(m_isWarning ? kWatching : kStopped);
    m_ui->label_message->setText(m_stateText);
    m_ui->pushButton_warn->setText(QString::fromUtf8(m_isWarning ? kSwitchOff : kSwitchOn));
}

void SpecialWarnDialog::refuse(const QString& message, QWidget* field)
{
    m_ui->label_message->setText(message);
    field->setFocus();
}
