// report: the facts of a check, gathered once; see report.h.
#include "report.h"

#include "automaton.h"
#include "decimal.h"
#include "roots.h"
#include "table_reader.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

const char* resultName(TableResult r) {
    switch (r) {
    case TableResult::automaton:
        return "automaton";
    case TableResult::differs:
        return "differs";
    case TableResult::renumbered:
        return "renumbered";
    case TableResult::gaveUp:
        return "gave_up";
    case TableResult::trouble:
        break;
    }
    return "trouble";
}

ReportSlip slipOf(const Report& r) {
    if (r.fit.kind == Fit::Kind::missing) return {SlipKind::oneMissing, r.fit.at, 0};
    if (r.fit.kind == Fit::Kind::tooMany) return {SlipKind::oneTooMany, r.fit.at, 0};
    if (isFailureForm(r.form) && r.formCheck.shift != FormCheck::Shift::none)
        return {SlipKind::shifted, 0, r.formCheck.shift == FormCheck::Shift::later ? 1 : -1};
    switch (r.slip.kind) {
    case Slip::Kind::rowsPermuted:
        return {SlipKind::rowsPermuted, 0, 0};
    case Slip::Kind::stateByState:
        return {SlipKind::stateByState, 0, 0};
    case Slip::Kind::oneTooMany:
        return {SlipKind::oneTooMany, r.slip.at, 0};
    case Slip::Kind::oneMissing:
        return {SlipKind::oneMissing, r.slip.at, 0};
    case Slip::Kind::none:
        break;
    }
    return {};
}

const char* slipName(SlipKind kind) {
    switch (kind) {
    case SlipKind::rowsPermuted:
        return "rows_permuted";
    case SlipKind::stateByState:
        return "state_by_state";
    case SlipKind::oneTooMany:
        return "one_too_many";
    case SlipKind::oneMissing:
        return "one_missing";
    case SlipKind::shifted:
        return "shifted";
    case SlipKind::none:
        break;
    }
    return "";
}

ReportEntry::Rule columnRule(std::string_view pat, unsigned char letter, std::size_t state) {
    using Rule = ReportEntry::Rule;
    if (letter == static_cast<unsigned char>(pat[state])) return Rule::continues;
    return state == 0 ? Rule::stays : Rule::restart;
}

namespace {

// The differing entry e of table against c, with its reason and whether
// it is a root mistake by roots.
Report::Entry entryOf(const TableView& table, const Comparison& c, const Roots& roots, std::size_t e) {
    using Rule = Report::Entry::Rule;
    const std::string_view pat = table.pat;
    Report::Entry d;
    d.index = e;
    d.row = e / table.m();
    d.state = e % table.m();
    d.letter = static_cast<unsigned char>(table.letters[d.row]);
    d.value = table.cells[e];
    d.should = c.A[e];
    if (d.state + 1 <= Report::reasonsUpTo) {
        d.told = true;
        (d.read = pat.substr(0, d.state)) += static_cast<char>(d.letter);
        d.border = pat.substr(0, static_cast<std::size_t>(d.should));
    }
    d.rule = columnRule(pat, d.letter, d.state);
    if (d.rule == Rule::restart) d.restart = c.restart[d.state];
    d.root = isRootMistake(table, roots, e);
    return d;
}

}  // namespace

namespace {

// Whether every value of table is 0.
bool allZero(const std::int32_t* cells, std::size_t n) {
    return std::all_of(cells, cells + n, [](std::int32_t v) { return v == 0; });
}

// Whether every spine entry of table, pat[j] at state j, is not j + 1.
bool spineWrongOf(const TableView& table) {
    const std::size_t m = table.m();
    const std::array<std::size_t, 256> row = letterRows(table.letters);
    for (std::size_t j = 0; j < m; ++j)
        if (table.cells[row[static_cast<unsigned char>(table.pat[j])] * m + j] == static_cast<std::int32_t>(j + 1))
            return false;
    return true;
}

// Whether every value of table is A's one more, as in a table whose states
// are numbered from 1.
bool oneMoreEach(const TableView& table, const std::vector<std::int32_t>& A) {
    for (std::size_t e = 0; e < table.entries(); ++e)
        if (std::int64_t{table.cells[e]} != std::int64_t{A[e]} + 1) return false;
    return true;
}

// The renumbering of a table that searches as A does: the table's state for
// each of A's, by walking both from 0 (each of A's states is met, and the
// two are the same but for their numbers), the moved ones ascending.
std::vector<std::pair<std::int32_t, std::int32_t>> renumberingOf(const TableView& table,
                                                                 const std::vector<std::int32_t>& A) {
    const std::size_t m = table.m(), L = table.letters.size();
    std::vector<std::int32_t> to(m, -1);
    std::vector<std::size_t> queue = {0};
    to[0] = 0;
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const std::size_t a = queue[q];
        const auto b = static_cast<std::size_t>(to[a]);
        for (std::size_t k = 0; k < L; ++k) {
            const std::int32_t na = A[k * m + a], nb = table.cells[k * m + b];
            if (na < 0 || static_cast<std::size_t>(na) >= m || to[static_cast<std::size_t>(na)] >= 0) continue;
            if (nb < 0 || static_cast<std::size_t>(nb) >= m) continue;  // not met in a renumbered table
            to[static_cast<std::size_t>(na)] = nb;
            queue.push_back(static_cast<std::size_t>(na));
        }
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> moved;
    for (std::size_t a = 1; a < m; ++a)
        if (to[a] != static_cast<std::int32_t>(a)) moved.emplace_back(static_cast<std::int32_t>(a), to[a]);
    return moved;
}

}  // namespace

