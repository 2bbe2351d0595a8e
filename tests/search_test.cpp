// The matcher on its own: distinct letters, the walk over a hand-entered
// table, and agreement with std::string::find over random correct tables.
#include "KMP.h"
#include "oracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace {

using Table = std::vector<std::vector<std::int32_t>>;  // [distinct letter][state]

// Builds a matcher the way a user would: the values typed row by row.
KMP enter(const std::string& pat, const Table& table) {
    std::ostringstream values, sink;
    for (const auto& row : table)
        for (std::int32_t v : row) values << v << ' ';
    std::istringstream in(values.str());
    return KMP(pat, in, sink);
}

TEST(GetDistinct, AscendingUnsignedCodes) {
    const struct {
        std::string str, want;
    } cases[] = {
        {"ababac", "abc"}, {"aaaa", "a"},          {"1-21", "-12"},
        {"", ""},          {"\xff" "a\x80", "a\x80\xff"}, {std::string("b\0a", 3), std::string("\0ab", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(KMP::getDistinct(c.str), c.want) << c.str;
}

const Table worked = {{1, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, 4}, {0, 0, 0, 0, 0, 6}};

TEST(Search, OracleBuildsTheWorkedTable) {
    EXPECT_EQ(correctTable("ababac"), worked);
}

TEST(Search, WorkedTable) {
    const struct {
        std::string txt;
        std::int64_t offset, compares;
    } cases[] = {
        {"abababac", 2, 8}, {"ababacxyz", 0, 6}, {"ababab", 6, 6}, {"xq", 2, 2},
        {"", 0, 0},         {"ababac", 0, 6},    {"zzabababac", 4, 10}, {"ababaababac", 5, 11},
    };
    KMP kmp = enter("ababac", worked);
    EXPECT_EQ(kmp.valuesRead(), 18);
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(kmp.search(c.txt, out), c.offset) << c.txt;
        EXPECT_EQ(kmp.getCompares(), c.compares) << c.txt;
        EXPECT_EQ(out.str(), "KMP::search(): performed " + std::to_string(c.compares) + " compares.\n");
    }
}

TEST(Search, BrokenTables) {
    std::ostringstream out;
    Table early = worked;
    early[0][0] = 6;  // accepts after one a
    KMP wrong = enter("ababac", early);
    EXPECT_EQ(wrong.search("a", out), -5);
    EXPECT_EQ(wrong.getCompares(), 1);

    // Out-of-range states stop the walk after their own step, without a match.
    KMP negative = enter("ab", {{-7, 1}, {0, 2}});
    EXPECT_EQ(negative.search("aab", out), 3);
    EXPECT_EQ(negative.getCompares(), 1);
    KMP beyond = enter("ab", {{1, 1}, {0, 2147483647}});
    EXPECT_EQ(beyond.search("abab", out), 4);
    EXPECT_EQ(beyond.getCompares(), 2);
    KMP lowest = enter("ab", {{-2147483647 - 1, 1}, {0, 2}});
    EXPECT_EQ(lowest.search("ab", out), 2);
    EXPECT_EQ(lowest.getCompares(), 1);
}

TEST(Search, CorrectTablesAgreeWithFind) {
    std::mt19937 rng(20261220);
    const std::string alphabets[] = {"ab", "abc", "a\x80\xff", "xyz0"};
    std::ostringstream sink;
    for (int round = 0; round < 3000; ++round) {
        const std::string& sigma = alphabets[round % 4];
        auto word = [&](std::size_t len) {
            std::string w;
            for (std::size_t k = 0; k < len; ++k) w += sigma[rng() % sigma.size()];
            return w;
        };
        const std::string pat = word(1 + rng() % 8);
        KMP kmp = enter(pat, correctTable(pat));
        ASSERT_EQ(kmp.valuesRead(), kmp.valuesExpected());
        for (int t = 0; t < 5; ++t) {
            const std::string txt = word(rng() % 40);
            const std::size_t at = txt.find(pat);
            const std::int64_t n = static_cast<std::int64_t>(txt.size());
            const std::int64_t offset = kmp.search(txt, sink);
            if (at == std::string::npos) {
                EXPECT_EQ(offset, n) << pat << " in " << txt;
                EXPECT_EQ(kmp.getCompares(), n) << pat << " in " << txt;
            } else {
                EXPECT_EQ(offset, static_cast<std::int64_t>(at)) << pat << " in " << txt;
                EXPECT_EQ(kmp.getCompares(), offset + static_cast<std::int64_t>(pat.size()));
            }
        }
    }
}

TEST(TableEntry, CountsAndRefusals) {
    std::ostringstream sink;
    const struct {
        std::string pat, input;
        std::int64_t read;
        bool rejected;
    } cases[] = {
        {"ab", "1 1 0 2", 4, false},   {"ab", "1 1 0", 3, false},
        {"ab", "1 1 z 2", 2, true},    {"ab", " \n\t ", 0, false},
        {"ab", "2147483648", 0, true}, {"ab", "-2147483648 1 0 2", 4, false},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        KMP kmp(c.pat, in, sink);
        EXPECT_EQ(kmp.valuesExpected(), 4) << c.input;
        EXPECT_EQ(kmp.valuesRead(), c.read) << c.input;
        EXPECT_EQ(kmp.valueRejected(), c.rejected) << c.input;
    }
}

}  // namespace
