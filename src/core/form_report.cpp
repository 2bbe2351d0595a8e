// form_report: tables read and reported in the form asked; see form_report.h.
#include "form_report.h"

#include "automaton.h"
#include "decimal.h"
#include "shown.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// readDfa reads text as the DFA of states columns over letters into
// space.cells (with room for one value past it).
TableRead readDfa(std::string_view text, std::string_view letters, std::size_t states, FormSpace& space) {
    space.cells.assign(letters.size() * states + 1, 0);
    TableSource source(text, space.buffer);
    return readTable(source, letters, states, space.cells);
}

bool whole(const TableRead& read) { return read.trouble.kind == TableTrouble::Kind::none; }

// namedForm: the form whose right values the text's values are, read as
// a row, as the DFA or as the DFA with state m, whichever reads whole.
std::optional<TableForm> namedForm(std::string_view pat, std::string_view letters, std::string_view text,
                                   FormSpace& space) {
    const std::size_t m = pat.size();
    const FormRow row = readFormRow(text, m);
    if (row.trouble.empty()) return formOfValues(pat, letters, row.values.data(), m);
    for (const std::size_t states : {m, m + 1})
        if (whole(readDfa(text, letters, states, space)))
            return formOfValues(pat, letters, space.cells.data(), letters.size() * states);
    return std::nullopt;
}

Report troubleOnly(std::string_view pat, std::string_view letters, std::string text) {
    Report r;
    r.pat = pat;
    r.letters = letters;
    r.trouble = std::move(text);
    return r;
}

// rowReport: the report of a failure form's values, read whole.
Report rowReport(std::string_view pat, std::string_view letters, const std::vector<std::int32_t>& values,
                 TableForm form) {
    Report r;
    r.pat = pat;
    r.letters = letters;
    r.form = form;
    r.formCheck = checkFailureForm(pat, letters, form, values);
    r.result = r.formCheck.right() ? TableResult::automaton : TableResult::differs;
    r.differing = r.formCheck.differing.size();
    r.right = pat.size() - r.differing;
    if (r.formCheck.sameAs != form) r.sameAs = r.formCheck.sameAs;
    if (const std::optional<std::vector<std::int32_t>>& dfa = r.formCheck.linked) {
        r.linksGiveDfa = true;
        const TableView linked{pat, letters, dfa->data()};
        if (!r.formCheck.givesAutomaton)
            if (const Comparison c = compare(linked); c.result != TableResult::automaton)
                r.linksShortest = lettersOf(letters, c.text);
    }
    return r;
}

// The walk of a search for every occurrence over a table of m + 1 states
// (rows of m + 1): from state m it goes on by that state's column; a state
// outside 0..m stops it.
struct EveryWalk {
    const std::int32_t* cells;
    std::size_t m;
    // next: the state after s on letter k, or -1 for a stop.
    std::int32_t next(std::int32_t s, std::size_t k) const {
        if (s < 0) return -1;
        const std::int32_t v = cells[k * (m + 1) + static_cast<std::size_t>(s)];
        return v < 0 || static_cast<std::size_t>(v) > m ? -1 : v;
    }
};

// everyMatches: the offsets at which walk finds pat's m letters in text.
std::vector<std::int64_t> everyMatches(const EveryWalk& walk, const std::vector<std::size_t>& text) {
    std::vector<std::int64_t> found;
    std::int32_t s = 0;
    for (std::size_t i = 0; i < text.size() && s >= 0; ++i) {
        s = walk.next(s, text[i]);
        if (s == static_cast<std::int32_t>(walk.m)) found.push_back(static_cast<std::int64_t>(i + 1 - walk.m));
    }
    return found;
}

// The most pairs the search below meets: letters x (m + 1)^2 steps within
// the verdict's bound for a table of its own.
constexpr std::uint64_t everyMostSteps = std::uint64_t{1} << 22;

