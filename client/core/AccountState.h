#pragma once

// The account state the login reply gives (the main window keeps it) and
// what each state refuses.
namespace AccountState {
constexpr int kNoTrading = 2;    // trading commands and tool bar commands end silently
constexpr int kNoOpening = 3;    // no opening orders
constexpr int kNoTransfers = 4;  // no deposits or withdrawals

// The logged-in account's state; 0 while there is no main window.
int current();
// States 2 and 3: the order entry commands of the board and the chart tool bar do nothing.
bool refusesOrderEntry();
// State 2.
bool refusesTrading();
}
