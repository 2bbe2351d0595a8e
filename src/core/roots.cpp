// roots: the construction followed over a student's own table; see roots.h.
#include "roots.h"

#include "automaton.h"

#include <array>

namespace {

// The student's restart states X'(j) of the columns 1..brokenAt-1, each
// read from their own table; X'(0) is 0 and copies nothing. Sets brokenAt
// to the first column whose restart state does not count, or m.
std::vector<std::int32_t> ownRestarts(const TableView& table, std::size_t& brokenAt) {
    const std::size_t m = table.m();
    const std::array<std::size_t, 256> row = letterRows(table.letters);
    std::vector<std::int32_t> X(m, 0);
    brokenAt = m;
    for (std::size_t j = 1; j + 1 < m; ++j) {
        const auto x = static_cast<std::size_t>(X[j]);
        const std::int32_t next = table.cells[row[static_cast<unsigned char>(table.pat[j])] * m + x];
        // Held unsigned, a negative value is beyond every state too.
        if (static_cast<std::uint32_t>(next) > x + 1) {
            brokenAt = j + 1;
            break;
        }
        X[j + 1] = next;
    }
    return X;
}

}  // namespace

bool isRootMistake(const TableView& table, const Roots& r, std::size_t e) {
    // A differing entry differs from the match entry j + 1 and, in column
    // 0, from 0: the automaton holds those too. So only a mismatch entry of
    // a column past 0 whose restart state counts can follow, when it is the
    // student's own entry at that restart state.
    const std::size_t m = table.m(), j = e % m, k = e / m;
    const bool follows = j > 0 && j < r.brokenAt && table.pat[j] != table.letters[k] &&
                         table.cells[e] == table.cells[k * m + static_cast<std::size_t>(r.restart[j])];
    return !follows;
}

Roots rootsOf(const TableView& table, const std::vector<std::int32_t>& A, std::size_t listed) {
    Roots r;
    r.restart = ownRestarts(table, r.brokenAt);
    for (std::size_t e = 0; e < table.entries(); ++e) {
        if (table.cells[e] == A[e]) continue;
        if (!isRootMistake(table, r, e)) {
            ++r.follow;
            continue;
        }
        if (r.roots.size() < listed) r.roots.push_back(e);
        ++r.count;
    }
    return r;
}
