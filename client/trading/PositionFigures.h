#pragma once

// The money figures of one position row of the positions window, in double
// precision throughout: no 32-bit products, so large prices, contract
// amounts and lots do not overflow. Prices are first taken to whole cents
// (the latest price arrives in single precision, and 3.1f must count as
// 3.10), so a row's profit equals the account's floating profit wherever
// the prices are whole cents.
namespace PositionFigures {

// Integer part of price * 100 + 0.5, as a double (exact up to 2^53).
double cents(double price);
// Market value of a row when it is filled: last * lots * amount.
double marketValue(double last, int lots, int amount);
// Market value of a row when it is refreshed: lots * amount * cents(last) / 100.
double marketValueInCents(double last, int lots, int amount);
// Floating profit (negative: loss): amount * lots * (cents(last) - cents(price)) / 100
// for a buy position, with the difference the other way round for a sell.
double profit(bool isBuy, double price, double last, int lots, int amount);

}
