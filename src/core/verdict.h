// The verdict that closes a session: is the entered table the KMP automaton
// of its pattern, and if not, where does it differ and which text shows it?
#ifndef KMP_DFA_VERDICT_H
#define KMP_DFA_VERDICT_H

#include "table.h"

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

// valueAt: value e of a table over letters of m states as the lines name
// it: "value e+1 (c at state j)", the letter as letterShown shows it.
std::string valueAt(std::string_view letters, std::size_t m, std::size_t e);

// lettersOf: the text of letter numbers as its bytes, letters[k] for each
// k, raw.
std::string lettersOf(std::string_view letters, const std::vector<std::size_t>& numbers);

// spelled: the letters of rows (row numbers), in that order, as a line
// spells them: side by side when each is shown as itself (letterShown),
// else each as letterShown shows it, separated by blanks, so that 0xC3 0xA9
// is not read as one.
std::string spelled(std::string_view letters, const std::vector<std::size_t>& rows);

// fitSaid: the sentence, without indent or line end, that says how k values
// read of a table over letters of m states fit the automaton, f being their
// fitOf: "It looks like a value is missing at value p (c at state j); the
// values after it are shifted by one." (the same sentence as the slip's),
// "It looks like one value too many was typed as value p (...); the values
// after it are shifted by one.", or, when every one is right and the table
// wants more, "The k values read are right so far; the next one is c at
// state j.". "" for none, for k of 0, and for k right values that leave no
// next one.
std::string fitSaid(std::string_view letters, std::size_t m, std::size_t k, const Fit& f);

// shortfall: appends to text the lines, each indented by two blanks and
// ending in a line end, that diagnose a table whose entry stopped after k
// of its L values (k < L): fitSaid's sentence on them, and, when refused
// holds the token refused as value k+1, that is the last value (k + 1 =
// L), the k fit with one missing or are all right, and the token does not
// start as a number does (a sign and a digit, or a digit), a line that
// says the token, a text typed one value too soon, was read as that value:
// `  "abababac" was read as value 18.`. Appends nothing when the values
// fit neither way. Throws std::bad_alloc, with text unchanged, when the
// automaton cannot be had.
void shortfall(const TableView& table, std::size_t k, const std::string_view* refused, std::string& text);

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

// verdict: appends the verdict's lines, each ending in a line end, to text,
// and returns status::automaton when the table is the automaton,
// status::differs otherwise. A differing table gets the slip that explains
// its differences, if one does, its differing entries (the first
// shownEntries) with what each should be and why (reasonSaid), then the
// ending of its comparison: a shortest text gets the step where the two
// walks of it part. Throws std::bad_alloc, with text unchanged, as compare
// does.
int verdict(const TableView& table, std::string& text);

// verdict on a report already made (report.h): the same lines, for
// r = reportOf(table, compare(table), n) with n >= shownEntries, or of a
// table that is the automaton.
struct Report;
struct ReportEntry;
inline constexpr std::size_t shownEntries = 10;
int verdict(const Report& r, std::string& text);

// reasonSaid: why differing entry d should be what it should, the words in
// the parentheses of its verdict line: for states below 40 the text read
// and the prefix it ends with, then the rule of its column by which the
// automaton is built.
std::string reasonSaid(const ReportEntry& d);

// entryLine: the verdict's line of differing entry d, without its indent:
// b at state 3: 0, should be 4 (the reason). The page says it of d's cell.
std::string entryLine(const ReportEntry& d);

// said: an outcome as the verdict's outcome lines say it:
// "found at X after N compares" or "no match after N compares".
std::string said(const Outcome& o);

// saidPlainly: said(o) for a walk over a table of m states, with what makes
// an odd outcome odd in parentheses after it: a match before m letters,
// " (it reached state m after only i letters)", and a walk stopped at a
// state outside 0..m, " (it stopped at state s, which is not a state)".
std::string saidPlainly(const Outcome& o, std::size_t m);

#endif
