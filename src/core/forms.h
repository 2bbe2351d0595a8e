// forms: the forms in which textbooks give a pattern's KMP table, each
// derived in one place from one computation of the prefix function.
//
// The prefix function pi of a pattern of m letters: pi[q] is the length of
// the longest proper border (a prefix that is also a suffix, shorter than
// the string) of the first q + 1 letters. Every other form comes from it:
//
// - dfa: the automaton over the pattern's letters, states 0 to m - 1, one
//   row of m entries per distinct letter (automaton.h decides it). For
//   ababac: a: 1 1 3 1 5 1, b: 0 2 0 4 0 4, c: 0 0 0 0 0 6.
// - dfa-match: the same with a column for state m, the full match, which
//   is the column of its restart state pi[m - 1]: rows of m + 1. For
//   ababac, state 6's column is state 0's: a: 1 1 3 1 5 1 1,
//   b: 0 2 0 4 0 4 0, c: 0 0 0 0 0 6 0.
// - pi: pi[0..m-1]. For ababac: 0 0 1 2 3 0.
// - next: 0-based, next[0] = -1 and next[j] = pi[j - 1]. For ababac:
//   -1 0 0 1 2 3.
// - next1: 1-based, next1[1] = 0 and next1[j] = pi[j - 2] + 1, so that it
//   is next plus one. For ababac: 0 1 1 2 3 4.
// - nextval: the improved next, 0-based: nextval[0] = -1, and for j >= 1
//   with k = next[j], nextval[j] = nextval[k] when pat[k] = pat[j] (the
//   letter after the border is the letter that failed, so it would fail
//   too) and k otherwise. So nextval[j] is the length of the longest border
//   of pat[0..j) that is not followed by pat[j], or -1 when there is none.
//   For ababac: -1 0 -1 0 -1 3.
// - nextval1: the same 1-based, nextval1[j] = nextval[j - 1] + 1, as in
//   the common data-structure textbooks. For ababac: 0 1 0 1 0 4.
//
// A failure form's values are checked entry by entry (checkFailureForm),
// each wrong entry with its reason from the definition, and the known
// mistakes named where they explain the entries: a border as long as the
// string itself, the values shifted by one place, and another form's
// values (another indexing) where this one was asked for.
//
// A failure-function form gives a DFA: at state j, the letter pat[j]
// advances to j + 1, and any other letter goes where the failure link of j
// goes on it (state 0 when the link is -1: the text moves on). The link of
// j is next[j] = pi[j - 1], and nextval's links only skip borders whose
// next letter is pat[j], which would fail in turn: every right form gives
// the same automaton.
#ifndef KMP_DFA_FORMS_H
#define KMP_DFA_FORMS_H

#include "score.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// TableForm: the form a table is written in (above).
enum class TableForm { dfa, dfaMatch, pi, next, next1, nextval, nextval1 };

// FormAsked: the form a table is to be read in: one form, or with guess
// the form its values are nearest to (closestForm), form when none is.
struct FormAsked {
    TableForm form = TableForm::dfa;
    bool guess = false;
};

// tableForms: every form, in the order the help lists them.
inline constexpr TableForm tableForms[] = {TableForm::dfa,   TableForm::dfaMatch, TableForm::pi,      TableForm::next,
                                           TableForm::next1, TableForm::nextval,  TableForm::nextval1};

// formName: the form's name as --form takes it: dfa, dfa-match, pi, next,
// next1, nextval, nextval1.
std::string_view formName(TableForm form);

// formNamed: the form of that name, or none.
std::optional<TableForm> formNamed(std::string_view name);

// formTitle: the form as a line names it after "this pattern's": "DFA",
// "DFA with a state for the match", "failure function, π", "next,
// 0-based", ...
std::string_view formTitle(TableForm form);

// isFailureForm: whether form is one row of m values (pi and the next
// arrays), not a DFA.
inline bool isFailureForm(TableForm form) { return form != TableForm::dfa && form != TableForm::dfaMatch; }

// firstIndex: the index of a failure form's first entry: 1 for next1 and
// nextval1, 0 for the others.
inline std::size_t firstIndex(TableForm form) {
    return form == TableForm::next1 || form == TableForm::nextval1 ? 1 : 0;
}

