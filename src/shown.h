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
// quote can be read back byte for byte. The matrix echo and the echo of the
// texts searched are the dialogue's transcript and stay raw.
#ifndef KMP_DFA_SHOWN_H
#define KMP_DFA_SHOWN_H

#include <cstddef>
#include <string>
#include <string_view>

// isPrintable: whether byte c is printable ASCII (blank to tilde).
inline bool isPrintable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// hexByte: c as 0xHH, two upper-case hex digits.
std::string hexByte(unsigned char c);

// letterShown: letter c as a sentence names it: c itself, 'c' for a digit,
// a sign or a blank, 0xHH for a byte that is not printable ASCII.
std::string letterShown(unsigned char c);

// escapeInto appends the bytes of s to to, each printable ASCII byte but "
// and \ as itself, those two as \" and \\, any other byte as \xHH.
void escapeInto(std::string& to, std::string_view s);

// quoted: s in double quotes, escaped as escapeInto does; when s is longer
// than most bytes, only its first most are quoted and ... follows the
// closing quote, so that a cut is never taken for part of s.
std::string quoted(std::string_view s, std::size_t most = std::string_view::npos);

#endif
