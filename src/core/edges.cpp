// edges: a table's edges grouped against the KMP automaton; see edges.h.
#include "edges.h"

#include <algorithm>
#include <tuple>

// Sorting turns a state's entries into edges: arcsOut compares column j with the automaton's and
// puts arcs of equal ink and target side by side. edgeEnd finds where such a run stops and isSpine
// tests one run, so both rely on that order. straysOf works apart, over the whole table.
void arcsOut(const TableView& t, const std::int32_t* A, std::size_t j, std::vector<Arc>& arcs) {
    const std::size_t m = t.m();
    arcs.clear();
    for (std::size_t k = 0; k < t.letters.size(); ++k) {
        const std::int32_t v = t.cells[k * m + j], a = A[k * m + j];
        if (v != a) {
            // A wrong 0 is kept: v = 0 with a = 2 gives a wrong arc to 0 and an automaton arc to
            // 2.
            arcs.push_back({Ink::wrong, v, k});
            arcs.push_back({Ink::automaton, a, k});
        } else if (v != 0) {
            arcs.push_back({Ink::right, v, k});
        }
    }
    auto key = [](const Arc& x) { return std::tie(x.ink, x.to, x.k); };
    std::sort(arcs.begin(), arcs.end(), [&](const Arc& x, const Arc& y) { return key(x) < key(y); });
}

std::size_t edgeEnd(const std::vector<Arc>& arcs, std::size_t from) {
    // Needs from < arcs.size(); a run holds at least its first arc.
    std::size_t to = from + 1;
    while (to < arcs.size() && arcs[to].ink == arcs[from].ink && arcs[to].to == arcs[from].to) ++to;
    return to;
}

bool isSpine(const TableView& t, const std::vector<Arc>& arcs, std::size_t j, std::size_t from, std::size_t to) {
    const Arc& head = arcs[from];
    if (head.ink == Ink::wrong || head.to != static_cast<std::int32_t>(j + 1)) return false;
    const std::size_t spine = t.letters.find(t.pat[j]);
    return std::any_of(arcs.begin() + static_cast<std::ptrdiff_t>(from), arcs.begin() + static_cast<std::ptrdiff_t>(to),
                       [spine](const Arc& a) { return a.k == spine; });
}

std::vector<std::int32_t> straysOf(const TableView& t) {
    const std::size_t m = t.m();
    // State m is a valid target without a column: for m = 3, 3 passes, while 4 and -1 are strays.
    auto stray = [m](std::int32_t v) { return v < 0 || static_cast<std::size_t>(v) > m; };
    std::size_t count = 0;
    for (std::size_t e = 0; e < t.entries(); ++e) count += stray(t.cells[e]);
    std::vector<std::int32_t> strays;
    strays.reserve(count);
    for (std::size_t e = 0; e < t.entries(); ++e)
        if (stray(t.cells[e])) strays.push_back(t.cells[e]);
    std::sort(strays.begin(), strays.end());
    // unique drops only adjacent repeats, hence the sort first.
    strays.erase(std::unique(strays.begin(), strays.end()), strays.end());
    return strays;
}
