// KMP: a Knuth-Morris-Pratt search automaton entered by hand.
//
// The user types the transition table of the DFA for a pattern: for every
// distinct letter c of the pattern and every state j in 0..m-1, the state
// dfa[c][j] reached from j on c. A search is then the bare DFA walk
//
//     for each text character c:  j = dfa[c][j]
//
// which stops on reaching the accepting state m (a match ending at i), or any
// other state outside 0..m-1, or at the end of the text. The walk never looks
// back in the text, so it takes at most n steps, one table lookup each.
//
// Three faster paths give the walk's outcome exactly. A small table (m <= 15)
// fits a 16-byte register: one byte shuffle per character moves every state
// at once, so a block of text composes into one map from the state before it
// to the state after it, and the walk no longer waits on one load per
// character. A larger table is walked over eight stretches of the text side
// by side, whose loads do not wait on each other (lanes.h). A table that is
// the pattern's own KMP automaton stops at the end of the first occurrence
// of the pattern, so that occurrence is found by scanning the text at memory
// speed instead.
#ifndef KMP_DFA_KMP_H
#define KMP_DFA_KMP_H

#include "console.h"
#include "first_occurrence.h"
#include "pages.h"
#include "table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KMP {
public:
    static constexpr int R = 256;  // one row per byte value

    // KMP runs the table-entry dialogue: shows the distinct letters of pat,
    // reads one value per distinct letter and state from in, prints the
    // matrix to out. Throws PatternTooLong or std::bad_alloc before writing
    // anything when the table cannot be had, and Output::Gone when out
    // cannot be written.
    KMP(std::string pat, Input& in, Output& out);
    KMP(const KMP&) = delete;  // dfa points into store
    KMP& operator=(const KMP&) = delete;
    struct PatternTooLong {};

    // getDistinct returns the distinct bytes of str, each once, in
    // ascending unsigned order.
    static std::string getDistinct(std::string_view str);

    // printDFA prints the matrix title, the state header and rule for cols
    // states, and every row among the first rows with a nonzero entry.
    void printDFA(std::int32_t rows, std::int32_t cols, Output& out) const;

    // search walks the DFA over txt and prints the compares line. Returns
    // the offset of the first occurrence (i - m, negative when a wrong table
    // accepts early), or n when the walk stops without reaching state m.
    std::int64_t search(std::string_view txt, Output& out) { return search(txt, out, Path::best); }

    // getCompares returns the number of table steps of the last search.
    std::int64_t getCompares() const { return compareCount; }

    // pattern returns the matcher's own copy of the pattern, so that the
    // dialogue need not hold a second one.
    std::string_view pattern() const { return pat; }

    // How table entry ended: every value taken, or the first one that was
    // not, for which letter and state, and why; for a refusal, the token
    // refused (see Input::refusedToken).
    struct Entry {
        Read stop = Read::taken;
        std::int64_t read = 0;      // values stored before the stop
        std::int64_t expected = 0;  // distinct letters times m
        char letter = 0;            // the letter and state of value read + 1
        std::int32_t state = 0;
        // The token refused, held in place so that a refusal never needs
        // memory.
        char token[Input::shown + 1] = {};
        std::size_t tokenSize = 0;
        std::string_view refused() const { return {token, tokenSize}; }
    };
    const Entry& entry() const { return entered; }

    // The entered table, as the automaton and the verdict read it.
    TableView table() const { return {pat, uniqs, store.data()}; }

    // For the tests and benchmarks that hold the search paths against each
    // other. All give the same result and count: walk is the reference walk;
    // shuffle walks 64 characters at a time (m <= 15, on a CPU with SSSE3);
    // lanes walks eight stretches of 4096 characters side by side (any
    // table, texts of 32 KiB on); textbook scans for the first occurrence
    // (the table must be the pattern's KMP automaton); best picks the
    // fastest that applies. A path that does not apply falls back to the
    // walk; supports says whether it applies, without changing what search
    // will choose.
    enum class Path { best, walk, shuffle, lanes, textbook };
    std::int64_t search(std::string_view txt, Output& out, Path path);
    bool supports(Path path) const;

private:
    void enter(Input& in, Output& out);

    std::string pat;
    // dfa[c] points at the row of byte c. Rows of bytes absent from the
    // pattern all share one zero row, so memory grows with the distinct
    // letters, not with R; a lookup is still dfa[c][j].
    const std::int32_t* dfa[R];
    std::int64_t compareCount = 0;

    std::int32_t m;
    std::string uniqs;           // the distinct letters, one row each
    Zeroed<std::int32_t> store;  // the letters' rows, then the shared zero row
    Entry entered;

    // One step of a table of up to 15 states on one byte, as a byte shuffle:
    // to[s] is the state after s, with every stopping state in lane m.
    struct alignas(16) Map {
        std::uint8_t to[16];
    };
    // The shuffle walk's maps, one per byte value, made on first use.
    std::vector<Map> maps;
    // shuffleMaps returns the maps, made on the first call. Out of walk, so
    // that walk is small enough to be inlined into search: W3's 200,000
    // short texts took 2 ms less of user time, about a tenth.
    const std::uint8_t* shuffleMaps();
    // Whether the table is the pattern's KMP automaton, once checked. The
    // check reads the whole table, so it waits until the texts searched add
    // up to enough characters to repay it.
    enum class Known : std::uint8_t { unknown, no, yes };
    Known textbook = Known::unknown;
    Probe probe{0, 0};          // where in pat the scan's bytes are, once textbook
    std::int64_t searched = 0;  // characters of the texts searched while unknown

    bool canShuffle() const;
    bool isTextbook();
    Path choose(std::int64_t n);
    // The fastest walk for this table: shuffle where it applies, else lanes.
    Path fastWalk() const { return canShuffle() ? Path::shuffle : Path::lanes; }
    // walk walks txt from character i in state j by path: shuffle, lanes or,
    // for any other, the plain walk.
    std::int64_t walk(std::string_view txt, std::int64_t i, std::uint32_t& j, Path path);
};

#endif
