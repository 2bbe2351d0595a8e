// report: every fact a check of a table found, decided once, for the front
// ends to word: the console's verdict block (verdict.h), --check's line and
// JSON object (check.cpp), a class's lines, JSON and CSV (class_modes.cpp),
// its gradebooks (gradebook.cpp), feedback files (feedback.cpp), summary
// (summary.cpp) and autograders' results (results.cpp, worded by
// gradescope.cpp, prairielearn.cpp and coderunner.cpp), and the page's
// objects (web/bindings.cpp).
//
// A Report is made here, in the core, from a Comparison (reportOf, of
// compare in comparison.h) or from what was read of a table that did not
// come out whole (troubleReport). A printer reads its members and puts them
// in words; it never walks the table, the automaton or the comparison to
// find something out, so that the writings cannot disagree. A Report
// refers to the table it reports on (pat, letters and cells are views of
// it) and lives no longer than that table.
//
// Adding a fact:
// 1. a member in the group below that it belongs to (the whole table, one
//    differing entry in Entry, the text that tells the tables apart), with
//    its contract as a comment and a default that means "not known", so
//    that a Report made without it still says what it did;
// 2. its one decision in report.cpp, in reportOf or troubleReport (or a
//    builder of its own over a Report, when it needs more than the table,
//    such as a form the values were typed in);
// 3. its words in each printer that says it: verdict (verdict.cpp),
//    appendLine and appendJson (check.cpp, and the JSON's fields in
//    doc/kmp-dfa.1), the class's outputs (class_modes.cpp, gradebook.cpp,
//    feedback.cpp, summary.cpp, results.cpp), check in web/bindings.cpp;
// 4. its test in tests/report_test.cpp, against the model written there.
#ifndef KMP_DFA_REPORT_H
#define KMP_DFA_REPORT_H

#include "comparison.h"
#include "forms.h"
#include "score.h"
#include "table.h"
#include "table_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TableRead;

// EntryAt: where an entry is: its letter's row and its state.
struct EntryAt {
    std::size_t row = 0, state = 0;
};

// ReportEntry: a differing entry of a Report, and why it should be what it
// should.
struct ReportEntry {
    std::size_t index = 0;     // row * m + state, as in the table's layout
    std::size_t row = 0;       // the letter's row
    unsigned char letter = 0;  // letters[row]
    std::size_t state = 0;     // the column
    std::int32_t value = 0;    // the table's
    std::int32_t should = 0;   // the automaton's
    // The reason, for states below Report::reasonsUpTo: the text read to this
    // entry, pat[0..state) then the letter, and the longest prefix of
    // pat it ends with, its border, pat[0..should) ("" for none).
    // Neither is told (told false, both empty) beyond.
    bool told = false;
    std::string read;
    std::string_view border;
    // The rule of the column by which the automaton is built: the
    // letter continues the match (it is pat[state]), state 0 stays on a
    // mismatch, or the column is the restart state restart's.
    enum class Rule { continues, stays, restart } rule = Rule::continues;
    std::int32_t restart = 0;  // X(state), when rule is restart
    // root: whether the entry is a root mistake (roots.h), or follows from
    // one: the student's own earlier columns give its value.
    bool root = true;
    // missing: the file held no value for the entry (its state's column
    // was left out): value is none, and the entry counts as wrong.
    bool missing = false;
};

// columnRule: the rule by which the automaton of pat is built at the entry
// of letter at state: continues when letter is pat[state], stays at state
// 0 on any other letter, else restart: the column of the restart state
// X(state). The one decision of it, for a Report's entries and the page's
// construction alike.
ReportEntry::Rule columnRule(std::string_view pat, unsigned char letter, std::size_t state);

// Report: the facts, in groups. Result trouble (a table not read whole)
// fills only the table, right, fit and trouble, and so does a table mended
// (result differs: its slip places it), with its cause; automaton only the
// table and right.
struct Report {
    using Result = TableResult;
    Result result = Result::trouble;

    // The table: its pattern (m states), its letters (one row each,
    // ascending) and its cells, row by row (null when nothing was read).
    std::string_view pat, letters;
    const std::int32_t* cells = nullptr;
    std::size_t m() const { return pat.size(); }
    std::uint64_t entries() const { return formEntries(form, pat.size(), letters.size()); }

