#pragma once

#include "ProviderListReply.h"

#include <QDockWidget>

namespace Ui {
class QOrvoClient_ProviderList;
}

// The supply list (type 0, "供应列表") or the purchase list (type 1,
// "求购列表"): the goods listed on the centre's web server with their price
// and a button that opens the item's detail page in the browser program; the
// supply list also opens the page for listing goods ("申请上架").
class QOrvoClient_ProviderList : public QDockWidget
{
    Q_OBJECT
public:
    enum Kind { kDetailPage = 0, kGoodsList = 1, kListingPage = 2 };

    QOrvoClient_ProviderList(int type, QWidget* parent);
    ~QOrvoClient_ProviderList() override;

    int type() const { return m_type; }

    // Shows the items of this list's type, replacing the rows; ignored while
    // nobody is logged in.
    void setProviderData(const ProviderItems& items);

    // Writes the address of the kind (Kind) for the main window's login name
    // into `url`; any other kind leaves it as it is.
    static QString& providerUrl(QString& url, int kind, int goodsId);

protected slots:
    void slot_BtnClicked();
    void slot_ClearTableWidget();

private slots:
    void on_pushButton_clicked();

private:
    Ui::QOrvoClient_ProviderList* ui;
    int m_type;
};

// Creates the supply list and the purchase list with the main window as
// parent and files them under their keys of the layout's widget table.
void createProviderLists();
