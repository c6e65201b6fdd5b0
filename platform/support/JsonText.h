#pragma once

#include <QByteArray>
#include <json/value.h>

// The compact JSON text the centre's servers read: every request body and
// envelope goes through here, and the envelope's "Len" and "check" are
// computed from this exact text, so its form is part of the wire format:
// - object members in ascending byte order of their keys, no spaces;
// - integers in decimal;
// - doubles as "%#.16g", then trailing zeros after the decimal point cut
//   down to one (3 -> "3.0", 1234.5 -> "1234.50", 0.25 -> "0.250"); the
//   exponent form keeps all its digits;
// - strings with JSON escapes; bytes of 0x80 and above pass unchanged
//   (string values hold GBK bytes);
// - one line feed at the end.
// Numbers are formatted without the process locale.
namespace JsonText {
QByteArray write(const Json::Value& value);
// One double in the form above (no line feed); exposed for the tests.
QByteArray formatDouble(double value);
}
