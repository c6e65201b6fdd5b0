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
// - hexadecimal whole numbers, as in 0x1F (at most 16 digits).
// Refused: comments, identifiers as values other than true, false and null
// (undefined, NaN, Infinity, calls), anything with a "/" or a "(" outside a
// string. Strict JSON comes out byte for byte unchanged.
namespace ScriptLiteral {
// False when the text holds something neither JSON nor literal data.
bool toJson(const char* begin, const char* end, std::string* json);
}
