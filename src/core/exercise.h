// exercise: a pattern for each student, drawn from a hash of the course's
// seed and the student's id, so that neighbours get different tables and
// the same seed and id give the same pattern on any machine.
//
// The hash is fixed and written out here, not the standard library's (whose
// std::hash and distributions differ between implementations): FNV-1a,
// 64 bits, over the seed's bytes, one 0x0A byte and the id's bytes, then a
// SplitMix64 stream started at that hash, each draw mapped into [0, n) by
// the high half of a 64 x 64-bit product. The pattern has length N over the
// first K lower-case letters, every one of them in it, and a border (a
// proper prefix that is also a suffix) of at least two letters, so that its
// table has restarts worth working out. A pattern of length N with a border
// of length b repeats its first p = N - b letters; so the draw picks p from
// K to N - 2 (N - 2 - d, each step of d taken with chance 1/K, as there are
// about K times fewer words of each shorter period), a word of p letters
// that holds each of the K letters (their places first, then the other
// letters), and repeats it to length N. Every pattern with such a border is
// drawn this way, though not all equally often. The core does no I/O: the command line and the page share it.
#ifndef KMP_DFA_EXERCISE_H
#define KMP_DFA_EXERCISE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The bounds of a draw: K letters from 1 to 26, and a length N from K + 2
// (the shortest with every letter and a border of two) to maxExerciseLength.
inline constexpr unsigned maxExerciseLetters = 26;
inline constexpr std::size_t maxExerciseLength = 1000;
inline constexpr unsigned defaultExerciseLetters = 3;
inline constexpr std::size_t defaultExerciseLength = 8;

// fnv1a64: the 64-bit FNV-1a hash of s, continued from h (the offset basis
// 0xcbf29ce484222325 by default).
std::uint64_t fnv1a64(std::string_view s, std::uint64_t h = 0xcbf29ce484222325u);

// SplitMix64: the generator of Steele, Lea and Flood, as Java's
// SplittableRandom and many test suites have it; next advances the state by
// the golden gamma and returns the mixed state.
struct SplitMix64 {
    std::uint64_t state;
    std::uint64_t next();
    // below: a draw in [0, n), n > 0, from the high half of next() x n.
    std::uint64_t below(std::uint64_t n);
};

// exerciseHash: the hash a student's pattern is drawn from: FNV-1a over
// seed, a line end and id.
std::uint64_t exerciseHash(std::string_view seed, std::string_view id);

// exerciseTrouble: why K letters and length N cannot be drawn, as the line
// of a usage error, or empty when they can.
std::string exerciseTrouble(unsigned letters, std::size_t length);

// drawPattern: the pattern of the student id under seed, of length letters
// over the first letters lower-case letters, as the top of this file says.
// letters and length must pass exerciseTrouble. A later attempt (1, 2, ...)
// is another draw for the same id: the stream starts at the hash continued
// over a line end and the attempt's decimal digits.
std::string drawPattern(std::string_view seed, std::string_view id, unsigned letters = defaultExerciseLetters,
                        std::size_t length = defaultExerciseLength, std::uint64_t attempt = 0);

// exercisePatterns: how many distinct patterns the draw of letters and
// length can give (every word of that length over the first letters
// letters, each of them in it, with a border of at least two), counted up
// to most: the count, or most when there are at least as many.
std::uint64_t exercisePatterns(unsigned letters, std::size_t length, std::uint64_t most);

// ExerciseDraw: the patterns of one roster's ids, drawn in their order, each
// id its own while there are patterns to go round: an id whose draw an
// earlier id has takes its next attempt that none has (up to 64), then the
// first pattern in a fixed order of them all that none has. So an id's
// pattern depends only on the ids before it: ids added at the end leave
// the earlier ones' patterns as they were.
class ExerciseDraw {
public:
    ExerciseDraw(std::string_view drawSeed, unsigned drawLetters, std::size_t drawLength);
    // next: id's pattern; shared says that every pattern the draw can give
    // was taken, and id has its first draw, as an earlier id has. An id
    // given again gets the pattern it got before.
    std::string next(std::string_view id, bool& shared);

private:
    std::string seed;
    unsigned letters;
    std::size_t length;
    std::set<std::string> given;
    std::map<std::string, std::string, std::less<>> byId;
    bool exhausted = false;  // every pattern the draw gives is given
    // pick: a pattern for an id not seen before, as next says.
    std::string pick(std::string_view id, bool& shared);
};

// Mend: a table to mend, made by the construction (automaton.h) with one
// mistake carried forward, as a student who slips once while building it
// by hand makes it: one entry, one that a later column's restart state is
// read from, holds a wrong value, so that restart state is carried wrong
// and every later column copied from it follows from the mistake. The
// wrong value is one the construction could have written there (0 to its
// state + 1), so that the student's own construction runs on and rootsOf
// (roots.h) finds the one root mistake.
struct Mend {
    bool made = false;                // whether the pattern has such an entry
    std::vector<std::int32_t> cells;  // the table, letters x m as a TableView lays it out
    std::size_t root = 0;             // the entry with the mistake, numbered as in the TableView
    std::size_t column = 0;           // the first column whose restart state the mistake carries wrong
};

// mendTable: the table to mend of pat over uniqs (its distinct letters,
// ascending), its mistake drawn by draw (a SplitMix64 state: the same draw
// gives the same table): among the entries the automaton's restart states
// are read from and the values a mistake could take there, the first from
// the drawn one on that carries a restart state wrong and changes at least
// one entry beside itself; made is false when there is none (a pattern
// shorter than 3, or of one letter). Quadratic in the entries at worst:
// for the page's and the exercises' small patterns. Throws std::bad_alloc
// when the tables cannot be had.
Mend mendTable(std::string_view pat, std::string_view uniqs, std::uint64_t draw);

#endif
