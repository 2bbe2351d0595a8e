// bytes: the two byte rules that input and output share: what whitespace is,
// and a short copy.
#ifndef KMP_DFA_BYTES_H
#define KMP_DFA_BYTES_H

#include <cstddef>
#include <cstring>

// isSpace: whether c is whitespace in the C locale (blank, and \t \n \v \f
// \r, which are adjacent): what ends a word of the input.
inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// copyBytes copies n bytes from `from` to `to`, as memcpy does. The report's
// words and the pattern are mostly short: up to 16 bytes are two
// overlapping moves of 8, 4 or 1 bytes, inline, where memcpy was a call
// (bench/README.md#w3); longer copies are memcpy's.
inline void copyBytes(char* to, const char* from, std::size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

#endif