    // The form the values were read in (forms.h): dfa, the default, or the
    // one --form named or found. For dfa-match the entries and the listed
    // ones take in state m's column, its entries' index counting rows of
    // m + 1. For a failure form its check is formCheck (cells, A and the
    // entries below are the DFA's, unused), right and differing count its
    // values. sameAs: a form other than the one graded whose right values
    // these are, named in one clause.
    TableForm form = TableForm::dfa;
    FormCheck formCheck;
    // linksGiveDfa: for a failure form read whole, whether its failure
    // links give a DFA (linkedAutomaton); when that DFA is not the
    // automaton, linksShortest is the first of the shortest texts the two
    // search differently, as bytes ("" otherwise).
    bool linksGiveDfa = false;
    std::string linksShortest;
    std::optional<TableForm> sameAs;
    // looksLike: for a table in trouble whose count of values is a failure
    // form's, the one its values are nearest, more than half of them right
    // (looksRight of them), when they are no form's exactly.
    std::optional<TableForm> looksLike;
    std::size_t looksRight = 0;
    // matchColumn: a dfa-match table found so by the DFA's reader, asked
    // for no form: its rows had a column for state m, which the line says.
    // The DFA was asked for: that column is read and its wrong entries
    // named, and each costs an entry, but it adds nothing to the maximum.
    bool matchColumn = false;
    // maxEntries: the entries of the table asked for, the score's maximum:
    // entries(), but letters x m for a table read with a column for state
    // m when the DFA was asked.
    std::uint64_t maxEntries() const {
        return matchColumn ? formEntries(TableForm::dfa, pat.size(), letters.size()) : entries();
    }

    // The automaton of pat in the table's layout: A, or when the table is
    // the automaton, the table's own cells; null when it could not be had
    // (a table not read whole, for want of memory).
    std::vector<std::int32_t> A;
    const std::int32_t* automaton() const {
        return result == Result::automaton ? cells : A.empty() ? nullptr : A.data();
    }

    // right: the entries read that are the automaton's, the table read as
    // its convention says (the same under either rule); differing: those of
    // a table read whole that are not (entries() - right); none of a table
    // mended, whose right are the values placed right where they stand.
    std::uint64_t right = 0, differing = 0;

    using Entry = ReportEntry;
    static constexpr std::size_t reasonsUpTo = 40;  // states j with j + 1 <= this get a reason's text
    // The differing entries in ascending order, the first `listed` of them
    // (reportOf's limit): differing counts them all.
    std::vector<Entry> wrong;

    // The typing slip that explains every difference of a table read whole
    // (Slip), and the fit of the values read of one that was not (Fit): of
    // a count of bare values not the table's.
    Slip slip;
    Fit fit;

    // Of a table that differs: how many of the differing entries are root
    // mistakes (roots.h; the others follow from them), and the first
    // `listed` of them, ascending. A table that one cause explains
    // (explainedBy) has none: its roots are those of the table mended,
    // the automaton, and the cause is the root of every differing entry.
    std::uint64_t rootMistakes = 0;
    std::vector<EntryAt> roots;

    // The score (score.h), once reportScore has given it for the rule asked;
    // 0 of 0 before.
    Score score;

    // The rows that an echo left out, read as all 0: their letters.
    std::string absent;
    // How the reader read the table, as clauses its line ends with
    // (TableRead::said).
    std::string readSaid;

    // Whether the table's states looked numbered from 1 (TableConvention):
    // its values were each made one less, and it is graded so, since it
    // scored better that way by more than the convention's cost.
    bool fromOne = false;

    // Explained: the one cause that explains every differing entry, so
    // that none of them is a root mistake of its own: a typing slip (slip,
    // or fit for a count one short or over), a renumbering of the states
    // (result renumbered), or a convention alone (every value one more
    // than the automaton's: its states numbered from 1).
    enum class Cause { none, slip, renumbering, convention } explainedBy = Cause::none;
    // mended: a table not read at its count (one value short or over, a
    // labelled row so) that the fit's slip explains: its result is differs,
    // and it is graded as that slip mended.
    bool mended = false;
    // lastColumnMissing: the table was read without its last state's
    // column (rows of m - 1): it is graded on the entries present, those
    // of state m - 1 missing and wrong (Entry::missing), and not searched.
    bool lastColumnMissing = false;
    // zeros: every value read is 0 (a DFA's form): no work, which scores 0.
    bool zeros = false;
    // spineWrong: every spine entry, pat[j] at state j (which goes to
    // j + 1), is wrong: the student's own construction never began, and
    // follow-through gives no credit beyond the strict score.
    bool spineWrong = false;
    // renumbering: of a renumbered table, each state the table numbers
    // otherwise: {the automaton's state, the table's number for it},
    // ascending.
    std::vector<std::pair<std::int32_t, std::int32_t>> renumbering;

    // When result is differs: the first of the shortest texts the two
    // search differently, as bytes, what each search of it reports, and the
    // step where their walks part.
    std::string shortest;
    Outcome thisMatrix, theAutomaton;
    Parting part;
    // noShortest: when result is differs with no shortest text, why there
    // is none, the words a line gives ("" when there is a text).
    std::string noShortest;
    // everyMatch: the shortest text is one that a search for every
    // occurrence (state m's column read after each match) tells apart, a
    // table with state m that differs only in that column: every search
    // that stops at the first match is alike. thisEvery and
    // theAutomatonEvery: the offsets each finds in it.
    bool everyMatch = false;
    std::vector<std::int64_t> thisEvery, theAutomatonEvery;