// formEntries: how many values a table of the form holds for a pattern of
// m letters, letters of them distinct.
std::size_t formEntries(TableForm form, std::size_t m, std::size_t letters);

// prefixFunction: pi of pat, m values; the one computation of it that
// every form derives from. Linear. Throws std::bad_alloc.
std::vector<std::int32_t> prefixFunction(std::string_view pat);

// failureValues: the failure-function form (isFailureForm) of pat, whose
// prefix function is pi, m values in order of index.
std::vector<std::int32_t> failureValues(std::string_view pat, const std::vector<std::int32_t>& pi, TableForm form);

// answerKey: the table of pat in form, as a table of that form is written:
// for the DFA forms row by row over letters (the distinct bytes of pat,
// ascending), for the others the m values. Throws std::bad_alloc.
std::vector<std::int32_t> answerKey(std::string_view pat, std::string_view letters, TableForm form);

// failureLinks: where each state 0..m-1 of the DFA goes on a letter other
// than its own, as values of form give it: link[j] is a state, or -1 for
// "state 0, the text moving on". pi's links are -1 and pi[j - 1], next's
// are its values, next1's and nextval1's their values less one.
std::vector<std::int32_t> failureLinks(const std::vector<std::int32_t>& values, TableForm form);

// linkedAutomaton: the DFA that the failure links give (letters x m, as a
// TableView lays it out): column j is column link[j] with pat[j]'s entry
// j + 1, or all 0 but that entry when link[j] is -1 (the search moves on
// past the letter, as from state 0). None
// when a link is not -1 or an earlier state (a search would loop or leave
// the states), or link[0] is not -1 (state 0 has nowhere to fall back
// to). For a right form's links it is the KMP automaton.
std::optional<std::vector<std::int32_t>> linkedAutomaton(std::string_view pat, std::string_view letters,
                                                         const std::vector<std::int32_t>& link);

// FormEntry: an entry of a failure form that differs from the right one:
// its place among the values (from 0), what it is and what it should be,
// and whether it is the whole string's length, the string counted as its
// own border.
struct FormEntry {
    std::size_t at = 0;
    std::int32_t value = 0, should = 0;
    bool ownBorder = false;
};

// FormCheck: a failure form's values held against the right ones.
struct FormCheck {
    TableForm form = TableForm::pi;
    std::vector<std::int32_t> key;  // the right values
    std::vector<FormEntry> differing;
    // Shift: every differing entry (two or more) holds the right value of
    // the entry after it (later) or before it (earlier), but where that
    // entry is outside the values.
    enum class Shift { none, later, earlier } shift = Shift::none;
    // sameAs: the form whose right values these are, when they are another
    // form's (formOfValues).
    std::optional<TableForm> sameAs;
    // linked: the DFA the values' failure links give (linkedAutomaton,
    // built here once for every reader of the check), or none when they
    // give none.
    std::optional<std::vector<std::int32_t>> linked;
    // givesAutomaton: linked is the KMP automaton, as every right form's
    // is, and some wrong ones'.
    bool givesAutomaton = false;
    bool right() const { return differing.empty(); }
};

// checkFailureForm: values (m of them) held against pat's form, a failure
// form. Throws std::bad_alloc.
FormCheck checkFailureForm(std::string_view pat, std::string_view letters, TableForm form,
                           const std::vector<std::int32_t>& values);

// formOfValues: the first form, in the order of tableForms, whose right
// values for pat (over letters) are exactly the count values given, or
// none.
std::optional<TableForm> formOfValues(std::string_view pat, std::string_view letters, const std::int32_t* values,
                                      std::size_t count);

// NearForm: a form, and how many of the values given are its right ones.
struct NearForm {
    TableForm form = TableForm::pi;
    std::size_t right = 0;
};

// nearestFailureForm: for m values of a pattern of m >= 2 letters, the
// failure form whose right values the most of them are (the first in the
// order of tableForms on a tie), when more than half of them are, but not
// all: values that nearly are a failure form. None otherwise.
std::optional<NearForm> nearestFailureForm(std::string_view pat, std::string_view letters, const std::int32_t* values,
                                           std::size_t count);