// shortestEvery: the first in letter order of the shortest texts that a
// search for every occurrence over M and over A (each a table of m + 1
// states over letters) reports differently: a breadth-first search over the
// pairs of states, a step that leaves exactly one of them at m, or in
// which the matrix stops while the automaton goes on, ending it; none when
// they never differ, or when the pairs are too many to search.
std::optional<std::vector<std::size_t>> shortestEvery(const EveryWalk& A, const EveryWalk& M, std::size_t letters,
                                                      bool& tooMany) {
    const std::size_t n = A.m + 2;  // states 0..m and the matrix's stop
    tooMany = std::uint64_t{letters} * n * n > everyMostSteps;
    if (tooMany) return std::nullopt;
    const auto code = [&](std::int32_t a, std::int32_t b) {
        return static_cast<std::size_t>(a) * n + static_cast<std::size_t>(b + 1);
    };
    std::vector<std::uint32_t> parent(n * n, UINT32_MAX);
    std::vector<unsigned char> via(n * n, 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> queue = {{0, 0}};
    parent[code(0, 0)] = static_cast<std::uint32_t>(code(0, 0));
    const auto m = static_cast<std::int32_t>(A.m);
    const auto textTo = [&](std::size_t at) {
        std::vector<std::size_t> text;
        for (std::size_t c = at; parent[c] != c; c = parent[c]) text.push_back(via[c]);
        return std::vector<std::size_t>(text.rbegin(), text.rend());
    };
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const auto [a, b] = queue[q];
        for (std::size_t k = 0; k < letters; ++k) {
            const std::int32_t na = A.next(a, k), nb = M.next(b, k);
            const std::size_t c = code(na, nb);
            // A stop shows when the automaton's search goes on past it.
            const bool differ = (na == m) != (nb == m) || b < 0;
            if (parent[c] != UINT32_MAX && !differ) continue;
            if (differ) {
                std::vector<std::size_t> text = textTo(code(a, b));
                text.push_back(k);
                return text;
            }
            parent[c] = static_cast<std::uint32_t>(code(a, b));
            via[c] = static_cast<unsigned char>(k);
            queue.emplace_back(na, nb);
        }
    }
    return std::nullopt;
}

// everyMatchText gives r, a dfa-match report that differs only in state
// m's column (cells: rows of m + 1; A: the DFA automaton, rows of m), the
// shortest text a search for every occurrence tells apart, or the reason
// there is none.
void everyMatchText(Report& r, const std::vector<std::int32_t>& cells, const std::vector<std::int32_t>& A,
                    std::size_t restart) {
    const std::size_t m = r.m(), L = r.letters.size();
    std::vector<std::int32_t> full(L * (m + 1));
    for (std::size_t k = 0; k < L; ++k) {
        std::copy(A.begin() + static_cast<std::ptrdiff_t>(k * m), A.begin() + static_cast<std::ptrdiff_t>((k + 1) * m),
                  full.begin() + static_cast<std::ptrdiff_t>(k * (m + 1)));
        full[k * (m + 1) + m] = A[k * m + restart];
    }
    const EveryWalk a{full.data(), m}, t{cells.data(), m};
    bool tooMany = false;
    if (const auto text = shortestEvery(a, t, L, tooMany)) {
        r.everyMatch = true;
        r.shortest = lettersOf(r.letters, *text);
        r.thisEvery = everyMatches(t, *text);
        r.theAutomatonEvery = everyMatches(a, *text);
        return;
    }
    r.noShortest = tooMany ? "only state " + decimal(m) +
                                 "'s column differs, and the pattern is too long to search for every occurrence"
                           : "only state " + decimal(m) + "'s column differs, and no text is searched differently";
}