Report automatonReport(std::string_view pat, std::string_view letters) {
    Report r;
    r.result = TableResult::automaton;
    r.pat = pat;
    r.letters = letters;
    r.right = r.entries();
    return r;
}

Report reportOf(const TableView& table, Comparison c, std::size_t listed) {
    using Cause = Report::Cause;
    Report r;
    r.result = c.result;
    r.pat = table.pat;
    r.letters = table.letters;
    r.cells = table.cells;
    r.differing = c.differing;
    r.right = r.entries() - c.differing;
    r.zeros = allZero(table.cells, table.entries());
    if (c.result == TableResult::automaton) return r;
    const std::size_t m = table.m();
    r.spineWrong = spineWrongOf(table);
    // One cause that explains every differing entry is the one mistake of
    // the table: its entries are not followed over the table as typed,
    // which is not the table meant, and none of them is a root mistake.
    if (c.result == TableResult::renumbered) r.renumbering = renumberingOf(table, c.A);
    if (c.slip.kind != Slip::Kind::none) {
        r.explainedBy = Cause::slip;
    } else if (c.result == TableResult::renumbered) {
        r.explainedBy = Cause::renumbering;
    } else if (table.entries() >= 2 && oneMoreEach(table, c.A)) {
        r.explainedBy = Cause::convention;
    }
    Roots roots;
    if (r.explainedBy == Cause::none) roots = rootsOf(table, c.A, listed);
    r.rootMistakes = roots.count;
    r.wrong.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(listed, c.differing)));
    for (std::size_t e = 0; e < table.entries() && r.wrong.size() < listed; ++e) {
        if (table.cells[e] == c.A[e]) continue;
        r.wrong.push_back(entryOf(table, c, roots, e));
        if (r.explainedBy != Cause::none) r.wrong.back().root = false;
    }
    r.roots.reserve(roots.roots.size());
    for (const std::size_t e : roots.roots) r.roots.push_back({e / m, e % m});
    r.slip = std::move(c.slip);
    if (c.result == TableResult::differs) {
        r.shortest = lettersOf(table.letters, c.text);
        r.thisMatrix = searchLetters(table.cells, m, c.text);
        r.theAutomaton = searchLetters(c.A.data(), m, c.text);
        r.part = c.part;
    }
    r.A = std::move(c.A);
    return r;
}

void preferFromOne(const TableView& table, std::int32_t* cells, Report& r) {
    const std::size_t L = table.entries();
    // One entry is no convention: the value and the one less are alike.
    if (L < 2) return;
    const bool only = r.explainedBy == Report::Cause::convention;
    const std::uint64_t typed = reportScore(r, ScoreRule::followThrough).points;
    for (std::size_t e = 0; e < L; ++e) --cells[e];
    try {
        Report shifted = reportOf(table, compare(table));
        shifted.fromOne = true;
        // The convention is taken when it explains the table better than
        // its mistakes do, its cost counted: not when they tie.
        if (only || reportScore(shifted, ScoreRule::followThrough).points > typed) {
            if (shifted.result == TableResult::automaton) shifted.explainedBy = Report::Cause::convention;
            r = std::move(shifted);
            return;
        }
    } catch (const std::bad_alloc&) {}
    for (std::size_t e = 0; e < L; ++e) ++cells[e];
}

