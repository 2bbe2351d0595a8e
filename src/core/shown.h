// shown: how the program shows bytes of its input in the lines it writes, so
// that none is taken for another and none is let loose on a terminal.
//
// Two forms. A letter named in a sentence (b at state 3) is the byte itself
// when it is printable ASCII and cannot be read as part of a number: a
// digit, a sign or a blank is put in single quotes ('1' at state 0), and
// any byte that is not printable ASCII is written 0xHH, as the Graphviz
// labels write it. A run of bytes quoted from the input (a refused token, a
// file's name) goes in double quotes with every byte that is not printable
// ASCII written \xHH, and the quote and the backslash as \" and \\, so the
// quote can be read back byte for byte. A file's name is escaped so too, but
// for its characters beyond ASCII that are valid UTF-8 and safe on a
// terminal, which stand as they are (escapeName). The matrix echo and the
// echo of the texts searched are the dialogue's transcript and stay raw.
#ifndef KMP_DFA_SHOWN_H
#define KMP_DFA_SHOWN_H

#include <cstddef>
#include <string>
#include <string_view>

#include "utf8.h"

// isPrintable: whether byte c is printable ASCII (blank to tilde).
inline bool isPrintable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// The upper-case hex digits, by value.
inline constexpr char hexDigits[] = "0123456789ABCDEF";

// hexByte: c as 0xHH, two upper-case hex digits.
std::string hexByte(unsigned char c);

// letterShown: letter c as a sentence names it: c itself, 'c' for a digit,
// a sign or a blank, 0xHH for a byte that is not printable ASCII.
std::string letterShown(unsigned char c);

// escapeBytes hands s, escaped, to put a piece at a time: each printable
// ASCII byte but " and \ as itself, those two as \" and \\, any other byte
// as \xHH. It allocates nothing, so that a line can be said where memory is
// gone.
template <class Put>
void escapeBytes(std::string_view s, Put put) {
    std::size_t plain = 0;  // the start of the run of bytes that stand as they are
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (isPrintable(c) && c != '"' && c != '\\') continue;
        put(s.substr(plain, i - plain));
        const char hex[] = {'\\', 'x', hexDigits[c >> 4], hexDigits[c & 15]};
        const char mark[] = {'\\', static_cast<char>(c)};
        put(isPrintable(c) ? std::string_view(mark, 2) : std::string_view(hex, 4));
        plain = i + 1;
    }
    put(s.substr(plain));
}

// isSafeCharacter: whether code point c may stand as itself in a name on a
// terminal, in a gradebook and on the page: no C0 or C1 control, no DEL,
// and no bidirectional control (the marks U+200E and U+200F, the embeddings
// and overrides U+202A to U+202E, the isolates U+2066 to U+2069), which
// would turn the text after it or hide what a name holds. The one test of
// it: the lines (escapeName), the CSV (csv.h), the feedback files and the
// page (web/bindings.cpp's nameShown) all ask it.
inline bool isSafeCharacter(char32_t c) {
    return c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && c != 0x200e && c != 0x200f &&
           !(c >= 0x202a && c <= 0x202e) && !(c >= 0x2066 && c <= 0x2069);
}

// escapeName hands a file's name s to put as the lines show it: every
// valid UTF-8 sequence (utf8.h) of a safe character beyond ASCII as it is,
// so that "Zoë" reads as Zoë, and every other byte as escapeBytes has it.
// It allocates nothing.
template <class Put>
void escapeName(std::string_view s, Put put) {
    std::size_t from = 0;  // the start of the bytes that escapeBytes shows
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        const std::size_t n = static_cast<unsigned char>(s[i]) < 0x80 ? 0 : validUtf8At(s.substr(i), c);
        if (n == 0 || !isSafeCharacter(c)) {
            ++i;
            continue;
        }
        escapeBytes(s.substr(from, i - from), put);
        put(s.substr(i, n));
        from = i += n;
    }
    escapeBytes(s.substr(from), put);
}

// nameInto appends a file's name s to to, as escapeName shows it.
inline void nameInto(std::string& to, std::string_view s) {
    escapeName(s, [&to](std::string_view piece) { to += piece; });
}

// escapeInto appends s to to, escaped as escapeBytes says.
inline void escapeInto(std::string& to, std::string_view s) {
    escapeBytes(s, [&to](std::string_view piece) { to += piece; });
}

// quoted: s in double quotes, escaped as escapeInto does; when s is longer
// than most bytes, only its first most are quoted and ... follows the
// closing quote, so that a cut is never taken for part of s.
std::string quoted(std::string_view s, std::size_t most = std::string_view::npos);

#endif