// matchReport: the report of the DFA with state m, read whole into
// space.cells as rows of m + 1: its first m columns compared as the DFA,
// state m's column against its restart state's.
Report matchReport(std::string_view pat, std::string_view letters, FormSpace& space) {
    const std::size_t m = pat.size(), L = letters.size();
    std::vector<std::int32_t>& cells = space.cells;
    std::vector<std::int32_t> last(L);
    for (std::size_t k = 0; k < L; ++k) {
        last[k] = cells[k * (m + 1) + m];
        for (std::size_t j = 0; j < m; ++j) cells[k * m + j] = cells[k * (m + 1) + j];
    }
    const TableView t{pat, letters, cells.data()};
    Report r = reportOf(t, compare(t));
    r.form = TableForm::dfaMatch;
    const std::vector<std::int32_t> A = r.A.empty() ? kmpAutomaton(pat, letters) : r.A;
    const auto restart = static_cast<std::size_t>(prefixFunction(pat)[m - 1]);
    std::vector<ReportEntry> wrong;
    std::vector<EntryAt> roots;  // state m's entries are root mistakes: nothing is followed into its column
    std::size_t listed = 0, rooted = 0;
    for (std::size_t k = 0; k < L; ++k) {
        for (; listed < r.wrong.size() && r.wrong[listed].row == k; ++listed) {
            wrong.push_back(r.wrong[listed]);
            wrong.back().index = k * (m + 1) + wrong.back().state;
        }
        for (; rooted < r.roots.size() && r.roots[rooted].row == k; ++rooted) roots.push_back(r.roots[rooted]);
        const std::int32_t should = A[k * m + restart];
        if (last[k] == should) continue;
        roots.push_back({k, m});
        ++r.rootMistakes;
        ReportEntry d;
        d.index = k * (m + 1) + m;
        d.row = k;
        d.letter = static_cast<unsigned char>(letters[k]);
        d.state = m;
        d.value = last[k];
        d.should = should;
        if (m + 1 <= Report::reasonsUpTo) {
            d.told = true;
            (d.read = pat) += letters[k];
            d.border = pat.substr(0, static_cast<std::size_t>(should));
        }
        d.rule = ReportEntry::Rule::restart;
        d.restart = static_cast<std::int32_t>(restart);
        wrong.push_back(std::move(d));
        ++r.differing;
    }
    r.wrong = std::move(wrong);
    r.roots = std::move(roots);
    r.right = r.entries() - r.differing;
    r.zeros = r.zeros && std::all_of(last.begin(), last.end(), [](std::int32_t v) { return v == 0; });
    if (r.result == TableResult::automaton && r.differing > 0) {
        r.result = TableResult::differs;
        // The DFA's columns are right: only a search that reads state m's
        // column, one for every occurrence, can tell the two apart.
        std::vector<std::int32_t> rows(L * (m + 1));
        for (std::size_t k = 0; k < L; ++k) {
            std::copy(cells.begin() + static_cast<std::ptrdiff_t>(k * m),
                      cells.begin() + static_cast<std::ptrdiff_t>((k + 1) * m),
                      rows.begin() + static_cast<std::ptrdiff_t>(k * (m + 1)));
            rows[k * (m + 1) + m] = last[k];
        }
        everyMatchText(r, rows, A, restart);
    }
    return r;
}

// dfaTrouble: the trouble of the DFA of states columns, worded.
Report dfaTrouble(std::string_view pat, std::string_view letters, const TableRead& read, std::size_t states) {
    return troubleOnly(pat, letters, troubleText(read.trouble, letters, states));
}

}  // namespace

