// The matrix as printed: every cell in decimal, whatever its length or sign,
// against std::to_string.
#include "KMP.h"
#include "enter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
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

}  // namespace
