// matcher: a pattern's DFA table and the search over it, with no I/O.
//
// A search is the bare DFA walk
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
// speed instead (first_occurrence.h).
#ifndef KMP_DFA_MATCHER_H
#define KMP_DFA_MATCHER_H

#include "compact_table.h"
#include "first_occurrence.h"
#include "pages.h"
#include "table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Found: what a search reports: the offset of the first occurrence (i - m,
// negative when a wrong table accepts early), or n when the walk stops
// without reaching state m; and the table steps it took.
struct Found {
    std::int64_t offset;
    std::int64_t steps;
};

class Matcher {
public:
    static constexpr int R = 256;  // one row per byte value

    // Matcher holds pat (at most maxPattern characters) and a table for it
    // of all zeros. Throws std::bad_alloc when the table cannot be had.
    explicit Matcher(std::string pat);
    Matcher(const Matcher&) = delete;  // dfa points into store
    Matcher& operator=(const Matcher&) = delete;

    // Matcher from cells: its table is cells, letters x m values row by row
    // in the layout of a TableView (any missing are 0, any more ignored).
    Matcher(std::string pat, const std::vector<std::int32_t>& cells);

    std::string_view pattern() const { return pat; }
    std::string_view letters() const { return uniqs; }
    // row k of the table, the m states of letters()[k], to be filled in
    // before the first search.
    std::int32_t* row(std::size_t k) { return store.data() + k * static_cast<std::size_t>(m); }
    // rowOf: the row of byte c; every byte absent from the pattern shares
    // one row of zeros, which isShared tells.
    const std::int32_t* rowOf(unsigned char c) const {
        hold();
        return dfa[c];
    }
    bool isShared(const std::int32_t* r) const {
        return r == store.data() + uniqs.size() * static_cast<std::size_t>(m);
    }

    // The table, as the automaton and the verdict read it.
    TableView table() const {
        hold();
        return {pat, uniqs, store.data()};
    }

    // enteredAutomaton: the table's entry found it to be the pattern's KMP
    // automaton, so that no search checks it again. With compactRows null its
    // cells are in the rows. Otherwise compactRows holds them, a byte an entry,
    // and the rows are left unwritten: a search walks it (its step),
    // and the rows get their cells only when something reads them (table,
    // rowOf, a path asked for by name), so that a large table known to be
    // the automaton never costs its full width (bench/README.md#w2).
    void enteredAutomaton(std::unique_ptr<CompactTable> compactRows);
    // isAutomaton: whether the table is known to be the automaton, by its
    // entry or by a search's check.
    bool isAutomaton() const { return textbook == Known::yes; }

    // The paths a search can take. All give the same result and count: walk
    // is the reference walk; shuffle walks 64 characters at a time (m <= 15,
    // on a CPU with SSSE3), shuffleScalar the same blocks without vectors;
    // lanes walks eight stretches of 4096 characters side by side (any
    // table, texts of 32 KiB on); textbook scans for the first occurrence
    // (the table must be the pattern's KMP automaton); best picks the
    // fastest that applies. A path that does not apply falls back to the
    // walk; supports says whether it applies, without changing what search
    // will choose.
    enum class Path { best, walk, shuffle, shuffleScalar, lanes, textbook };

    // search walks the table over txt by path.
    Found search(std::string_view txt, Path path = Path::best);
    bool supports(Path path) const;

private:
    std::string pat;
    std::int32_t m;
    std::string uniqs;           // the distinct letters, one row each
    Zeroed<std::int32_t> store;  // the letters' rows, then the shared zero row
    // dfa[c] points at the row of byte c. Rows of bytes absent from the
    // pattern all share one zero row, so memory grows with the distinct
    // letters, not with R; a lookup is still dfa[c][j].
    const std::int32_t* dfa[R];

    // One step of a table of up to 15 states on one byte, as a byte shuffle:
    // to[s] is the state after s, with every stopping state in lane m.
    struct alignas(16) Map {
        std::uint8_t to[16];
    };
    // The shuffle walk's maps, one per byte value, made on first use.
    std::vector<Map> maps;
    // shuffleMaps returns the maps, made on the first call. Out of walk, so
    // that walk is small enough to be inlined into search (bench/README.md#w3).
    const std::uint8_t* shuffleMaps();
    // Whether the table is the pattern's KMP automaton, once checked. The
    // check reads the whole table, so it waits until the texts searched add
    // up to enough characters to repay it.
    enum class Known : std::uint8_t { unknown, no, yes };
    Known textbook = Known::unknown;
    Probe probe{0, 0};          // where in pat the scan's bytes are, once textbook
    std::int64_t searched = 0;  // characters of the texts searched while unknown

    // The table a byte an entry, when the rows do not hold it
    // (enteredAutomaton); hold writes its cells into the rows.
    std::unique_ptr<CompactTable> compact;
    mutable bool held = true;
    void hold() const {
        if (!held) holdCompact();
    }
    void holdCompact() const;

    bool fitsShuffle() const { return m >= 1 && m <= 15; }
    bool isTextbook();
    Path choose(std::int64_t n);
    // The fastest walk for this table: shuffle where it applies, else lanes.
    Path fastWalk() const;
    // walk walks txt from character i in state j by path: shuffle, lanes or,
    // for any other, the plain walk.
    std::int64_t walk(std::string_view txt, std::int64_t i, std::uint32_t& j, Path path);
};

#endif
