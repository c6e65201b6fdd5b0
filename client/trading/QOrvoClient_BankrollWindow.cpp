#include "QOrvoClient_BankrollWindow.h"

#include "AccountMath.h"
#include "ClientGlobals.h"
#include "OncePerPass.h"
#include "QOrvoClient_MainWindow.h"
#include "TableRows.h"
#include "WhileShown.h"
#include "ui_QOrvoClient_BankrollWindow.h"

#include <QHeaderView>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kRowHeight = 20;

QString money(double value)
{
    return QString::number(value, 'f', 2);
}

}

QOrvoClient_BankrollWindow::QOrvoClient_BankrollWindow(QWidget* parent)
    : QWidget(parent), ui(new Ui::QOrvoClient_BankrollWindow)
{
    ui->setupUi(this);
    m_refresh = new OncePerPass(this);
    m_whileShown = new WhileShown(this, [this] { showFigures(); });
    connect(m_refresh, &OncePerPass::due, this, &QOrvoClient_BankrollWindow::showFigures);
    if (g_mainWindow) {
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_bankRollChange, this,
                &QOrvoClient_BankrollWindow::slot_bankRollChange);
        connect(ui->m_clientPushButton, &QPushButton::clicked, g_mainWindow,
                &QOrvoClient_MainWindow::slot_loadUserInfo);
        connect(ui->m_serverPushButton, &QPushButton::clicked, g_mainWindow,
                &QOrvoClient_MainWindow::slot_loadUserInfo);
    }
    QTableWidget* table = ui->BWTable;
    setUpRecordTable(table);
    table->horizontalHeader()->hide();
    // Rows are 20 pixels high, below the font's own minimum.
    table->verticalHeader()->setMinimumSectionSize(kRowHeight);
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHeight(row, kRowHeight);
}

QOrvoClient_BankrollWindow::~QOrvoClient_BankrollWindow()
{
    delete ui;
}

void QOrvoClient_BankrollWindow::setCell(int row, int column, const QString& text)
{
    // A cell whose text stays is not written: a write repaints it.
    if (QTableWidgetItem* item = ui->BWTable->item(row, column)) {
        if (item->text() != text)
            item->setText(text);
    } else
        ui->BWTable->setItem(row, column, new QTableWidgetItem(text));
}

void QOrvoClient_BankrollWindow::slot_bankRollChange(BankRoll& roll)
{
    // Every quote announces the funds: the grid is rebuilt once at the end
    // of the event-loop pass from the newest balance.
    m_balance = roll.price;
    m_refresh->request();
}

void QOrvoClient_BankrollWindow::showFigures()
{
    const AccountFigures f = accountFiguresOfPass(m_balance);
    g_availableFunds = f.available;
    // A hidden page (another tab of the dock in front) formats nothing; it
    // is brought up to date as it shows.
    if (m_whileShown->mayWrite())
        writeTexts(f);
}

void QOrvoClient_BankrollWindow::writeTexts(const AccountFigures& f)
{
    // Each cell is built on its own, and the user's texts are appended, never
    // passed through a placeholder substitution.
    QString name, card;
    if (g_mainWindow) {
        name = g_mainWindow->m_userInfo.realName;
        card = g_mainWindow->m_userInfo.bankCard;
    }
    // Figures as last written format nothing (to the sign: -0 shows as such).
    const double figures[8] = {f.balance,     f.available,      f.frozen,   f.orderFreeze,
                               f.positionMargin, f.riskRate, f.floatingProfit, 0.0};
    bool same = m_written && name == m_writtenName && card == m_writtenCard;
    for (int i = 0; same && i < 8; ++i)
        same = showsAlike(m_writtenFigures[i], figures[i]);
    if (same)
        return;
    std::copy(figures, figures + 8, m_writtenFigures);
    m_writtenName = name;
    m_writtenCard = card;
    m_written = true;
    const QString top[4] = {
        QStringLiteral("余额:") + money(f.balance),
        QStringLiteral("可取:") + money(f.available),
        QStringLiteral("真实姓名:") + name,
        QStringLiteral("银行卡号:") + card,
    };
    const QString middle[4] = {
        QStringLiteral("总冻结:") + money(f.frozen),
        QStringLiteral("委托冻结:") + money(f.orderFreeze),
        QStringLiteral("订单冻结:") + money(f.positionMargin),
        QStringLiteral("风险率") + QString::number(f.riskRate, 'g', 6) + QLatin1Char('%'),
    };
    const int columns = qMin(ui->BWTable->columnCount(), 4);
    for (int c = 0; c < columns; ++c) {
        setCell(0, c, top[c]);
        setCell(1, c, middle[c]);
    }
    setCell(2, 0, QStringLiteral("总浮动盈亏：") + money(f.floatingProfit));
}
