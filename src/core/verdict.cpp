// The verdict: the entered table against the KMP automaton, and a shortest
// text that tells them apart.
//
// Both tables are walked in step over the same text, as KMP::search walks
// them: a walk stops after the step that leaves the states 0..m-1; state m is
// a match at i - m, any other stop (only the matrix can make one) is no match
// after the steps taken, and a walk that runs off the text is no match after
// n. The two reports differ as soon as exactly one walk reaches m; a stray
// stop of the matrix shows one letter later, whatever the letter, when the
// automaton's report moves on and the matrix's does not. So a breadth-first
// search over pairs (automaton state, matrix state), letters in ascending
// order, with "the matrix has stopped" as one more node, meets first the
// first of the shortest texts. Every pair is a running state of both (a
// pair that has both matched is alike for ever and is dropped), so there are
// at most m x m of them, each expanded over the letters once.
//
// What the verdict says of the differences is said in the terms a table is
// made by hand in: each entry by the rule of its column (a match moves on, a
// mismatch copies the restart column X), the text by the step where the
// walks part, and a table wrong all over by the one typing slip that made
// it, if one did. Each slip is tested in one pass over the entries against
// A, so naming it costs no table of its own.
#include "verdict.h"

#include "automaton.h"
#include "decimal.h"
#include "report.h"
#include "rules.h"
#include "shown.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Bounds of the pair search. With letters x m x m <= 2^22 there are at most
// 2^21 pairs when letters >= 2 (and at most m with one letter, where the
// walk is a single path that the automaton ends after m steps), and at most
// 2^22 steps, so the search always finishes within them.
constexpr std::uint64_t maxPairs = std::uint64_t{1} << 21;
constexpr std::uint64_t maxSteps = std::uint64_t{1} << 24;
// Up to this many possible pairs (8 MiB of bits) every pair gets a bit;
// beyond, the pairs met are hashed. A hashed lookup misses the cache about
// twice, and the tables of so long a pattern miss too, so fewer pairs and
// steps are allowed: hashed, the bit table's caps took several times as
// long as these (bench/README.md#verdict).
constexpr std::uint64_t bitPairs = std::uint64_t{1} << 26;
constexpr std::uint64_t maxHashedPairs = std::uint64_t{1} << 20;
constexpr std::uint64_t maxHashedSteps = std::uint64_t{1} << 22;

constexpr std::int32_t stopped = -1;  // the matrix state of the node "the matrix has stopped"

struct Node {
    std::int32_t a, b;     // automaton state, matrix state
    std::uint32_t parent;  // the node this one was reached from
};

// The pairs met so far. A hashed table stores node numbers, not pairs, so it
// costs 4 bytes a slot; it holds at most maxHashedPairs, at half load.
class Seen {
public:
    Seen(std::uint64_t states, const std::vector<Node>& all) : m(states), nodes(all) {
        if (m * m <= bitPairs)
            bits.assign(m * m, false);
        else
            slots.assign(1u << 12, 0);
    }
    bool hashed() const { return !slots.empty(); }

    bool has(std::int32_t a, std::int32_t b) const {
        const std::uint64_t key = code(a, b);
        return slots.empty() ? bits[key] : slots[find(a, b, key)] != 0;
    }
    // Records (a, b), which is not there yet, as the node numbered next
    // (nodes.size(), before that node is added).
    void add(std::int32_t a, std::int32_t b) {
        const std::uint64_t key = code(a, b);
        if (slots.empty()) {
            bits[key] = true;
            return;
        }
        if (2 * (count + 1) > slots.size()) grow();
        slots[find(a, b, key)] = static_cast<std::uint32_t>(nodes.size()) + 1;
        ++count;
    }

private:
    std::uint64_t code(std::int32_t a, std::int32_t b) const {
        return static_cast<std::uint64_t>(a) * m + static_cast<std::uint64_t>(b);
    }
    // The slot of (a, b), or the empty slot where it belongs.
    std::size_t find(std::int32_t a, std::int32_t b, std::uint64_t key) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t s = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 40) & mask;; s = (s + 1) & mask) {
            if (!slots[s]) return s;
            const Node& n = nodes[slots[s] - 1];
            if (n.a == a && n.b == b) return s;
        }
    }
    void grow() {
        std::vector<std::uint32_t> old(slots.size() * 2, 0);
        old.swap(slots);
        for (const std::uint32_t v : old) {
            if (!v) continue;
            const Node& n = nodes[v - 1];
            slots[find(n.a, n.b, code(n.a, n.b))] = v;
        }
    }

    std::uint64_t m;
    const std::vector<Node>& nodes;
    std::vector<bool> bits;
    std::vector<std::uint32_t> slots;  // 0 empty, else node number + 1
    std::size_t count = 0;
};

