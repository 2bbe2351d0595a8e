// The compact table against a plain one: every value put read back, the
// side table's room, and the column check against isKmpAutomaton on random
// tables near the automaton, their columns checked in batches of every
// size.
#include "compact_table.h"
#include "automaton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string randomPattern(std::mt19937& rng, std::size_t m, std::size_t letters) {
    std::string pat;
    for (std::size_t j = 0; j < m; ++j) pat += static_cast<char>('a' + rng() % letters);
    return pat;
}

TEST(CompactTable, ValuesPutAreReadBack) {
    std::mt19937 rng(77);
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max(), lo = std::numeric_limits<std::int32_t>::min();
    for (int round = 0; round < 200; ++round) {
        const std::string pat = randomPattern(rng, 1 + rng() % 600, 1 + rng() % 3);
        const std::string letters = distinctLetters(pat);
        const std::size_t m = pat.size(), entries = m * letters.size();
        std::vector<std::int32_t> cells(entries);
        // Mostly what fits a byte, now and then what does not: the
        // advance, 253 to 256, large, negative, the limits.
        for (std::size_t e = 0; e < entries; ++e) {
            const std::int32_t j = static_cast<std::int32_t>(e % m);
            const std::int32_t pool[] = {0, 1, 253, 254, 255, 256, j, j + 1, j + 2, -1, hi, lo, 100000};
            cells[e] = rng() % 8 ? static_cast<std::int32_t>(rng() % 254) : pool[rng() % std::size(pool)];
        }
        const auto t = CompactTable::make(pat, letters);
        ASSERT_TRUE(t);
        std::size_t put = 0;
        for (std::size_t k = 0; k < letters.size() && put == k * m; ++k)
            for (std::size_t j = 0; j < m;) {
                const std::size_t n = std::min<std::size_t>(m - j, 1 + rng() % 50);
                const std::size_t got = t->put(k, j, cells.data() + k * m + j, n);
                put += got;
                j += got;
                if (got < n) break;
            }
        // All put, unless the side table filled: then every one before.
        std::vector<std::int32_t> back(put);
        t->copyTo(back.data(), put);
        EXPECT_EQ(back, std::vector<std::int32_t>(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(put)));
        for (std::size_t e = 0; e < put; ++e) ASSERT_EQ(t->at(e / m, e % m), cells[e]) << e;
        for (std::size_t j = 0; j < m; ++j) EXPECT_EQ(t->at(letters.size(), j), 0);
        for (int c = 0; c < 256; ++c) {
            const std::size_t k = letters.find(static_cast<char>(c));
            const std::uint32_t j = static_cast<std::uint32_t>(rng() % m);
            const std::size_t e = (k == std::string::npos ? 0 : k) * m + j;
            if (k == std::string::npos) {
                EXPECT_EQ(t->step(static_cast<unsigned char>(c), j), 0);
            } else if (e < put) {
                EXPECT_EQ(t->step(static_cast<unsigned char>(c), j), cells[e]);
            }
        }
    }
}

// Values that all need the side table fill it: put stops short, and what
// it put is kept.
TEST(CompactTable, SideTableHasRoomForAFew) {
    const std::string pat(10000, 'a');
    const auto t = CompactTable::make(pat, "a");
    std::vector<std::int32_t> large(pat.size(), 1000000);
    const std::size_t got = t->put(0, 0, large.data(), large.size());
    EXPECT_GT(got, 0U);
    EXPECT_LT(got, pat.size());
    std::vector<std::int32_t> back(got);
    t->copyTo(back.data(), got);
    EXPECT_EQ(back, std::vector<std::int32_t>(got, 1000000));
}

TEST(CompactTable, ColumnsAreIsKmpAutomaton) {
    std::mt19937 rng(1208);
    for (int round = 0; round < 2000; ++round) {
        const std::size_t m = 1 + rng() % (round % 10 == 0 ? 700 : 30);
        std::string pat = randomPattern(rng, m, 1 + rng() % 3);
        if (round % 7 == 0) {  // periodic: large restarts, in the side table
            const std::string unit = pat.substr(0, 1 + rng() % 3);
            pat.clear();
            while (pat.size() < m) pat += unit;
            pat.resize(m);
        }
        const std::string letters = distinctLetters(pat);
        std::vector<std::int32_t> cells = kmpAutomaton(pat, letters);
        if (rng() % 2) {
            const std::size_t e = rng() % cells.size();
            const std::int32_t changes[] = {1, -1, 300, -300};
            cells[e] = rng() % 3 ? cells[e] + changes[rng() % 4] : cells[(e + m * (1 + rng() % 2)) % cells.size()];
        }
        const bool want = isKmpAutomaton(TableView{pat, letters, cells.data()});
        const auto t = CompactTable::make(pat, letters);
        const std::size_t last = letters.size() - 1;
        for (std::size_t k = 0; k < last; ++k) ASSERT_EQ(t->put(k, 0, cells.data() + k * m, m), m);
        bool same = true;
        for (std::size_t j = 0; j < m && same;) {
            const std::size_t n = std::min<std::size_t>(m - j, 1 + rng() % 40);
            ASSERT_EQ(t->put(last, j, cells.data() + last * m + j, n), n);
            same = t->columns(j, n);
            j += n;
        }
        EXPECT_EQ(same, want) << pat;
    }
}

}  // namespace
