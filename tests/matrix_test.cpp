// The matrix as printed: every cell in decimal, whatever its length or sign,
// against std::to_string.
#include "KMP.h"
#include "enter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

// Against: a stream buffer that holds what is written to the text a model
// makes a piece at a time, too long to hold whole, and keeps where the two
// first differ.
class Against : public std::streambuf {
public:
    // pieces gives the model's next piece, or an empty one at its end.
    explicit Against(std::function<std::string()> pieces) : next(std::move(pieces)) {}
    // Where the written text first left the model, with both texts there;
    // or, when it has not, whether all of the model was written.
    std::string difference() {
        if (!differs && expected.size() == at && next().empty()) return "";
        return differs ? where : "the output ends at byte " + std::to_string(written) + ", short of the model";
    }

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char b = traits_type::to_char_type(c);
            xsputn(&b, 1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize k = 0; k < n && !differs; ++k, ++written, ++at) {
            if (at == expected.size()) {
                expected = next();
                at = 0;
            }
            if (expected.empty() || expected[at] != s[k]) {
                differs = true;
                where = "byte " + std::to_string(written) + ": the model has \"" + expected.substr(at, 20) +
                        "\", the output \"" +
                        std::string(s + k, static_cast<std::size_t>(std::min<std::streamsize>(20, n - k))) + "\"";
            }
        }
        return n;
    }

private:
    std::function<std::string()> next;
    std::string expected, where;
    std::size_t at = 0;
    std::uint64_t written = 0;
    bool differs = false;
};

// The header's counter past 10,000,000 states, where its cells' digits
// spill from the first of its two words into the second: each cell " j "
// of the header and the rule, held to std::to_string as they stream out.
TEST(Matrix, HeaderPastTenMillionStates) {
    const std::size_t m = 10'000'100;
    const std::string pat(m, 'a');
    KMP kmp = typed(pat, std::vector<std::int32_t>(m, 0));  // a row of zeros, not printed
    std::size_t j = 0;
    int piece = 0;
    Against model([&]() -> std::string {
        switch (piece) {
        case 0:
            ++piece;
            return "\n\nHere is your DFA matrix:\nstate:";
        case 1: {
            std::string cells;
            for (; j < m && cells.size() < 4096; ++j) cells += " " + std::to_string(j) + " ";
            if (j == m) ++piece;
            return cells;
        }
        case 2:
            ++piece;
            return "\n" + std::string(3 * m + 6, '-') + "\n";
        default:
            return "";
        }
    });
    Output out(model);
    kmp.printDFA(KMP::R, static_cast<std::int32_t>(m), out);
    out.flush();
    EXPECT_EQ(model.difference(), "");
}

}  // namespace