using Result = Comparison::Result;
struct Difference {
    Result result;
    std::vector<std::size_t> text;  // letter numbers, when differs
};

// The pair search described at the top, over the automaton A and the matrix
// M (letterCount x m each): one loop nest kept whole for speed, read by the
// invariants stated at the top, so past the complexity bound that every
// other function keeps.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): the pair search, kept whole (above)
Difference shortestDifference(const std::int32_t* A, const std::int32_t* M, std::size_t m, std::size_t letterCount) {
    const std::int64_t accept = static_cast<std::int64_t>(m);
    std::vector<Node> nodes;
    std::vector<unsigned char> via;  // the letter that reached each node
    Seen seen(m, nodes);
    const std::uint64_t most =
        std::min<std::uint64_t>(seen.hashed() ? maxHashedPairs : maxPairs, static_cast<std::uint64_t>(m) * m);
    const std::uint64_t mostSteps = seen.hashed() ? maxHashedSteps : maxSteps;
    nodes.reserve(most + 1);  // and the stopped node
    via.reserve(most + 1);

    // The text to node q, then letter last.
    auto textTo = [&](std::size_t q, std::size_t last) {
        std::vector<std::size_t> text{last};
        for (; q != 0; q = nodes[q].parent) text.push_back(via[q]);
        std::reverse(text.begin(), text.end());
        return Difference{Result::differs, text};
    };

    seen.add(0, 0);
    nodes.push_back({0, 0, 0});
    via.push_back(0);
    bool stopMet = false;
    std::uint64_t steps = 0, pairs = 1;
    for (std::size_t q = 0; q < nodes.size(); ++q) {
        const Node at = nodes[q];
        if (at.b == stopped) return textTo(q, 0);
        if ((steps += letterCount) > mostSteps) return {Result::gaveUp, {}};
        for (std::size_t k = 0; k < letterCount; ++k) {
            const std::int32_t a = A[k * m + static_cast<std::size_t>(at.a)];
            const std::int32_t b = M[k * m + static_cast<std::size_t>(at.b)];
            if ((a == accept) != (b == accept)) return textTo(q, k);
            if (a == accept) continue;  // both match here, alike
            if (!live(b, m)) {          // not m, so a stray: the matrix has stopped
                if (stopMet) continue;
                stopMet = true;
                nodes.push_back({a, stopped, static_cast<std::uint32_t>(q)});
            } else {
                if (seen.has(a, b)) continue;
                if (pairs++ == most) return {Result::gaveUp, {}};
                seen.add(a, b);
                nodes.push_back({a, b, static_cast<std::uint32_t>(q)});
            }
            via.push_back(static_cast<unsigned char>(k));
        }
    }
    return {Result::renumbered, {}};
}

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

Parting partingOf(const std::int32_t* A, const std::int32_t* M, std::size_t m, const std::vector<std::size_t>& text) {
    Parting p;
    const auto um = static_cast<std::uint32_t>(m);
    std::uint32_t j = 0;
    walkFrom(0, static_cast<std::int64_t>(text.size()), j, um, [&](std::int64_t i, std::uint32_t s) {
        const std::size_t k = text[static_cast<std::size_t>(i)], e = k * m + s;
        if (M[e] == A[e]) return M[e];
        p = {static_cast<std::size_t>(i) + 1, k, static_cast<std::int32_t>(s), M[e], A[e]};
        return static_cast<std::int32_t>(um);  // ends the walk: the rest is not the shared one
    });
    return p;
}

