// first_occurrence: the first occurrence of a word in a text, found at
// memory speed where the text allows it, and given up on in time where not.
//
// The plain scan looks with memchr for one byte of the pattern, the one the
// pattern holds fewest times, and compares the whole pattern only where that
// byte turns up. memchr moves at memory speed, far ahead of anything that
// looks at every character, but where the byte is common (every 26th
// character of random a-z) each hit costs a memchr restart. The filtered
// scan looks at two bytes of every window at once, 64 windows a step in
// vector registers (SSE2 on every x86-64, AVX2 where the CPU has it): the
// rarest byte and the rarest at another position of the pattern, so that on
// random a-z one window in 676 passes instead of one in 26.
//
// Either way a pass may turn up everywhere, and each compare may cost m (the
// pattern a^m in the text (a^(m-1)c)^k), so the work is bounded: every
// candidate is charged its m bytes and a fixed overhead, and once the charges
// outrun twice the text scanned, the scan stops and says how far it has ruled
// occurrences out. What is left is for a linear search.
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

// Probe: the two positions of pat whose bytes a window of the text must hold
// before it is compared; the same position twice for a pattern of one byte.
struct Probe {
    std::size_t k1, k2;
};

// rareProbe returns rarestByte(pat) and the first position other than it of
// a byte that pat holds fewest times among the rest ({0, 0} for a pat of at
// most one byte). Like rarestByte it reads all of pat.
Probe rareProbe(std::string_view pat);

// How the filtered scan looks at the windows: one at a time (the portable
// twin of the others, always there), or 16 or 32 of them per vector
// compare.
enum class Filter { portable, sse2, avx2 };

// hasFilter says whether this CPU runs filter f, bestFilter picks the
// fastest vector filter that it runs (false when it runs none, as in a
// portable build, where the scan for one byte is the faster).
bool hasFilter(Filter f);
bool bestFilter(Filter& f);

// firstOccurrence with a probe does what the scan for one byte does,
// within the same bound, with filter f; a filter that this CPU does not run
// falls back to the scan for pat[probe.k1].
Scan firstOccurrence(std::string_view txt, std::string_view pat, Probe probe, Filter f);

// For the tests that hold the scan to its bound: the charges allowed before
// any text is passed, so that a few early candidates never stop a scan.
constexpr std::size_t scanSlack = 4096;

#endif
