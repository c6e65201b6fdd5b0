#pragma once

#include "LocalInstant.h"

#include <QString>

// Texts the quote views share.
namespace QuoteTexts {
// "hh:mm:ss" of the local time, written digit by digit from its cached
// local seconds (no date-time is built per quote); empty for a null time.
QString timeText(const LocalInstant& time);
// Whether a quotient can be shown: the divisor is not 0 and the result is a
// finite number. Views show "--" otherwise.
bool usable(double divisor, double result);
}