namespace {

// The rows of A that the rows of M are, if every row of M is one and no two
// the same one; else none. A row of A holds j + 1 exactly at the states j
// where pat[j] is its letter, so the first j where a row of M holds j + 1
// names the one row of A it can be.
std::vector<std::size_t> rowsOfA(const TableView& M, const std::int32_t* A) {
    const std::size_t m = M.m(), letterCount = M.letters.size();
    const std::array<std::size_t, 256> row = letterRows(M.letters);
    std::vector<std::size_t> rows;
    std::vector<bool> taken(letterCount, false);
    for (std::size_t k = 0; k < letterCount; ++k) {
        const std::int32_t* Mk = M.cells + k * m;
        std::size_t j = 0;
        while (j < m && Mk[j] != static_cast<std::int32_t>(j + 1)) ++j;
        if (j == m) return {};
        const std::size_t r = row[static_cast<unsigned char>(M.pat[j])];
        if (taken[r] || !std::equal(Mk, Mk + m, A + r * m)) return {};
        taken[r] = true;
        rows.push_back(r);
    }
    return rows;
}

// Whether M holds A's values in the order state by state.
bool stateByState(const TableView& M, const std::int32_t* A) {
    const std::size_t m = M.m(), letterCount = M.letters.size();
    for (std::size_t q = 0; q < M.entries(); ++q)
        if (M.cells[q] != A[q % letterCount * m + q / letterCount]) return false;
    return true;
}

// Whether every value of M from from on is A's value before it, when late
// (from >= 1), or else A's value after it, for as long as A has one.
bool shiftedFrom(const TableView& M, const std::int32_t* A, std::size_t from, bool late) {
    const std::size_t L = M.entries();
    for (std::size_t q = from; q < L; ++q) {
        const std::size_t source = late ? q - 1 : q + 1;
        if (source < L && M.cells[q] != A[source]) return false;
    }
    return true;
}

// The slip of M against A (Slip), its kinds tried in the order they are
// listed there.
Slip slipOf(const TableView& M, const std::vector<std::int32_t>& A, std::uint64_t differing) {
    using Kind = Slip::Kind;
    Slip slip;
    const std::size_t letterCount = M.letters.size();
    if (differing < 2) return slip;
    if (letterCount >= 2) {
        slip.rows = rowsOfA(M, A.data());
        if (!slip.rows.empty()) {
            slip.kind = Kind::rowsPermuted;  // not the identity: entries differ
            return slip;
        }
        if (M.m() >= 2 && stateByState(M, A.data())) {
            slip.kind = Kind::stateByState;
            return slip;
        }
    }
    std::size_t p = 0;
    while (M.cells[p] == A[p]) ++p;  // there is a differing entry
    slip.at = p;
    if (shiftedFrom(M, A.data(), p + 1, true))
        slip.kind = Kind::oneTooMany;
    else if (shiftedFrom(M, A.data(), p, false))
        slip.kind = Kind::oneMissing;
    return slip;
}

}  // namespace

Outcome searchLetters(const std::int32_t* cells, std::size_t m, const std::vector<std::size_t>& text) {
    const auto n = static_cast<std::int64_t>(text.size());
    const auto um = static_cast<std::uint32_t>(m);
    std::uint32_t j = 0;
    const std::int64_t i = walkFrom(0, n, j, um, [&](std::int64_t at, std::uint32_t s) {
        return cells[text[static_cast<std::size_t>(at)] * m + s];
    });
    return {j == um, offsetAfter(i, j, um, n), i, static_cast<std::int32_t>(j)};
}

Fit fitOf(const std::int32_t* values, std::size_t k, const std::vector<std::int32_t>& A) {
    const std::size_t L = A.size(), compared = std::min(k, L);
    std::size_t p = 0;
    while (p < compared && values[p] == A[p]) ++p;
    if (p == compared) return {Fit::Kind::right, p};
    if (k < L) {
        // Value q is A's value q + 1, which exists: q < k < L.
        std::size_t q = p;
        while (q < k && values[q] == A[q + 1]) ++q;
        if (q == k) return {Fit::Kind::missing, p};
    } else if (k > L) {
        std::size_t q = p + 1;
        while (q < k && q - 1 < L && values[q] == A[q - 1]) ++q;
        if (q == k) return {Fit::Kind::tooMany, p};
    }
    return {};
}