// closestForm: the form a table of count values is graded in when --form
// auto asks: among the forms of count entries, the one whose right values
// the most of them are (the first in the order of tableForms on a tie);
// none when no form has count entries.
std::optional<TableForm> closestForm(std::string_view pat, std::string_view letters, const std::int32_t* values,
                                     std::size_t count);

// formEntryName: entry at (from 0) of a failure form as a line names it,
// in the form's own indexing: pi[4], next[0], next1[1], nextval1[6].
std::string formEntryName(TableForm form, std::size_t at);

// formEntrySaid: a differing entry as a line says it, with its reason from
// the definition: `pi[4] is 2, should be 3: "ababa" has the longest proper
// border "aba"`; a value that counts the string as its own border says so.
// The strings of the first 40 letters are quoted; past them, lengths.
std::string formEntrySaid(std::string_view pat, const FormCheck& c, const FormEntry& e);

// formMistakeSaid: the clause naming the known mistake that explains the
// differing entries ("the values are shifted by one place: each is the
// right value of the entry after it", "these 6 values are this pattern's
// next, 1-based", "every wrong entry counts the string as its own
// border"), or "" when none does.
std::string formMistakeSaid(const FormCheck& c);

// formEntryHint: a differing entry's reason as a hint says it, without
// the right value: `pi[4] is 2: the longest proper border of "ababa" is
// longer`; for nextval, the longest border not followed by the letter.
std::string formEntryHint(std::string_view pat, const FormCheck& c, const FormEntry& e);

// sameFormSaid: the clause naming the form count values are,
// "these 6 values are this pattern's failure function, π".
std::string sameFormSaid(TableForm form, std::size_t count);

// automatonSaid: the DFA a right failure form gives, as a line names it:
// "it gives the KMP automaton (a: 1 1 3 1 5 1, b: 0 2 0 4 0 4, c: 0 0 0 0 0 6)",
// its rows listed while it has at most 64 entries.
std::string automatonSaid(std::string_view pat, std::string_view letters);

// LinkStep: one compare of a KMP search by failure links: text letter i
// (from 0) against pattern letter j, and whether they were equal.
struct LinkStep {
    std::size_t i = 0, j = 0;
    bool equal = false;
};

// LinkSearch: a search of a text by failure links: its compares in order,
// and where the first match starts (npos for none).
struct LinkSearch {
    std::vector<LinkStep> steps;
    std::size_t found = std::string_view::npos;
};

// searchByLinks: the KMP search of text for pat by the failure links link
// (failureLinks): pat[j] is compared with text[i]; equal, both move on,
// and j = m is a match, where the search stops; else j takes its link, and
// a link of -1 moves the text on with j = 0. At most 2 x |text| compares.
// The links must give a DFA (linkedAutomaton); none when they do not.
std::optional<LinkSearch> searchByLinks(std::string_view pat, const std::vector<std::int32_t>& link,
                                        std::string_view text);

// FormRow: what reading one row of a failure form's values gave: the
// values (a header of indices left out), or the trouble's words.
struct FormRow {
    std::vector<std::int32_t> values;
    std::string trouble;  // the line's words after "** ", or "" when read whole
    bool header = false;  // a line of the indices 0..m-1 or 1..m came first
};

// readFormRow reads the values of a failure form of m entries from text,
// as students write it: bare values, commas and semicolons as blanks, #
// and // comments to the end of their line, a UTF-8 byte-order mark; the
// row may be labelled (pi:, f:, next:, nextval:, next1:, nextval1:, fail:,
// each with its colon glued or apart, or with =), and a line of the
// indices, bare or labelled j:, i: or q:, may come before it. Anything
// else is trouble: a word that is not a 32-bit value, or a count of values
// other than m ("7 values, the row has 6").
FormRow readFormRow(std::string_view text, std::size_t m);

// formScore: the score of a failure form's check by rule (score.h): right
// entries count; a known mistake that explains every wrong entry (another
// form's values, or the values shifted) grades the mended row, less one
// entry; strictly, right entries only.
Score formScore(const FormCheck& c, ScoreRule rule);

#endif
