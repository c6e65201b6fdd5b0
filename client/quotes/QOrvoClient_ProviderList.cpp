/*
 * Fills a dock table with goods of one type and turns button clicks into browser pages.
 * setProviderData filters the items by the list's own type, so one and the same item set can be
 * handed to both lists. Each row's button carries its goods id, which slot_BtnClicked reads back
 * and passes to providerUrl, where the page addresses are built. A relogin signalled by the main
 * window empties the table.
 */
#include "QOrvoClient_ProviderList.h"

#include "CentrePages.h"
#include "ClientGlobals.h"
#include "OrvoBrowse.h"
#include "QOrvoClient_LayoutHelper.h"
#include "QOrvoClient_MainWindow.h"
#include "TableRows.h"
#include "ui_QOrvoClient_ProviderList.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>

namespace {
constexpr int kNameColumn = 0;
constexpr int kPriceColumn = 1;
constexpr int kButtonColumn = 2;
constexpr int kRowHeight = 26;
const char kIdProperty[] = "id";

void openPage(const QString& address, const QString& title)
{
    OrvoBrowse::start(AccountSession::ticket(), QLatin1Char('/') + address, QLatin1Char('/') + title);
}
}

QOrvoClient_ProviderList::QOrvoClient_ProviderList(int type, QWidget* parent)
    : QDockWidget(parent), ui(new Ui::QOrvoClient_ProviderList), m_type(type)
{
    // setupUi also connects on_pushButton_clicked by its name, so renaming that slot breaks the
    // link without a compile error.
    ui->setupUi(this);
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tableWidget->verticalHeader()->hide();
    setWindowTitle(type == 0 ? QStringLiteral("供应列表") : QStringLiteral("求购列表"));
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    if (type != 0)
        ui->pushButton->hide();
    if (g_mainWindow)
        connect(g_mainWindow, &QOrvoClient_MainWindow::signal_Relogin, this,
                &QOrvoClient_ProviderList::slot_ClearTableWidget);
}

QOrvoClient_ProviderList::~QOrvoClient_ProviderList()
{
    delete ui;
}

void QOrvoClient_ProviderList::setProviderData(const ProviderItems& items)
{
    // Checked before the rows are removed, so a call while logged out leaves the table untouched.
    if (!g_mainWindow || g_mainWindow->m_userId == 0)
        return;
    QTableWidget* table = ui->tableWidget;
    removeAllRows(table);
    for (const QSharedPointer<tProviderData>& item : items) {
        if (item->type != m_type)
            continue;
        // Taken from the table, not from the item's position, so skipped items leave no gaps:
        // types 0, 1, 0 fill rows 0 and 1 of the supply list.
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, kNameColumn, new QTableWidgetItem(item->name));
        table->setItem(row, kPriceColumn, new QTableWidgetItem(QString::asprintf("%.2f", item->price)));
        table->setRowHeight(row, kRowHeight);
        auto* button = new QPushButton(QStringLiteral("详细"), this);
        button->setStyleSheet(QStringLiteral("background-color:gray;"));
        // The id travels with the button, so a click needs no row lookup.
        button->setProperty(kIdProperty, item->id);
        connect(button, &QPushButton::clicked, this, &QOrvoClient_ProviderList::slot_BtnClicked);
        // The table takes ownership of the button and deletes it together with its row.
        table->setCellWidget(row, kButtonColumn, button);
    }
    // Overrides the constructor's Stretch for these two columns, which leaves the remaining width
    // to the price.
    table->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(kButtonColumn, QHeaderView::ResizeToContents);
}

void QOrvoClient_ProviderList::slot_ClearTableWidget()
{
    removeAllRows(ui->tableWidget);
}

void QOrvoClient_ProviderList::slot_BtnClicked()
{
    // sender() is null when the slot is called directly and not through a signal; nothing opens
    // then.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    // A goods id that is not a decimal integer opens the page with gid 0.
    const int goodsId = button->property(kIdProperty).toString().toInt();
    QString address;
    openPage(providerUrl(address, kDetailPage, goodsId), QStringLiteral("详细"));
}

void QOrvoClient_ProviderList::on_pushButton_clicked()
{
    QString address;
    openPage(providerUrl(address, kListingPage, 0), QStringLiteral("申请上架"));
}

// Returns the very string passed in, so the call can stand inside an expression while the caller
// keeps the string alive. Only kDetailPage uses goodsId.
QString& QOrvoClient_ProviderList::providerUrl(QString& url, int kind, int goodsId)
{
    const QString loginName = g_mainWindow ? g_mainWindow->m_loginName : QString();
    QUrl address;
    switch (kind) {
    case kDetailPage:
        address = CentrePages::goodsDetailPage(loginName, goodsId);
        break;
    case kGoodsList:
        address = CentrePages::goodsListRequest(loginName);
        break;
    case kListingPage:
        address = CentrePages::goodsListingPage(loginName);
        break;
    default:
        return url;
    }
    // The encoded form is pure ASCII, so Latin-1 loses nothing.
    url = QString::fromLatin1(address.toEncoded());
    return url;
}

void createProviderLists()
{
    QOrvoClient_LayoutHelper* layout = QOrvoClient_LayoutHelper::instance();
    auto* supply = new QOrvoClient_ProviderList(0, g_mainWindow);
    auto* purchase = new QOrvoClient_ProviderList(1, g_mainWindow);
    if (layout) {
        layout->addWidget(QOrvoClient_LayoutHelper::kSupplyList, supply);
        layout->addWidget(QOrvoClient_LayoutHelper::kPurchaseList, purchase);
    }
}