std::string valueAt(std::string_view letters, std::size_t m, std::size_t e) {
    return "value " + decimal(e + 1) + " (" + letterShown(static_cast<unsigned char>(letters[e / m])) + " at state " +
           decimal(e % m) + ")";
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
               " right so far; the next one is " + letterShown(static_cast<unsigned char>(letters[k / m])) +
               " at state " + decimal(k % m) + ".";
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

Comparison compare(const TableView& table) {
    Comparison c;
    if (isKmpAutomaton(table)) return c;
    const std::size_t m = table.m(), letterCount = table.letters.size();
    c.A = kmpAutomaton(table.pat, table.letters, &c.restart);
    for (std::size_t e = 0; e < table.entries(); ++e) c.differing += table.cells[e] != c.A[e];
    c.slip = slipOf(table, c.A, c.differing);
    Difference d = shortestDifference(c.A.data(), table.cells, m, letterCount);
    c.result = d.result;
    c.text = std::move(d.text);
    if (c.result == Result::differs) c.part = partingOf(c.A.data(), table.cells, m, c.text);
    return c;
}

std::string lettersOf(std::string_view letters, const std::vector<std::size_t>& numbers) {
    std::string text;
    for (const std::size_t k : numbers) text += letters[k];
    return text;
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
    const Slip& slip = r.slip;
    switch (slip.kind) {
    case Slip::Kind::none:
        return "";
    case Slip::Kind::rowsPermuted: {
        std::vector<std::size_t> ascending(slip.rows.size());
        for (std::size_t k = 0; k < ascending.size(); ++k) ascending[k] = k;
        return looks + "the rows were entered in the letter order " + spelled(uniqs, slip.rows) +
               "; they go in the order " + spelled(uniqs, ascending) + ".";
    }
    case Slip::Kind::stateByState:
        return looks + "the values were entered state by state; they go letter by letter, a row of " + decimal(r.m()) +
               " values for each letter.";
    case Slip::Kind::oneTooMany:
    case Slip::Kind::oneMissing:
        return "  " + fitSaid(uniqs, r.m(), r.entries(),
                              {slip.kind == Slip::Kind::oneTooMany ? Fit::Kind::tooMany : Fit::Kind::missing, slip.at});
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
    return letterShown(d.letter) + " at state " + decimal(d.state) + ": " + decimal(d.value) + ", should be " +
           decimal(d.should) + " (" + reasonSaid(d) + ")";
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
        (which += n ? ", " : "") += letterShown(static_cast<unsigned char>(r.letters[r.roots[n].row])) + " at state " +
                                    decimal(r.roots[n].state);
    if (roots > named) which += ", and " + decimal(roots - named) + " more";
    const bool one = roots == 1;
    return "  " + decimal(roots) + " of these " + decimal(r.differing) + " entries " +
           (one ? "is a root mistake (" : "are root mistakes (") + which + "); the other " +
           (follow == 1 ? std::string("follows") : decimal(follow) + " follow") + " from " + (one ? "it." : "them.");
}

// The last lines: how the comparison ended and, with a text, what the two
// searches of it report and where their walks part.
std::vector<std::string> ending(const Report& r) {
    if (r.result == Result::renumbered) return {"Every text is searched alike: the states are only renumbered."};
    if (r.result == Result::gaveUp)
        return {"No text searched differently was found: the pattern is too long for the search."};
    std::vector<std::string> lines = {"Shortest text searched differently: " + r.shortest,
                                      "  this matrix:   " + saidPlainly(r.thisMatrix, r.m()),
                                      "  the automaton: " + saidPlainly(r.theAutomaton, r.m())};
    const Parting& p = r.part;
    if (p.i != 0)
        lines.push_back("  They part at letter " + decimal(p.i) + " of the text, " +
                        letterShown(static_cast<unsigned char>(r.letters[p.k])) + " at state " + decimal(p.j) +
                        ": this matrix goes to " + decimal(p.v) + ", the automaton to " + decimal(p.t) + ".");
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
    for (std::size_t n = 0; n < r.wrong.size() && n < shownEntries; ++n) lines.push_back("  " + entryLine(r.wrong[n]));
    if (r.differing > shownEntries) lines.push_back("  and " + decimal(r.differing - shownEntries) + " more");
    if (std::string roots = rootsLine(r); !roots.empty()) lines.push_back(std::move(roots));
    for (std::string& line : ending(r)) lines.push_back(std::move(line));
    std::string all;
    for (const std::string& line : lines) (all += line) += '\n';
    text += all;
    return status::differs;
}
