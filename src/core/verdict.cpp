// The verdict: the words a console's session closes with, on the Report of
// a table held against the KMP automaton (comparison.h, report.h).
//
// What the verdict says of the differences is said in the terms a table is
// made by hand in: each entry by the rule of its column (a match moves on, a
// mismatch copies the restart column X), the text by the step where the
// walks part, and a table wrong all over by the one typing slip that made
// it, if one did.
#include "verdict.h"

#include "automaton.h"
#include "decimal.h"
#include "report.h"
#include "rules.h"
#include "shown.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
using Result = TableResult;
}  // namespace

std::string said(const Outcome& o) {
    const std::string after = " after " + decimal(o.compares) + " compares";
    return o.found ? "found at " + decimal(o.offset) + after : "no match" + after;
}

std::string saidPlainly(const Outcome& o, std::size_t m) {
    std::string s = said(o);
    if (o.found && o.offset < 0)
        s += " (it reached state " + decimal(m) + " after only " + decimal(o.compares) +
             (o.compares == 1 ? " letter)" : " letters)");
    else if (!o.found && !live(o.state, m))
        s += " (it stopped at state " + decimal(o.state) + ", which is not a state)";
    return s;
}

std::string entryNamed(unsigned char letter, std::size_t state, EntryNaming how) {
    return letterShown(letter) + (how == EntryNaming::full ? " at state " : " at ") + decimal(state);
}

std::string entryNamed(std::string_view letters, std::size_t m, std::size_t e, EntryNaming how) {
    return entryNamed(static_cast<unsigned char>(letters[e / m]), e % m, how);
}

std::string valueAt(std::string_view letters, std::size_t m, std::size_t e) {
    return "value " + decimal(e + 1) + " (" + entryNamed(letters, m, e) + ")";
}

namespace {
const std::string shifted = "; the values after it are shifted by one.";
}  // namespace

std::string fitSaid(std::string_view letters, std::size_t m, std::size_t k, const Fit& f) {
    const std::size_t L = letters.size() * m;
    if (k == 0) return "";
    switch (f.kind) {
    case Fit::Kind::none:
        return "";
    case Fit::Kind::right:
        if (k >= L) return "";
        return "The " + decimal(k) + (k == 1 ? " value read is" : " values read are") +
               " right so far; the next one is " + entryNamed(letters, m, k) + ".";
    case Fit::Kind::missing:
        return "It looks like a value is missing at " + valueAt(letters, m, f.at) + shifted;
    case Fit::Kind::tooMany:
        return "It looks like one value too many was typed as " + valueAt(letters, m, f.at) + shifted;
    }
    return "";
}

namespace {
// Whether token starts as a number does, a digit after an optional sign: a
// number beyond 32 bits, not a text.
bool looksNumeric(std::string_view token) {
    const std::size_t d = !token.empty() && (token[0] == '+' || token[0] == '-');
    return d < token.size() && token[d] >= '0' && token[d] <= '9';
}
}  // namespace

void shortfall(const TableView& table, std::size_t k, const std::string_view* refused, std::string& text) {
    // Nothing is said of no values, and the automaton costs as much as the
    // table: a long pattern's entry that ended at once does not pay for it.
    if (k == 0) return;
    const std::size_t L = table.entries();
    const std::vector<std::int32_t> A = kmpAutomaton(table.pat, table.letters);
    const Fit f = fitOf(table.cells, k, A);
    const std::string sentence = fitSaid(table.letters, table.m(), k, f);
    if (sentence.empty()) return;
    std::string lines = "  " + sentence + "\n";
    if (refused && k + 1 == L && !looksNumeric(*refused))
        lines += "  " + quoted(*refused, shownToken) + " was read as value " + decimal(k + 1) + ".\n";
    text += lines;
}

std::string spelled(std::string_view letters, const std::vector<std::size_t>& rows) {
    std::string plain, shown;
    for (const std::size_t r : rows) {
        const std::string one = letterShown(static_cast<unsigned char>(letters[r]));
        plain += one;
        (shown += shown.empty() ? "" : " ") += one;
    }
    return plain.size() == rows.size() ? plain : shown;
}

namespace {

// The line of the slip, if there is one; "" if not.
std::string slipLine(const Report& r) {
    const std::string_view uniqs = r.letters;
    const std::string looks = "  It looks like ";
    const ReportSlip slip = slipOf(r);
    switch (slip.kind) {
    case SlipKind::none:
    case SlipKind::shifted:  // a failure form's, which its own line says
        return "";
    case SlipKind::rowsPermuted: {
        std::vector<std::size_t> ascending(r.slip.rows.size());
        for (std::size_t k = 0; k < ascending.size(); ++k) ascending[k] = k;
        return looks + "the rows were entered in the letter order " + spelled(uniqs, r.slip.rows) +
               "; they go in the order " + spelled(uniqs, ascending) + ".";
    }
    case SlipKind::stateByState:
        return looks + "the values were entered state by state; they go letter by letter, a row of " + decimal(r.m()) +
               " values for each letter.";
    case SlipKind::oneTooMany:
    case SlipKind::oneMissing:
        return "  " + fitSaid(uniqs, r.m(), r.entries(),
                              {slip.kind == SlipKind::oneTooMany ? Fit::Kind::tooMany : Fit::Kind::missing, slip.at});
    }
    return "";
}

}  // namespace

