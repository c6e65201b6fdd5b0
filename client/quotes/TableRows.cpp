#include "TableRows.h"

#include <QTableWidget>

void removeAllRows(QTableWidget* table)
{
    if (!table)
        return;
    // One removal of all rows: the same end as removing row 0 once per row,
    // without one model change per row.
    table->setRowCount(0);
}
