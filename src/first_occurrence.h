// first_occurrence: the first occurrence of a word in a text, found at
// memory speed where the text allows it, and given up on in time where not.
//
// The text is scanned with memchr for one byte of the pattern, the one the
// pattern holds fewest times, and the whole pattern is compared only where
// that byte turns up. memchr moves at memory speed, far ahead of anything that
// looks at every character. But the byte may turn up everywhere, and each
// compare may cost m (the pattern a^m in the text (a^(m-1)c)^k), so the work
// is bounded: every candidate is charged its m bytes and a fixed overhead, and
// once the charges outrun twice the text scanned, the scan stops and says how
// far it has ruled occurrences out. What is left is for a linear search.
#ifndef KMP_DFA_FIRST_OCCURRENCE_H
#define KMP_DFA_FIRST_OCCURRENCE_H

#include <cstddef>
#include <string_view>

struct Scan {
    bool settled;         // at is the answer, rather than where the scan gave up
    std::size_t at;       // settled: the first occurrence, or npos for none;
                          // otherwise: no occurrence starts before at
    std::size_t charged;  // the work done, in bytes compared plus overheads
};

// rarestByte returns the first position in pat of a byte that pat holds
// fewest times (0 for an empty pat). It reads all of pat, so a caller that
// scans many texts for one pattern keeps the answer.
std::size_t rarestByte(std::string_view pat);

// firstOccurrence looks for the first occurrence of pat in txt, scanning for
// the byte pat[k], charging no more than twice the characters it passes over
// (up to at, or n) plus scanSlack; an empty pat occurs at 0.
Scan firstOccurrence(std::string_view txt, std::string_view pat, std::size_t k);

// For the tests that hold the scan to its bound: the charges allowed before
// any text is passed, so that a few early candidates never stop a scan.
constexpr std::size_t scanSlack = 4096;

#endif
