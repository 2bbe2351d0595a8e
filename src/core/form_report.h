// form_report: a table read and reported in the form asked for (forms.h):
// the DFA with a state for the match, a failure form's row, or whichever
// form the values are when the form is to be guessed; and the words that
// name a form in a line.
//
// A DFA in the default form is read and reported as ever (table_reader.h,
// report.h); this unit takes the other forms from the table's whole text.
// dfa-match is read as the DFA of m + 1 states: its first m columns are
// compared as the DFA, and state m's column against its restart state's
// column, each of its entries with the same parts of a reason as any other.
// A failure form is read by readFormRow and checked by checkFailureForm.
// Guessing reads the text as the DFA, then as dfa-match, then as a row,
// and grades the first that reads whole in the form whose right values
// are nearest (closestForm); when none reads, the DFA's trouble is said.
// Whenever a table is in trouble, or differs, and its values are the
// right ones of another form, the report names that form (sameAs).
#ifndef KMP_DFA_FORM_REPORT_H
#define KMP_DFA_FORM_REPORT_H

#include "forms.h"
#include "report.h"
#include "table_reader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// FormSpace: what a report in a form refers to and reads through: the
// DFA's cells (and state m's column), a failure form's values, the read
// buffer. It outlives the reports made in it, one at a time.
struct FormSpace {
    std::vector<std::int32_t> cells, values;
    std::vector<char> buffer;
};

// formReport: the report on the table of pat (over letters, its distinct
// bytes) in text, read in the form asked; none when it is to be read and
// reported as the DFA is, by the DFA's own reader and report: the form
// asked is dfa, or it is guessed and the text reads whole in no form (the
// DFA's trouble then says why). Its trouble, when it has some, is worded
// (after "** "). Throws std::bad_alloc.
std::optional<Report> formReport(std::string_view pat, std::string_view letters, std::string_view text, FormAsked asked,
                                 FormSpace& space);

// formReportOf: the report of values already placed, a table in form
// (formEntries of them): for the DFA its Report, for dfa-match the DFA's
// with state m's column graded, for a failure form its check; values
// stays in space.cells for the report to refer to. Throws std::bad_alloc.
Report formReportOf(std::string_view pat, std::string_view letters, TableForm form,
                    const std::vector<std::int32_t>& values, FormSpace& space);

// nameFormOfTrouble names, in r, the form whose right values are the count
// values a DFA reader placed in cells (read: its TableRead of a count
// trouble), for a count of a form's entries (sameAs), or the failure form
// they nearly are (looksLike).
void nameFormOfTrouble(Report& r, std::string_view pat, std::string_view letters, const TableRead& read,
                       const std::vector<std::int32_t>& cells);

// sameAsOfDfa: the form other than the DFA whose right values are the
// table's, read whole as the DFA: only a pattern of one letter has other
// forms of as many values. None otherwise.
std::optional<TableForm> sameAsOfDfa(const TableView& table);

// formLineSaid: the words of a --check line, after the name, on a report
// of a failure form read whole: "this pattern's failure function, π; it
// gives the KMP automaton (...)", or "failure function, π, differs in 1
// of 6 entries: pi[4] is 2, should be 3: ...", with the known mistake's
// clause and whether its links give the automaton all the same.
std::string formLineSaid(const Report& r);

// formClause: the clause that ends a line on a report whose values are
// another form's ("; these 6 values are this pattern's next, 0-based"),
// or "".
std::string formClause(const Report& r);

// matchSaid: for a dfa-match report, the words after "the KMP automaton"
// (", with state 6 for the match") ; "" for any other.
std::string matchSaid(const Report& r);

#endif