std::string reasonSaid(const ReportEntry& d) {
    using Rule = ReportEntry::Rule;
    std::string why;
    if (d.told)
        why = quoted(d.read) + " ends with " + (d.border.empty() ? std::string("no prefix") : quoted(d.border)) + "; ";
    switch (d.rule) {
    case Rule::continues:
        return why + letterShown(d.letter) + " continues the match";
    case Rule::stays:
        return why + "state 0 stays on a mismatch";
    case Rule::restart:
        break;
    }
    return why + "as at restart state " + decimal(d.restart);
}

std::string entryLine(const ReportEntry& d) {
    return entryNamed(d.letter, d.state) + ": " + (d.missing ? std::string("missing") : decimal(d.value)) +
           ", should be " + decimal(d.should) + " (" + reasonSaid(d) + ")";
}

namespace {

// The line that says which of the differing entries are root mistakes
// (the first shownEntries of them named) and that the others follow from
// them; "" when none follows (one follows only from a root mistake).
std::string rootsLine(const Report& r) {
    const std::uint64_t roots = r.rootMistakes;
    if (roots == 0 || roots >= r.differing) return "";
    const std::uint64_t follow = r.differing - roots;
    const std::size_t named = std::min(r.roots.size(), shownEntries);
    std::string which;
    for (std::size_t n = 0; n < named; ++n)
        (which += n ? ", " : "") += entryNamed(static_cast<unsigned char>(r.letters[r.roots[n].row]), r.roots[n].state);
    if (roots > named) which += ", and " + decimal(roots - named) + " more";
    const bool one = roots == 1;
    return "  " + decimal(roots) + " of these " + decimal(r.differing) + " entries " +
           (one ? "is a root mistake (" : "are root mistakes (") + which + "); the other " +
           (follow == 1 ? std::string("follows") : decimal(follow) + " follow") + " from " + (one ? "it." : "them.");
}

// What a search for every occurrence found: "found at 0 and 6", "no match".
std::string foundEvery(const std::vector<std::int64_t>& at) {
    if (at.empty()) return "no match";
    std::string s = "found at ";
    for (std::size_t k = 0; k < at.size(); ++k)
        (s += k == 0 ? "" : k + 1 == at.size() ? " and " : ", ") += decimal(at[k]);
    return s;
}

// The line that names what alone explains a table that differs, when that
// is no slip: "  It looks like the states were renumbered: states 1 and 2
// are swapped." or "  It looks like the states were numbered from 1: each
// value is one more than the automaton's."; "" for neither.
std::string causeLine(const Report& r) {
    if (r.result == Result::renumbered && !r.renumbering.empty())
        return "  It looks like the states were renumbered: " + renumberingSaid(r) + ".";
    if (r.explainedBy == Report::Cause::convention && !r.fromOne)
        return "  It looks like the states were numbered from 1: each value is one more than the automaton's.";
    return "";
}

// The last lines: how the comparison ended and, with a text, what the two
// searches of it report and where their walks part.
std::vector<std::string> ending(const Report& r) {
    if (r.result == Result::renumbered) return {"Every text is searched alike: the states are only renumbered."};
    if (r.result == Result::gaveUp)
        return {"No text searched differently was found: the pattern is too long for the search."};
    if (r.shortest.empty()) return {"No text is searched differently: " + r.noShortest + "."};
    if (r.everyMatch)
        return {"Shortest text searched differently for every occurrence: " + r.shortest,
                "  this matrix:   " + foundEvery(r.thisEvery), "  the automaton: " + foundEvery(r.theAutomatonEvery)};
    std::vector<std::string> lines = {"Shortest text searched differently: " + r.shortest,
                                      "  this matrix:   " + saidPlainly(r.thisMatrix, r.m()),
                                      "  the automaton: " + saidPlainly(r.theAutomaton, r.m())};
    const Parting& p = r.part;
    if (p.i != 0)
        lines.push_back("  They part at letter " + decimal(p.i) + " of the text, " +
                        entryNamed(static_cast<unsigned char>(r.letters[p.k]), p.j) + ": this matrix goes to " +
                        decimal(p.v) + ", the automaton to " + decimal(p.t) + ".");
    return lines;
}

}  // namespace

int verdict(const TableView& table, std::string& text) {
    return verdict(reportOf(table, compare(table), shownEntries), text);
}

int verdict(const Report& r, std::string& text) {
    if (r.result == Result::automaton) {
        // The line holds the whole pattern: had at its size at once, where
        // growing by doubling would hold two copies of a long one.
        constexpr std::string_view is = "The DFA matrix is the KMP automaton of ";
        text.reserve(text.size() + is.size() + r.pat.size() + 2);
        (text += is) += r.pat;
        text += ".\n";
        return status::automaton;
    }
    // The lines are made first: nothing is added before the memory for
    // them is had.
    std::vector<std::string> lines = {"The DFA matrix differs from the KMP automaton of " + std::string(r.pat) +
                                      " in " + decimal(r.differing) + " of its " + decimal(r.entries()) + " entries:"};
    if (std::string hint = slipLine(r); !hint.empty()) lines.push_back(std::move(hint));
    if (std::string cause = causeLine(r); !cause.empty()) lines.push_back(std::move(cause));
    for (std::size_t n = 0; n < r.wrong.size() && n < shownEntries; ++n) lines.push_back("  " + entryLine(r.wrong[n]));
    if (r.differing > shownEntries) lines.push_back("  and " + decimal(r.differing - shownEntries) + " more");
    if (std::string roots = rootsLine(r); !roots.empty()) lines.push_back(std::move(roots));
    for (std::string& line : ending(r)) lines.push_back(std::move(line));
    std::string all;
    for (const std::string& line : lines) (all += line) += '\n';
    text += all;
    return status::differs;
}
