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
#include "verdict.h"

#include "automaton.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::size_t shownEntries = 10;
constexpr std::size_t reasonsUpTo = 40;   // states j with j + 1 <= this get their reason

// Bounds of the pair search. With letters x m x m <= 2^22 there are at most
// 2^21 pairs when letters >= 2 (and at most m with one letter, where the
// walk is a single path that the automaton ends after m steps), and at most
// 2^22 steps, so the search always finishes within them.
constexpr std::uint64_t maxPairs = std::uint64_t{1} << 21;
constexpr std::uint64_t maxSteps = std::uint64_t{1} << 24;
// Up to this many possible pairs (8 MiB of bits) every pair gets a bit;
// beyond, the pairs met are hashed. A hashed lookup misses the cache about
// twice, and the tables of so long a pattern miss too, so fewer pairs and
// steps are allowed: 2^21 pairs took 0.5 to 0.8 s and 2^24 steps over 16
// letters 0.9 s, where these caps keep within 0.3 s (bench/verdict_bench).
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
    Seen(std::uint64_t m, const std::vector<Node>& nodes) : m(m), nodes(nodes) {
        if (m * m <= bitPairs) bits.assign(m * m, false);
        else slots.assign(1u << 12, 0);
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
    std::vector<std::size_t> text;  // letter numbers, when found
};

// The pair search described at the top, over the automaton A and the matrix
// M (letters x m each).
Difference shortestDifference(const std::int32_t* A, const std::int32_t* M, std::size_t m, std::size_t letters) {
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
        return Difference{Result::found, text};
    };

    seen.add(0, 0);
    nodes.push_back({0, 0, 0});
    via.push_back(0);
    bool stopMet = false;
    std::uint64_t steps = 0, pairs = 1;
    for (std::size_t q = 0; q < nodes.size(); ++q) {
        const Node at = nodes[q];
        if (at.b == stopped) return textTo(q, 0);
        if ((steps += letters) > mostSteps) return {Result::gaveUp, {}};
        for (std::size_t k = 0; k < letters; ++k) {
            const std::int32_t a = A[k * m + static_cast<std::size_t>(at.a)];
            const std::int32_t b = M[k * m + static_cast<std::size_t>(at.b)];
            if ((a == accept) != (b == accept)) return textTo(q, k);
            if (a == accept) continue;  // both match here, alike
            if (!live(b, m)) {  // not m, so a stray: the matrix has stopped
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
    return {Result::alike, {}};
}

// What the dialogue's report says of an outcome.
std::string said(const Outcome& o) {
    const std::string after = " after " + std::to_string(o.compares) + " compares";
    return o.found ? "found at " + std::to_string(o.offset) + after : "no match" + after;
}

}  // namespace

Outcome searchLetters(const std::int32_t* cells, std::size_t m, const std::vector<std::size_t>& text) {
    const auto n = static_cast<std::int64_t>(text.size());
    const auto um = static_cast<std::uint32_t>(m);
    std::uint32_t j = 0;
    const std::int64_t i = walkFrom(0, n, j, um, [&](std::int64_t at, std::uint32_t s) {
        return cells[text[static_cast<std::size_t>(at)] * m + s];
    });
    return {j == um, offsetAfter(i, j, um, n), i};
}

Comparison compare(const TableView& table) {
    Comparison c;
    if (isKmpAutomaton(table)) return c;
    const std::size_t m = table.m(), letters = table.letters.size();
    c.A = kmpAutomaton(table.pat, table.letters);
    for (std::size_t e = 0; e < table.entries(); ++e) c.differing += table.cells[e] != c.A[e];
    Difference d = shortestDifference(c.A.data(), table.cells, m, letters);
    c.result = d.result;
    c.text = std::move(d.text);
    return c;
}

int verdict(const TableView& table, Output& out) {
    const Comparison c = compare(table);
    const std::string_view pat = table.pat, uniqs = table.letters;
    if (c.result == Result::automaton) {
        out << "The DFA matrix is the KMP automaton of " << pat << '.' << eol;
        return 0;
    }
    const std::size_t m = table.m(), entries = table.entries();
    const std::int32_t* cells = table.cells;
    // The last lines are made first: nothing is written before the memory
    // for them is had.
    std::vector<std::string> ending;
    if (c.result == Result::alike) ending = {"Every text is searched alike: the states are only renumbered."};
    if (c.result == Result::gaveUp)
        ending = {"No text searched differently was found: the pattern is too long for the search."};
    if (c.result == Result::found) {
        std::string text;
        for (const std::size_t k : c.text) text += uniqs[k];
        ending = {"Shortest text searched differently: " + text, "  this matrix:   " + said(searchLetters(cells, m, c.text)),
                  "  the automaton: " + said(searchLetters(c.A.data(), m, c.text))};
    }
    out << "The DFA matrix differs from the KMP automaton of " << pat << " in " << c.differing << " of its "
        << entries << " entries:" << eol;
    std::size_t shown = 0;
    for (std::size_t e = 0; e < entries && shown < shownEntries; ++e) {
        if (cells[e] == c.A[e]) continue;
        ++shown;
        const char letter = uniqs[e / m];
        const std::size_t j = e % m;
        const std::int32_t should = c.A[e];
        out << "  " << letter << " at state " << j << ": " << cells[e] << ", should be " << should;
        if (j + 1 <= reasonsUpTo) {
            out << " (\"" << pat.substr(0, j) << letter << "\" ends with ";
            if (should == 0) out << "no prefix)";
            else out << '"' << pat.substr(0, static_cast<std::size_t>(should)) << "\")";
        }
        out << eol;
    }
    if (c.differing > shownEntries) out << "  and " << c.differing - shownEntries << " more" << eol;

    for (const std::string& line : ending) out << line << eol;
    return 1;
}
