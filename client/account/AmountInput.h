#pragma once

#include <QString>

class QObject;
class QValidator;

// The one reading of money amounts typed into the account windows: plain
// decimals in the C locale ("1234.5"), no group separators, at most two
// decimals, at least 0.01, whatever the user's locale.
namespace AmountInput {
// A validator of that form, for the amount fields.
QValidator* newValidator(QObject* parent);
// The amount the text holds; false when the text is not such an amount.
bool read(const QString& text, double* amount);
// The amount with its two decimals, "." as the point, no grouping ("12.50").
QString show(double amount);
}
