// console: the dialogue's words and table values read, and long runs of one
// byte written, exactly as the standard stream operators would, only faster.
//
// The contract of every function here is "what >> (or <<) does": the same
// characters consumed, the same value stored, the same stream state left
// behind, so the transcript cannot tell them from the operators. They exist
// because the operators are slow where this program is big: a text of
// hundreds of megabytes, a table of millions of values, a FOUND line with as
// many blanks as the text has characters.
//
// What the design relies on:
// - Capacity that is reserved but never written costs address space, not
//   memory: the kernel backs a page only once it is touched. So a long word
//   may grow its string generously, and is then copied rarely.
// - The program only ever uses the classic locale, so "whitespace" and
//   "digit" are the C locale's.
#ifndef KMP_DFA_CONSOLE_H
#define KMP_DFA_CONSOLE_H

#include <cstdint>
#include <iosfwd>
#include <string>

// readWord flushes out, then extracts one whitespace-delimited word into
// word as in >> word does (word keeps its old value when nothing is
// extracted), reading a long word in pieces so that it is not copied at
// every doubling. Returns whether a word was extracted. Throws
// std::bad_alloc when the word cannot be held.
bool readWord(std::istream& in, std::ostream& out, std::string& word);

// readValue extracts one value exactly as in >> v does: blanks skipped, an
// optional sign, every digit that follows; 0 and a failed stream when there
// are none, the nearer 32-bit limit and a failed stream when the number is
// beyond it, v untouched when input ends first. The result says which of
// these happened, which >> alone cannot tell.
enum class Read { value, ended, refused };
Read readValue(std::istream& in, std::int32_t& v);

// writeRun writes c count times (nothing when count <= 0), in blocks: large
// writes bypass the stream's buffer, so a run of a hundred million blanks
// costs a few thousand calls.
void writeRun(std::ostream& out, char c, std::int64_t count);

#endif
