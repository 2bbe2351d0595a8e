// json: strings of the program's bytes written as JSON (RFC 8259), every
// line of it ASCII, so that none of those bytes reaches a terminal as it
// stands.
//
// Two ways to read bytes as characters. A letter, and a text of letters, is
// each byte as the code point of its value, U+0000 to U+00FF, as the browser
// page reads letters. A file's name is UTF-8 where it is valid, and every
// byte that is not part of a valid UTF-8 sequence is the lone surrogate
// U+DC80 to U+DCFF of its value (U+DC00 plus the byte), the escape of
// Python's "surrogateescape" (PEP 383): no valid UTF-8 holds a surrogate,
// so the name's bytes come back unchanged, as os.fsencode gives them from
// the string that Python's json module reads.
//
// Every character outside printable ASCII, and " and \, is written as an
// escape: \" and \\, and \uXXXX (lower-case hex) for the rest, a character
// beyond U+FFFF as its two surrogates.
#ifndef KMP_DFA_JSON_H
#define KMP_DFA_JSON_H

#include "utf8.h"

#include <string>
#include <string_view>

// jsonLetters appends to to the JSON string (quotes included) of s, each
// byte as the code point of its value.
void jsonLetters(std::string& to, std::string_view s);

// jsonNumber appends x, a finite number, as the shortest JSON number that
// reads back as x: 1, 0.5, 0.9583333333333334.
void jsonNumber(std::string& to, double x);

// jsonName appends to to the JSON string (quotes included) of the file name
// s: its UTF-8, each byte outside a valid sequence as U+DC00 plus the byte.
void jsonName(std::string& to, std::string_view s);

#endif