    // When result is trouble, or the table is mended: what went wrong in
    // reading it, the words of its line after "** " (or after "differs: "),
    // tokens already quoted (ASCII); and when the reader found it,
    // its kind (none for a file that could not be opened, or memory), so
    // that a class's refusals can be counted by kind.
    std::string trouble;
    TableTrouble::Kind troubleKind = TableTrouble::Kind::none;
};

// conventionName: the convention r was graded by, as the JSON names it:
// "from_one", "match_column", or "" for none.
std::string_view conventionName(const Report& r);

// causeName: r's explainedBy as the JSON names it: "slip", "renumbering",
// "convention", or "" for none.
std::string_view causeName(const Report& r);

// renumberingSaid: the renumbering of a renumbered report in a few words:
// "states 1 and 2 are swapped" when each moved state is swapped with
// another, else "the automaton's states 1, 2 and 3 are numbered 2, 3 and
// 1"; past three pairs or four states, those and how many more.
std::string renumberingSaid(const Report& r);

// resultName: the one name of a result, as the JSON's "result" and the
// page's object give it: automaton, differs, renumbered, gave_up, trouble.
const char* resultName(TableResult r);

// SlipKind: the one typing slip a Report names, however it was found: a
// table read whole by its Slip, one not read whole by the fit of its
// values (Fit: the slip they would be), a failure form by its values
// shifted by one place (FormCheck::Shift).
enum class SlipKind { none, rowsPermuted, stateByState, oneTooMany, oneMissing, shifted };

// ReportSlip: a Report's slip: its kind; for oneTooMany and oneMissing the
// value it is at (from 0, in the order they are typed); for shifted, by: 1
// when each differing value is the right value of the entry after it, -1
// of the entry before it. The rows of rowsPermuted are the Report's slip's.
struct ReportSlip {
    SlipKind kind = SlipKind::none;
    std::size_t at = 0;
    int by = 0;
};

// slipOf: the slip r names: the fit of a table not read whole, when it is
// one missing or one too many (of a table mended with every value right,
// one short or over: missing at value L, or too many at value L + 1, past
// the table); else a failure form's shift; else the slip of a table read
// whole.
ReportSlip slipOf(const Report& r);

// slipName: the one name of a slip kind, as the JSON's slip, the CSV's slip
// column, the summary's slips, the feedback and the page give it: "" for
// none, rows_permuted, state_by_state, one_too_many, one_missing, shifted.
const char* slipName(SlipKind kind);

// reportOf: the report of c = compare(table), its first `listed`
// differing entries and root mistakes listed. Takes c's automaton over.
// Throws std::bad_alloc when the memory for it cannot be had.
Report reportOf(const TableView& table, Comparison c, std::size_t listed = SIZE_MAX);

// automatonReport: the report of a table of pat over letters known to be
// its KMP automaton, as the dialogue's entry finds one while it reads it,
// with its cells not at hand (cells null): every entry right, for the
// words of a verdict, not for a printer that reads the automaton.
Report automatonReport(std::string_view pat, std::string_view letters);

// reportScore: the score of the table r reports on by rule (score.h), in
// its entries (entries()): 0 for trouble; a failure form's by formScore;
// the automaton every entry; strictly the right ones; by follow-through
// all but one for a table a slip explains, and else every entry less the
// root mistakes.
Score reportScore(const Report& r, ScoreRule rule);

// preferFromOne: r, the report of table, or, when the table's values each
// one less (its states numbered from 1) check better, theirs: better is the
// automaton, or, when r is not renumbered, fewer entries differing. When
// they do, cells, the table's own (table.cells), are left one less and r is
// their report with fromOne set; else both stay, as they do when the
// memory for the second report cannot be had.
void preferFromOne(const TableView& table, std::int32_t* cells, Report& r);

// missingValue: the value a cell holds for an entry the file left out,
// which no table has: every walk stops there, and no entry follows from it.
inline constexpr std::int32_t missingValue = INT32_MIN;

// withoutLastColumn: r, the report of table, whose cells of state m - 1
// hold missingValue (the file held rows of m - 1), made the report of a
// table graded on the entries present: lastColumnMissing, those entries
// missing, result differs and no text searched.
void withoutLastColumn(Report& r);

// troubleReport: the report of a table that was not read whole (r's
// trouble is not none), its values in table.cells where r placed them:
// result trouble, right counting the entries placed that are the
// automaton's, and for a count of bare values not the table's their fit
// (one value past the table is kept in cells[L], so a count beyond L + 1
// fits as none). The automaton is had only when something was placed; when
// its memory cannot be had right is 0 and the fit none. A table that one
// slip places (mendable: a count one short or over, or a labelled row so,
// each value fitting) is mended instead: result differs, its fit the slip
// (every value right but the last missing, or the one past the table too
// many). trouble is left for the caller to word. Throws nothing.
Report troubleReport(const TableView& table, const TableRead& r);

#endif