std::optional<Report> formReport(std::string_view pat, std::string_view letters, std::string_view text, FormAsked asked,
                                 FormSpace& space) {
    const std::size_t m = pat.size();
    if (!asked.guess) {
        const TableForm form = asked.form;
        if (form == TableForm::dfa) return std::nullopt;
        Report r;
        if (form == TableForm::dfaMatch) {
            const TableRead read = readDfa(text, letters, m + 1, space);
            if (whole(read)) return matchReport(pat, letters, space);
            r = dfaTrouble(pat, letters, read, m + 1);
        } else {
            FormRow row = readFormRow(text, m);
            if (row.trouble.empty()) return rowReport(pat, letters, row.values, form);
            r = troubleOnly(pat, letters, std::move(row.trouble));
        }
        r.form = form;
        r.sameAs = namedForm(pat, letters, text, space);
        if (const FormRow row = readFormRow(text, m); !r.sameAs && row.trouble.empty())
            if (const std::optional<NearForm> near = nearestFailureForm(pat, letters, row.values.data(), m)) {
                r.looksLike = near->form;
                r.looksRight = near->right;
            }
        return r;
    }
    if (whole(readDfa(text, letters, m, space))) {
        const std::optional<TableForm> form = closestForm(pat, letters, space.cells.data(), letters.size() * m);
        if (form && isFailureForm(*form))  // one letter: as many values as a row
            return rowReport(pat, letters, {space.cells.begin(), space.cells.begin() + static_cast<std::ptrdiff_t>(m)},
                             *form);
        return std::nullopt;
    }
    if (whole(readDfa(text, letters, m + 1, space))) return matchReport(pat, letters, space);
    const FormRow row = readFormRow(text, m);
    if (!row.trouble.empty()) return std::nullopt;
    return rowReport(pat, letters, row.values, *closestForm(pat, letters, row.values.data(), m));
}

Report formReportOf(std::string_view pat, std::string_view letters, TableForm form,
                    const std::vector<std::int32_t>& values, FormSpace& space) {
    if (isFailureForm(form)) return rowReport(pat, letters, values, form);
    space.cells = values;
    if (form == TableForm::dfaMatch) return matchReport(pat, letters, space);
    const TableView t{pat, letters, space.cells.data()};
    Report r = reportOf(t, compare(t));
    if (r.result != TableResult::automaton) r.sameAs = sameAsOfDfa(t);
    return r;
}

void nameFormOfTrouble(Report& r, std::string_view pat, std::string_view letters, const TableRead& read,
                       const std::vector<std::int32_t>& cells) {
    if (read.trouble.kind != TableTrouble::Kind::count || read.labelled) return;
    const std::uint64_t count = read.trouble.count;
    if (count >= cells.size()) return;
    const auto n = static_cast<std::size_t>(count);
    r.sameAs = formOfValues(pat, letters, cells.data(), n);
    if (r.sameAs) return;
    if (const std::optional<NearForm> near = nearestFailureForm(pat, letters, cells.data(), n)) {
        r.looksLike = near->form;
        r.looksRight = near->right;
    }
}

std::optional<TableForm> sameAsOfDfa(const TableView& table) {
    if (table.letters.size() != 1) return std::nullopt;
    const std::optional<TableForm> f = formOfValues(table.pat, table.letters, table.cells, table.entries());
    return f == TableForm::dfa ? std::nullopt : f;
}

std::string formLineSaid(const Report& r) {
    const FormCheck& c = r.formCheck;
    const std::string title(formTitle(r.form));
    if (c.right()) return "this pattern's " + title + "; " + automatonSaid(r.pat, r.letters);
    std::string said = title + ", differs in " + decimal(r.differing) + " of " + decimal(r.entries()) + " entries: ";
    const char* between = "";
    for (const FormEntry& e : c.differing) {
        (said += between) += formEntrySaid(r.pat, c, e);
        between = "; ";
    }
    if (const std::string mistake = formMistakeSaid(c); !mistake.empty()) said += "; " + mistake;
    if (c.givesAutomaton) said += "; its links give the KMP automaton all the same";
    return said;
}

std::string formClause(const Report& r) {
    // A failure form's own clause names it already (formMistakeSaid).
    if (r.looksLike)
        return "; these " + decimal(r.pat.size()) + " values look like this pattern's " +
               std::string(formTitle(*r.looksLike)) + ", " + decimal(r.looksRight) + " of them right (--form " +
               std::string(formName(*r.looksLike)) + " grades them)";
    if (!r.sameAs || (isFailureForm(r.form) && r.result != TableResult::trouble)) return "";
    return "; " + sameFormSaid(*r.sameAs, formEntries(*r.sameAs, r.pat.size(), r.letters.size()));
}

std::string matchSaid(const Report& r) {
    if (r.form != TableForm::dfaMatch) return "";
    return ", with state " + decimal(r.m()) + " for the match";
}
