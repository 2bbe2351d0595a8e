// The matrix as printed: every cell in decimal, whatever its length or sign,
// against std::to_string.
#include "KMP.h"
#include "enter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The matrix printDFA should write for pattern pat and table rows.
std::string expectedMatrix(const std::string& pat, const Table& rows) {
    const std::string uniqs = KMP::getDistinct(pat);
    std::string s = "\n\nHere is your DFA matrix:\nstate:";
    for (std::size_t j = 0; j < pat.size(); ++j) s += " " + std::to_string(j) + " ";
    s += "\n" + std::string(3 * pat.size() + 6, '-') + "\n";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        bool any = false;
        for (std::int32_t v : rows[k]) any = any || v != 0;
        if (!any) continue;
        s += std::string(1, uniqs[k]) + ":    ";
        for (std::int32_t v : rows[k]) s += " " + std::to_string(v) + " ";
        s += "\n";
    }
    return s;
}

TEST(Matrix, CellsOfEveryLength) {
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> cells = {
        0,      1,      9,       10,      99,        100,        999,      1000,      9999,      10000,     99999,
        100000, 999999, 1000000, 9999999, 10000000,  12345678,   99999999, 100000000, 123456789, 999999999, 1000000000,
        hi,     -1,     -9,      -10,     -99999999, -100000000, lo + 1,   lo,        20000001,  40300506};
    const std::string pat(cells.size(), 'a');
    KMP kmp = typed(pat, cells);
    Captured c;
    kmp.printDFA(KMP::R, static_cast<std::int32_t>(pat.size()), c.out);
    EXPECT_EQ(c.str(), expectedMatrix(pat, Table{cells}));
}

// A header of 150,000 states runs through the output buffer's batches, and
// numbers of one to six digits; so does a row of random values.
TEST(Matrix, LongRowsRunThroughTheBuffer) {
    std::mt19937 rng(1224);
    const std::size_t m = 150000;
    const std::string pat = std::string(m - 1, 'a') + "b";
    Table rows(2, std::vector<std::int32_t>(m));
    for (auto& v : rows[0]) v = static_cast<std::int32_t>(rng() >> (rng() % 32));
    KMP kmp = typed(pat, rows);
    Captured c;
    kmp.printDFA(KMP::R, static_cast<std::int32_t>(m), c.out);
    EXPECT_EQ(c.str(), expectedMatrix(pat, rows));
}

// The cells the printer takes from its counter (the header, and a row's
// advance j + 1 at state j) and from its table of small values, at the
// lengths where a carry adds a digit and next to their edges: states j and
// j + 2, values 1023 and 1024, negatives. Each table is printed through a
// buffer with room for a batch of cells, and through one too small, where
// every cell goes through Output's own number writer; both must be the
// plain matrix.
TEST(Matrix, CountedAndSmallCellsAreThePlainOnes) {
    const std::size_t m = 100020;  // past 99,999: the header's fifth carry adds a sixth digit
    const std::string pat = std::string(m - 2, 'a') + "bc";
    struct Case {
        const char* name;
        std::int32_t (*cell)(std::int32_t j, std::mt19937& rng);
    };
    const Case cases[] = {
        {"every cell the advance", [](std::int32_t j, std::mt19937&) { return j + 1; }},
        {"every cell its own state", [](std::int32_t j, std::mt19937&) { return j; }},
        {"every cell two ahead", [](std::int32_t j, std::mt19937&) { return j + 2; }},
        {"advance or a small value at random",
         [](std::int32_t j, std::mt19937& rng) { return rng() % 2 ? j + 1 : static_cast<std::int32_t>(rng() % 1100); }},
        {"the edges of the small values",
         [](std::int32_t j, std::mt19937&) {
             const std::int32_t edges[] = {0, 9, 10, 99, 100, 999, 1000, 1023, 1024, 1025, -1, -1024};
             return edges[j % 12];
         }},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(1225);
        Table rows(3, std::vector<std::int32_t>(m));
        for (std::size_t j = 0; j < m; ++j) rows[0][j] = c.cell(static_cast<std::int32_t>(j), rng);
        rows[1][m - 1] = 7;
        KMP kmp = typed(pat, rows);
        const std::string want = expectedMatrix(pat, rows);
        Captured batched;
        kmp.printDFA(KMP::R, static_cast<std::int32_t>(m), batched.out);
        EXPECT_EQ(batched.str(), want) << c.name;
        std::ostringstream os;
        Output narrow(*os.rdbuf(), 256);  // no room for a batch: the plain path
        kmp.printDFA(KMP::R, static_cast<std::int32_t>(m), narrow);
        narrow.flush();
        EXPECT_EQ(os.str(), want) << c.name;
    }
}

}  // namespace
