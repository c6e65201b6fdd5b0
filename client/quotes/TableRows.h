#pragma once

class QTableWidget;

// Removes every row of the table (with the widgets in its cells). Shared by
// every table that is emptied as a whole: the quote docks, the order and position
// windows and the supply and purchase lists.
void removeAllRows(QTableWidget* table);

// The account windows' tables: no row numbers, whole single rows selected,
// nothing edited in place, columns stretched over the width.
void setUpRecordTable(QTableWidget* table);
