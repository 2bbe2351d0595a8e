// The lane walk held against the plain walk: lanesFrom against walkFrom from
// any character and state, on random tables with strays, on tables that
// never forget where they started and on stops at every edge of a lane. The
// matcher's lanes path is held to the reference walk in paths_test.cpp.
#include "lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t group = laneCount * laneLength;

// A table over letters 0..letters-1, row-major as a TableView's, and a text
// of letter numbers.
struct Walked {
    std::int64_t i;
    std::uint32_t j;
    bool operator==(const Walked& o) const { return i == o.i && j == o.j; }
};
void PrintTo(const Walked& w, std::ostream* os) { *os << "stopped in " << w.j << " after " << w.i; }

template <class Walk>
Walked walkWith(Walk walk, const std::vector<std::int32_t>& cells, std::uint32_t m,
                const std::vector<std::uint8_t>& txt, std::int64_t i, std::uint32_t j) {
    const auto next = [&](std::int64_t at, std::uint32_t s) {
        return cells[txt[static_cast<std::size_t>(at)] * m + s];
    };
    const std::int64_t stop = walk(i, static_cast<std::int64_t>(txt.size()), j, m, next);
    return {stop, j};
}

// expectLanesWalk holds lanesFrom to walkFrom from character i in state j.
void expectLanesWalk(const std::vector<std::int32_t>& cells, std::uint32_t m, const std::vector<std::uint8_t>& txt,
                     std::int64_t i = 0, std::uint32_t j = 0) {
    const auto plain = [](auto&&... a) { return walkFrom(std::forward<decltype(a)>(a)...); };
    const auto lanes = [](auto&&... a) { return lanesFrom(std::forward<decltype(a)>(a)...); };
    ASSERT_EQ(walkWith(lanes, cells, m, txt, i, j), walkWith(plain, cells, m, txt, i, j))
        << m << " states, " << txt.size() << " characters from " << i;
}

// The kinds of random table: any function of the states, which soon forgets
// where it started; a permutation on every letter, which never does; and
// states that never lead back to state 0, from which the guessed lanes stop
// at once on letter 0.
enum class Kind { any, permutation, guessStops };

std::vector<std::int32_t> randomTable(std::mt19937& rng, Kind kind, std::uint32_t m, std::size_t letters) {
    if (m == 1) kind = Kind::any;  // no states besides 0 to keep to
    std::vector<std::int32_t> cells(letters * m);
    for (std::size_t c = 0; c < letters; ++c) {
        const auto row = cells.begin() + static_cast<std::ptrdiff_t>(c * m);
        if (kind == Kind::permutation) {
            std::iota(row, row + m, 0);
            std::shuffle(row, row + m, rng);
            continue;
        }
        for (std::uint32_t s = 0; s < m; ++s)
            row[s] = static_cast<std::int32_t>(kind == Kind::any ? rng() % m : 1 + rng() % (m - 1));
        if (kind == Kind::guessStops && c == 0) row[0] = -1;
    }
    return cells;
}

TEST(Lanes, AgreesWithWalkOnRandomTables) {
    std::mt19937 rng(20261226);
    const std::int32_t big = std::numeric_limits<std::int32_t>::max(), low = std::numeric_limits<std::int32_t>::min();
    for (int round = 0; round < 240; ++round) {
        const Kind kind = static_cast<Kind>(round % 3);
        const std::uint32_t m = 1 + rng() % (round % 2 ? 40 : 2000);
        const std::size_t letters = 1 + rng() % 4;
        std::vector<std::int32_t> cells = randomTable(rng, kind, m, letters);
        // Strays, from none to one in 2^16 entries: m, beyond it, negative.
        const unsigned rarity = 1u << (rng() % 17);
        const std::int32_t sm = static_cast<std::int32_t>(m), strays[] = {sm, sm + 1, -1, big, low};
        for (auto& v : cells)
            if (rng() % rarity == 0) v = strays[rng() % 5];
        std::vector<std::uint8_t> txt(static_cast<std::size_t>(rng() % (3 * group + 2000)));
        for (auto& c : txt) c = static_cast<std::uint8_t>(rng() % letters);
        const std::int64_t i = static_cast<std::int64_t>(rng() % 100);
        const auto j = static_cast<std::uint32_t>(kind == Kind::guessStops && m > 1 ? 1 + rng() % (m - 1) : rng() % m);
        expectLanesWalk(cells, m, txt, std::min<std::int64_t>(i, static_cast<std::int64_t>(txt.size())), j);
    }
}

// A counter that climbs to its top state on letter 0; letter 1 stops it at
// the top and sends it back to 0 below: the lanes meet the true walk within
// m characters, and a guessed lane that has not climbed yet does not stop
// where the true walk does. A letter 1 at every edge of a lane, of a kept
// state and of a group must stop the walk right there, with a counter short
// enough for the lanes to keep going (100) and one so long that the fix-up
// walks most of every lane (3000).
TEST(Lanes, StopsAtEveryEdge) {
    const std::int64_t L = laneLength, K = keepEvery;
    const std::int64_t edges[] = {
        0,     1,         K - 1, K,         K + 1,         L - 1,        L, L + 1, 3 * L + 5 * K, 7 * L - 1,
        7 * L, group - 1, group, group + 1, 2 * group - 1, 2 * group + 7};
    const std::int32_t stops[] = {-1, std::numeric_limits<std::int32_t>::min()};
    for (const std::uint32_t m : {100u, 3000u}) {
        for (const std::int32_t stop : stops) {
            for (const bool accept : {false, true}) {
                std::vector<std::int32_t> cells(2 * m);
                for (std::uint32_t s = 0; s < m; ++s) {
                    cells[s] = static_cast<std::int32_t>(std::min(s + 1, m - 1));
                    cells[m + s] = s + 1 < m ? 0 : accept ? static_cast<std::int32_t>(m) : stop;
                }
                for (const std::int64_t at : edges) {
                    std::vector<std::uint8_t> txt(static_cast<std::size_t>(3 * group), 0);
                    txt[static_cast<std::size_t>(at)] = 1;
                    expectLanesWalk(cells, m, txt);
                }
            }
        }
    }
}

}  // namespace
