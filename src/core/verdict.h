// verdict: the words that close a session: is the entered table the KMP
// automaton of its pattern, and if not, where does it differ and which text
// shows it? The facts are the Report's (report.h), of the comparison
// (comparison.h); here they are only put in words.
#ifndef KMP_DFA_VERDICT_H
#define KMP_DFA_VERDICT_H

#include "comparison.h"
#include "report.h"
#include "table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// EntryNaming: how a line names an entry: full, "a at state 3", as the
// dialogue's verdict, the feedback, the summary and the page say it, or
// brief, "a at 3", as --check's line and a gradebook's root mistakes do.
enum class EntryNaming { full, brief };

// entryNamed: the entry of letter at state as a line names it, the letter
// as letterShown shows it; or entry e of a table over letters of m states
// (its letter letters[e / m], its state e % m).
std::string entryNamed(unsigned char letter, std::size_t state, EntryNaming how = EntryNaming::full);
std::string entryNamed(std::string_view letters, std::size_t m, std::size_t e, EntryNaming how = EntryNaming::full);

// valueAt: value e of a table over letters of m states as the lines name
// it: "value e+1 (c at state j)", the letter as letterShown shows it.
std::string valueAt(std::string_view letters, std::size_t m, std::size_t e);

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