namespace {

// rowSlipOf: whether the trouble is a labelled row one value short or over,
// which is fitted as bare values are.
bool rowSlipOf(const TableView& table, const TableTrouble& t) {
    const std::size_t m = table.m();
    return t.kind == TableTrouble::Kind::rowLength && t.row < table.letters.size() && !t.wideRows &&
           (t.count + 1 == m || t.count == m + 1);
}

// rightOf: the entries that read placed and that are A's, the values of a
// labelled row one short or over among them.
std::uint64_t rightOf(const TableView& table, const TableRead& read, const std::int32_t* A) {
    const std::size_t m = table.m();
    std::uint64_t right = 0;
    if (read.labelled) {
        for (std::size_t k = 0; k < read.rows.size(); ++k)
            if (read.rows[k])
                for (std::size_t e = k * m; e < (k + 1) * m; ++e) right += table.cells[e] == A[e];
        // A row one value short or over: the values of it placed.
        if (rowSlipOf(table, read.trouble) && !read.rows[read.trouble.row]) {
            const std::size_t from = read.trouble.row * m, placed = std::min<std::size_t>(read.trouble.count, m);
            for (std::size_t e = from; e < from + placed; ++e) right += table.cells[e] == A[e];
        }
    } else {
        for (std::size_t e = 0; e < read.placed; ++e) right += table.cells[e] == A[e];
    }
    return right;
}

// rowFit: the fit of the row of trouble t, one value short or over, to A's
// row, as an entry of the table; none when it fits neither way.
Fit rowFit(const TableView& table, const TableTrouble& t, const std::vector<std::int32_t>& A) {
    const std::size_t m = table.m();
    const auto from = static_cast<std::ptrdiff_t>(t.row * m);
    std::vector<std::int32_t> values(table.cells + from, table.cells + from + static_cast<std::ptrdiff_t>(m)),
        row(A.begin() + from, A.begin() + from + static_cast<std::ptrdiff_t>(m));
    values.resize(static_cast<std::size_t>(t.count));
    if (t.count > m) values.back() = t.extra;
    Fit f = fitOf(values.data(), values.size(), row);
    // Every value right but the row's last: that last one is missing, or
    // one too many.
    if (f.kind == Fit::Kind::right && f.at + 1 >= m) f.kind = t.count < m ? Fit::Kind::missing : Fit::Kind::tooMany;
    if (f.kind == Fit::Kind::missing || f.kind == Fit::Kind::tooMany) return {f.kind, t.row * m + std::min(f.at, m)};
    return {};
}

// mendable: whether r, the report of a table read with trouble read.trouble
// and fitted, is the automaton once its one slip is mended: a count of
// bare values one short or over whose values fit (a value missing, one
// too many, or every one right and one left out or over at the end), or a
// labelled row one value short or over that fits its row when every other
// row was read and is right.
bool mendable(const TableView& table, const TableRead& read, const Report& r) {
    const TableTrouble& t = read.trouble;
    const std::uint64_t L = table.entries();
    if (t.kind == TableTrouble::Kind::count) {
        if (read.labelled || t.wideRows) return false;
        if (t.count + 1 == L) return r.fit.kind == Fit::Kind::missing || r.fit.kind == Fit::Kind::right;
        return t.count == L + 1 && (r.fit.kind == Fit::Kind::tooMany || r.fit.kind == Fit::Kind::right);
    }
    if (t.kind != TableTrouble::Kind::rowLength) return false;
    if (r.fit.kind != Fit::Kind::missing && r.fit.kind != Fit::Kind::tooMany) return false;
    const std::size_t m = table.m();
    for (std::size_t k = 0; k < table.letters.size(); ++k) {
        if (k == t.row) continue;
        if (k >= read.rows.size() || !read.rows[k]) return false;
        if (!std::equal(table.cells + k * m, table.cells + (k + 1) * m,
                        r.A.begin() + static_cast<std::ptrdiff_t>(k * m)))
            return false;
    }
    return true;
}

// countFit: the fit of k bare values to A. One value past the table is
// kept: more than one over cannot be one too many.
Fit countFit(const TableView& table, std::uint64_t k, const std::vector<std::int32_t>& A) {
    const std::size_t L = table.entries();
    const Fit f = fitOf(table.cells, static_cast<std::size_t>(std::min<std::uint64_t>(k, L + 1)), A);
    return f.kind == Fit::Kind::tooMany && k > L + 1 ? Fit{} : f;
}

}  // namespace

