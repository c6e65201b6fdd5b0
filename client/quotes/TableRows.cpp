#include "TableRows.h"

#include <QHeaderView>
#include <QTableWidget>

void removeAllRows(QTableWidget* table)
{
    if (!table)
        return;
    // One removal of all rows: the same end as removing row 0 once per row,
    // without one model change per row.
    table->setRowCount(0);
}

void setUpRecordTable(QTableWidget* table)
{
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}
