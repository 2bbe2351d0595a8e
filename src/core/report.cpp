// report: the facts of a check, gathered once; see report.h.
#include "report.h"

#include "automaton.h"
#include "roots.h"
#include "table_reader.h"

#include <algorithm>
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
    if (d.letter == static_cast<unsigned char>(pat[d.state]))
        d.rule = Rule::continues;
    else if (d.state == 0)
        d.rule = Rule::stays;
    else {
        d.rule = Rule::restart;
        d.restart = c.restart[d.state];
    }
    d.root = isRootMistake(table, roots, e);
    return d;
}

}  // namespace

Report reportOf(const TableView& table, Comparison c, std::size_t listed) {
    Report r;
    r.result = c.result;
    r.pat = table.pat;
    r.letters = table.letters;
    r.cells = table.cells;
    r.differing = c.differing;
    r.right = r.entries() - c.differing;
    if (c.result == TableResult::automaton) return r;
    const std::size_t m = table.m();
    // A slip is the one mistake of a table it explains: its entries are not
    // followed over the table as typed, which is not the table meant.
    Roots roots;
    if (c.slip.kind == Slip::Kind::none) {
        roots = rootsOf(table, c.A, listed);
    } else {
        roots.brokenAt = 0;  // nothing follows
        roots.count = c.differing;
    }
    r.rootMistakes = roots.count;
    r.wrong.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(listed, c.differing)));
    for (std::size_t e = 0; e < table.entries() && r.wrong.size() < listed; ++e) {
        if (table.cells[e] == c.A[e]) continue;
        r.wrong.push_back(entryOf(table, c, roots, e));
        if (c.slip.kind != Slip::Kind::none) roots.roots.push_back(e);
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
    for (std::size_t e = 0; e < L; ++e) --cells[e];
    try {
        Report shifted = reportOf(table, compare(table));
        // A renumbered table searches as the automaton does: only the
        // automaton itself is better.
        if (shifted.result == TableResult::automaton ||
            (r.result != TableResult::renumbered && shifted.differing < r.differing)) {
            r = std::move(shifted);
            r.fromOne = true;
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

// rightOf: the entries that read placed and that are A's.
std::uint64_t rightOf(const TableView& table, const TableRead& read, const std::int32_t* A) {
    const std::size_t m = table.m();
    std::uint64_t right = 0;
    if (read.labelled) {
        for (std::size_t k = 0; k < read.rows.size(); ++k)
            if (read.rows[k])
                for (std::size_t e = k * m; e < (k + 1) * m; ++e) right += table.cells[e] == A[e];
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
    return r;
}

namespace {
Score scoreAsRead(const Report& r, ScoreRule rule);
}  // namespace

Score reportScore(const Report& r, ScoreRule rule) {
    // A table graded by a convention costs one entry, as a slip does.
    const Score s = scoreAsRead(r, rule);
    return r.fromOne && rule != ScoreRule::strict ? lessOne(s) : s;
}

namespace {
// The right entries of a table read numbered from 1 as it was typed: each
// value one more than the cells it was graded as.
std::uint64_t rightAsTyped(const Report& r) {
    const std::int32_t* A = r.automaton();
    std::uint64_t right = 0;
    for (std::size_t e = 0; A && e < r.entries(); ++e) right += std::int64_t{r.cells[e]} + 1 == A[e];
    return right;
}

Score scoreAsRead(const Report& r, ScoreRule rule) {
    const std::uint64_t entries = r.entries();
    if (r.result == TableResult::trouble) return troubleScore(entries);
    if (isFailureForm(r.form)) return formScore(r.formCheck, rule);
    if (rule == ScoreRule::strict && r.fromOne) return {rightAsTyped(r), entries};
    if (r.result == TableResult::automaton) return {entries, entries};
    if (rule == ScoreRule::strict) return {r.right, entries};
    if (r.slip.kind != Slip::Kind::none) return lessOne({entries, entries});
    return {entries - r.rootMistakes, entries};
}
}  // namespace
