// comparison: a table held against the KMP automaton of its pattern, the
// facts the Report (report.h) is made from: the result, a shortest text the
// two search differently and where their walks of it part, and the typing
// slip that explains every difference, or how the values of a table not
// read whole fit the automaton.
#ifndef KMP_DFA_COMPARISON_H
#define KMP_DFA_COMPARISON_H

#include "table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Slip: one slip in typing the values that explains every differing entry
// at once. Values are counted in the order they are typed, row by row (the
// index of an entry in a TableView).
struct Slip {
    // none: no slip below explains them, or fewer than two entries differ.
    // rowsPermuted: row k of the table is row rows[k] of the automaton, rows
    // a permutation other than the identity. stateByState: the table holds
    // the automaton's values read state by state, each state's letters in
    // turn. oneTooMany: value at is the first that differs, and every later
    // one is the automaton's value before it. oneMissing: value at is the
    // first that differs, and it and every later one but the last is the
    // automaton's value after it.
    enum class Kind { none, rowsPermuted, stateByState, oneTooMany, oneMissing } kind = Kind::none;
    std::vector<std::size_t> rows;  // when rowsPermuted
    std::size_t at = 0;             // when oneTooMany or oneMissing
};

// Fit: how the k values typed for a table that did not come out whole (too
// few, or too many, or cut short by a refusal) fit the automaton A of
// L = letters x m entries, values counted from 0 in the order they are
// typed. right: every value read that has an entry is A's (at is how many
// were compared, min(k, L)). missing: value at is the first that differs,
// and it and every later one is A's value after it, as if A's value at had
// been left out. tooMany: value at is the first that differs, and every
// later one is A's value before it, as if value at had been typed in
// excess. none: neither.
struct Fit {
    enum class Kind { none, right, missing, tooMany } kind = Kind::none;
    std::size_t at = 0;
};

// fitOf: the fit of values[0..k) to A (Fit). A count short of L is tried
// for a value missing, one beyond L for one too many, one of exactly L for
// neither (a whole table's slip is compare's).
Fit fitOf(const std::int32_t* values, std::size_t k, const std::vector<std::int32_t>& A);

// Parting: the first step of a walk of a text at which the matrix and the
// automaton go to different states: both were in state j when they read
// letter number k, the i-th letter of the text (from 1), and the matrix went
// to v, the automaton to t. i is 0 when the walks never part.
struct Parting {
    std::size_t i = 0, k = 0;
    std::int32_t j = 0, v = 0, t = 0;
};

// TableResult: what a table checked turned out to be, the one result that
// every front end names (resultName, report.h). automaton: the table is the
// KMP automaton of its pattern. differs: a text is searched differently by
// the two. renumbered: no text tells them apart (the states are only
// renumbered). gaveUp: the search for a text stopped at its bounds.
// trouble: the table was not read whole, and was not compared.
enum class TableResult { automaton, differs, renumbered, gaveUp, trouble };

// partingOf: where the walks of text (letter numbers) over the automaton A
// and the matrix M, tables of m states in a TableView's layout, part: the
// reference walk, in the one state both are in until then, stopped at the
// first letter on which they go apart (Parting; i 0 when they never do).
Parting partingOf(const std::int32_t* A, const std::int32_t* M, std::size_t m, const std::vector<std::size_t>& text);

// Comparison: a table held against the KMP automaton of its pattern.
struct Comparison {
    // automaton: nothing else is filled in. differs: text is the first, in
    // letter order, of the shortest texts that the two search differently.
    // Never trouble.
    using Result = TableResult;
    Result result = Result::automaton;
    std::vector<std::int32_t> A;        // the automaton, in the table's layout
    std::uint64_t differing = 0;        // entries of the table that differ from A
    std::vector<std::size_t> text;      // letter numbers, when differs
    std::vector<std::int32_t> restart;  // X(j) of every column j (kmpAutomaton)
    Slip slip;                          // the typing slip the differences show, if one does
    Parting part;                       // where the walks of text part, when differs
};

// compare: holds table against the automaton of its pattern. The search for
// a text always finishes when letters x m x m <= 2^22; beyond that it stops
// at 2^21 pairs of states or 2^24 steps (2^20 and 2^22 past 8192 states,
// where pairs are hashed). Texts are drawn from the pattern's letters only:
// any other letter sends both walks back to state 0 and so never tells them
// apart sooner. Throws std::bad_alloc when the memory for the comparison
// cannot be had. A correct table costs nothing beyond itself; a wrong one
// costs A and the m restart states, and the slip costs a pass over the
// entries for each kind tried and no table beyond A.
Comparison compare(const TableView& table);

// Outcome: what a search of a text reports: found (at offset) or not, after
// compares steps, and the state the walk ended in.
struct Outcome {
    bool found = false;
    std::int64_t offset = 0, compares = 0;
    std::int32_t state = 0;
};

// searchLetters: the reference walk of text (letter numbers) over cells, a
// table in the layout of a TableView of m states.
Outcome searchLetters(const std::int32_t* cells, std::size_t m, const std::vector<std::size_t>& text);

// lettersOf: the text of letter numbers as its bytes, letters[k] for each
// k, raw.
std::string lettersOf(std::string_view letters, const std::vector<std::size_t>& numbers);

#endif
