/*
 * Turns typed money text into a double and back into text. The field validator and read() come
 * from one factory, so a field and the code behind it apply the same rules.
 */
#include "AmountInput.h"

#include <QDoubleValidator>
#include <QLocale>

namespace AmountInput {
namespace {
constexpr int kDecimals = 2;
constexpr double kLowest = 0.01;
// Far above any deposit; keeps the hundredths exact in a double.
constexpr double kHighest = 1e12;

QLocale plainLocale()
{
    QLocale locale = QLocale::c();
    // Without RejectGroupSeparator "1,234" would be read as 1234 instead of being refused.
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

QDoubleValidator* makeValidator(QObject* parent)
{
    auto* validator = new QDoubleValidator(kLowest, kHighest, kDecimals, parent);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(plainLocale());
    return validator;
}
}

QValidator* newValidator(QObject* parent)
{
    return makeValidator(parent);
}

bool read(const QString& text, double* amount)
{
    const QScopedPointer<QDoubleValidator> validator(makeValidator(nullptr));
    QString input = text;
    int position = 0;
    // Only Acceptable passes: "0.00" lies below kLowest and "12.345" has a decimal too many, so
    // both return false and leave *amount untouched.
    if (validator->validate(input, position) != QValidator::Acceptable)
        return false;
    bool ok = false;
    const double value = plainLocale().toDouble(input, &ok);
    if (!ok || value < kLowest)
        return false;
    *amount = value;
    return true;
}

QString show(double amount)
{
    return QString::number(amount, 'f', kDecimals);
}
}
