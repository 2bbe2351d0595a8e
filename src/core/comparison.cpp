// comparison: a table held against the KMP automaton of its pattern: a
// shortest text that tells them apart, and the typing slip, if one, that
// explains every difference at once.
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
// Each slip is tested in one pass over the entries against A, so naming it
// costs no table of its own.
#include "comparison.h"

#include "automaton.h"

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
