// How the values of a table cut short, or typed in excess, fit the automaton.
#include "automaton.h"
#include "verdict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The values typed for aaabbaaaabbb with one left out, one typed twice or
// one typed in excess at the end, one changed, and a whole table.
TEST(Fit, ValuesCutShortFitTheAutomatonWithOneMissingOrOneTooMany) {
    const std::string pat = "aaabbaaaabbb";
    const std::vector<std::int32_t> A = kmpAutomaton(pat, "ab");
    const std::size_t L = A.size();
    using Kind = Fit::Kind;
    auto without = [&](std::size_t p, std::size_t k) {
        std::vector<std::int32_t> v = A;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(p));
        v.resize(k);
        return v;
    };
    auto with = [&](std::size_t p, std::int32_t x) {
        std::vector<std::int32_t> v = A;
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(p), x);
        return v;
    };
    const struct {
        const char* what;
        std::vector<std::int32_t> values;
        Kind kind;
        std::size_t at;
    } cases[] = {
        {"none typed", {}, Kind::right, 0},
        {"the first 23 right", std::vector<std::int32_t>(A.begin(), A.end() - 1), Kind::right, 23},
        {"value 17 left out", without(16, 23), Kind::missing, 16},
        {"value 17 left out, 20 typed", without(16, 20), Kind::missing, 16},
        {"the 3 at value 5 typed twice", with(4, 3), Kind::tooMany, 4},
        {"a 9 typed before the last", with(23, 9), Kind::tooMany, 23},
        {"a value changed",
         [&] {
             auto v = without(23, 23);
             v[2] = 7;
             return v;
         }(),
         Kind::none, 0},
        {"a whole table is compare's",
         [&] {
             auto v = A;
             v[3] = 0;
             return v;
         }(),
         Kind::none, 0},
    };
    for (const auto& c : cases) {
        const Fit f = fitOf(c.values.data(), c.values.size(), A);
        EXPECT_EQ(f.kind, c.kind) << c.what;
        if (f.kind != Kind::none) {
            EXPECT_EQ(f.at, c.at) << c.what;
        }
    }
    EXPECT_EQ(L, 24u);
    EXPECT_EQ(valueAt("ab", 12, 16), "value 17 (b at state 4)");
    EXPECT_EQ(valueAt("-1", 2, 1), "value 2 ('-' at state 1)");
}

}  // namespace
