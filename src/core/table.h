// table: an entered DFA table as the automaton and the verdict read it, and
// the one reference walk that every search is held to.
//
// A walk over a table of a pattern of m characters starts in state 0 and
// takes one step per text character, j = next state of j on that character,
// for as long as there is text and j is a live state, one of 0..m-1. It
// stops on the step that leaves them: state m accepts (a match ending at i,
// so at offset i - m), any other state (beyond m, or negative) is a broken
// table and no match. Every faster path of the program gives exactly the
// outcome of this walk.
#ifndef KMP_DFA_TABLE_H
#define KMP_DFA_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// TableView: a table laid out row-major, one row of m states per distinct
// letter of the pattern. cells[k * m + j] is the state reached from j on
// letters[k]; letters holds the distinct bytes of pat, each once, in
// ascending order as unsigned bytes. pat has fewer than 2^31 characters, so
// that its states fit the entries.
struct TableView {
    std::string_view pat;
    std::string_view letters;
    const std::int32_t* cells;

    std::size_t m() const { return pat.size(); }
    std::size_t entries() const { return letters.size() * pat.size(); }
};

// live: whether state j lets the walk go on, for a pattern of m characters.
// Held unsigned, a negative state is above every live one, so the one
// compare tests both bounds.
inline bool live(std::int32_t j, std::size_t m) { return static_cast<std::uint32_t>(j) < m; }

// walkFrom: the reference walk from state j with i of n characters consumed,
// next(i, j) giving the state after j on character i. Returns the characters
// consumed when the walk stops, with j the state it stopped in. j is kept
// unsigned so that it indexes a row zero-extended, with no sign extension on
// the path from one load to the next.
template <class Next>
std::int64_t walkFrom(std::int64_t i, std::int64_t n, std::uint32_t& j, std::uint32_t m, Next next) {
    // Invariant: s < m before every step, so next reads inside the row. The
    // state is walked in a local: j, as far as the compiler knows, may be an
    // entry of the table, so it was stored at every step.
    std::uint32_t s = j;
    while (i < n && s < m) {
        s = static_cast<std::uint32_t>(next(i, s));
        ++i;
    }
    j = s;
    return i;
}

// offsetAfter: what a search reports for a walk of a text of n characters
// that stopped in state j after i of them: the offset of the match, i - m
// (negative when a wrong table accepts early), or n for none.
inline std::int64_t offsetAfter(std::int64_t i, std::uint32_t j, std::uint32_t m, std::int64_t n) {
    return j == m ? i - static_cast<std::int64_t>(m) : n;
}

#endif
