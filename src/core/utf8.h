// utf8: where bytes are valid UTF-8 (RFC 3629), for the lines that name a
// file or a field by its characters: a JSON string, a CSV field; and the
// one encoder of a code point as UTF-8.
#ifndef KMP_DFA_UTF8_H
#define KMP_DFA_UTF8_H

#include <cstddef>
#include <string>
#include <string_view>

// validUtf8At: the length of the valid UTF-8 sequence (RFC 3629: shortest
// form, no surrogates, at most U+10FFFF) that starts s, or 0 when none does;
// its code point in c.
std::size_t validUtf8At(std::string_view s, char32_t& c);

// utf8Into writes the UTF-8 bytes of code point c (at most U+10FFFF) at out
// and gives the byte after them: one byte below U+0080, then two, three,
// and four from U+10000; out has room for 4. A surrogate is written as the
// three bytes of its value, which no valid sequence holds. The one encoder.
char* utf8Into(char* out, char32_t c);

// appendUtf8 appends the bytes utf8Into writes of c to to.
void appendUtf8(std::string& to, char32_t c);

#endif