Report troubleReport(const TableView& table, const TableRead& read) {
    Report r;
    r.pat = table.pat;
    r.letters = table.letters;
    r.cells = table.cells;
    r.troubleKind = read.trouble.kind;
    const TableTrouble& t = read.trouble;
    const bool rowSlip = rowSlipOf(table, t);
    const bool placed =
        read.placed > 0 || rowSlip || std::find(read.rows.begin(), read.rows.end(), true) != read.rows.end();
    if (!placed) return r;
    try {
        r.A = kmpAutomaton(table.pat, table.letters);
    } catch (const std::bad_alloc&) {
        return r;
    }
    r.right = rightOf(table, read, r.A.data());
    if (rowSlip) r.fit = rowFit(table, t, r.A);
    if (t.kind == TableTrouble::Kind::count) r.fit = countFit(table, t.count, r.A);
    if (mendable(table, read, r)) {
        r.result = TableResult::differs;
        r.mended = true;
        r.explainedBy = Report::Cause::slip;
        r.noShortest = "it is graded as its slip mended, not searched";
        // Every value right, one short or over: the one missing is the
        // last, or the one too many is the one past the table.
        if (r.fit.kind == Fit::Kind::right)
            r.fit.kind = r.fit.at < table.entries() ? Fit::Kind::missing : Fit::Kind::tooMany;
    }
    return r;
}

void withoutLastColumn(Report& r) {
    r.lastColumnMissing = true;
    for (ReportEntry& d : r.wrong) d.missing = d.state + 1 == r.m();
    r.result = TableResult::differs;
    r.shortest.clear();
    r.part = {};
    r.noShortest = "the column of state " + decimal(r.m() - 1) + " is missing";
}

std::string_view conventionName(const Report& r) {
    if (r.fromOne) return "from_one";
    if (r.matchColumn) return "match_column";
    return "";
}

std::string_view causeName(const Report& r) {
    switch (r.explainedBy) {
    case Report::Cause::slip:
        return "slip";
    case Report::Cause::renumbering:
        return "renumbering";
    case Report::Cause::convention:
        return "convention";
    case Report::Cause::none:
        break;
    }
    return "";
}

namespace {
// The states of pairs, "1, 2 and 3", the first of them (a when first
// holds, else t), at most most of them, then how many more.
std::string statesOf(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs, bool first, std::size_t most) {
    const std::size_t n = std::min(pairs.size(), most);
    std::string s;
    for (std::size_t k = 0; k < n; ++k) {
        s += k == 0 ? "" : k + 1 == n && n == pairs.size() ? " and " : ", ";
        s += decimal(first ? pairs[k].first : pairs[k].second);
    }
    return s;
}
}  // namespace

std::string renumberingSaid(const Report& r) {
    const auto& moved = r.renumbering;
    std::vector<std::pair<std::int32_t, std::int32_t>> swaps;
    bool swapsOnly = true;
    for (const auto& pair : moved) {
        const std::int32_t a = pair.first, t = pair.second;
        // moved ascends by its first state: t's pair is found by halving.
        const auto back = std::lower_bound(moved.begin(), moved.end(), t,
                                           [](const auto& p, std::int32_t state) { return p.first < state; });
        swapsOnly = swapsOnly && back != moved.end() && back->first == t && back->second == a;
        if (a < t) swaps.emplace_back(a, t);
    }
    constexpr std::size_t fewPairs = 3, fewStates = 4;
    if (swapsOnly) {
        const std::size_t n = std::min(swaps.size(), fewPairs);
        std::string s = "states ";
        for (std::size_t k = 0; k < n; ++k)
            (s += k == 0                            ? ""
                  : k + 1 == n && n == swaps.size() ? ", and "
                                                    : ", ") +=
                decimal(swaps[k].first) + " and " + decimal(swaps[k].second);
        s += n > 1 && n == swaps.size() ? ", are swapped" : " are swapped";
        if (swaps.size() > n) s += ", and " + decimal(swaps.size() - n) + " more pairs";
        return s;
    }
    std::string s = "the automaton's states " + statesOf(moved, true, fewStates) + " are numbered " +
                    statesOf(moved, false, fewStates);
    if (moved.size() > fewStates) s += ", and " + decimal(moved.size() - fewStates) + " more states are renumbered";
    return s;
}

Score reportScore(const Report& r, ScoreRule rule) {
    using Cause = Report::Cause;
    if (r.result != TableResult::trouble && isFailureForm(r.form)) return formScore(r.formCheck, rule);
    ScoreFacts f;
    f.max = r.maxEntries();
    f.trouble = r.result == TableResult::trouble;
    f.zeros = r.zeros;
    f.wrong = r.mended ? f.max - std::min(f.max, r.right) : r.differing;
    f.roots = r.rootMistakes;
    // A table typed numbered from 1 and graded as typed (the dialogue's)
    // is explained by that convention as by a slip.
    f.explained = r.explainedBy == Cause::slip || r.explainedBy == Cause::renumbering ||
                  (r.explainedBy == Cause::convention && !r.fromOne);
    f.spineWrong = r.spineWrong;
    f.cost = r.fromOne ? 1 : 0;
    return scoreOf(f, rule);
}
