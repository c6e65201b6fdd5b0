#pragma once

#include <string>

// The data a script object literal may carry beyond JSON, rewritten as
// strict JSON text for the one reply reader (JsonReply). Nothing is ever
// evaluated: the rewrite only changes the spelling of tokens, and the JSON
// parser then checks the structure.
//
// Accepted beyond JSON:
// - bare identifier keys (ASCII letters, digits, "_" and "$", not starting
//   with a digit), as in {acid:7};
// - strings in single quotes, as in 'text';
// - in strings of either quote, the escapes \' \v \0 \xHH and an escaped
//   character that has no escape meaning (\q reads as q);
// - one trailing comma in an object or an array, as in [1,2,];
// - hexadecimal whole numbers, as in 0x1F or -0x1F (at most 16 digits),
//   written out in decimal;
// - a UTF-8 byte order mark at the very start, passed on to the parser.
// Refused: comments, identifiers as values other than true, false and null
// (undefined, NaN, Infinity, calls), any other character outside a string
// that JSON does not have there ("/", "(", "+", "." and the like), numbers
// in any form but JSON's and the hexadecimal one above (074, +1, 1., -.5,
// a lone -, 0xA.5), raw control characters (line feed, tab, NUL) inside
// strings, octal escapes, and a backslash before a line break, U+2028 or
// U+2029 (a line continuation).
// An escaped surrogate reads as U+FFFD unless it is a high surrogate
// followed at once by an escaped low one (\uD83D\uDE00 stays one
// character): so '\uD800\x41' reads as U+FFFD then "A", and no lone
// surrogate reaches the parser. Strict JSON comes out byte for byte
// unchanged, but for such a lone surrogate escape, which becomes \uFFFD.
namespace ScriptLiteral {
// False when the text holds something neither JSON nor literal data.
bool toJson(const char* begin, const char* end, std::string* json);
}
