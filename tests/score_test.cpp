// The score against its rule, counted here from the automaton of the
// definition: every entry for the automaton, one lost per root mistake,
// all but one for a table a slip explains, nothing for trouble; strictly,
// the right entries as typed.
#include "score.h"
#include "automaton.h"
#include "enter.h"
#include "oracle.h"
#include "report.h"
#include "roots.h"
#include "verdict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct Both {
    Score rule, strict;
    Slip::Kind slip;
};

Both scored(const std::string& pat, const std::vector<std::int32_t>& T) {
    const std::string letters = distinctLetters(pat);
    const TableView table{pat, letters, T.data()};
    const Comparison c = compare(table);
    const Roots r = c.result == Comparison::Result::automaton ? Roots{} : rootsOf(table, c.A);
    return {scoreOf(table.entries(), c, r, ScoreRule::followThrough), scoreOf(table.entries(), c, r, ScoreRule::strict),
            c.slip.kind};
}

// The right entries of T, by the definition.
std::uint64_t right(const std::string& pat, const std::vector<std::int32_t>& T) {
    const std::vector<std::int32_t> A = correctCells(pat);
    std::uint64_t n = 0;
    for (std::size_t e = 0; e < T.size(); ++e) n += T[e] == A[e];
    return n;
}

const std::string worked = "ababac";
const std::vector<std::int32_t> workedA = {1, 1, 3, 1, 5, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 6};

std::vector<std::int32_t> with(std::vector<std::int32_t> T, std::size_t e, std::int32_t v) {
    T[e] = v;
    return T;
}

TEST(Score, ByTheRule) {
    using K = Slip::Kind;
    std::vector<std::int32_t> swapped(workedA.begin() + 6, workedA.begin() + 12);  // rows b, a, c
    swapped.insert(swapped.end(), workedA.begin(), workedA.begin() + 6);
    swapped.insert(swapped.end(), workedA.begin() + 12, workedA.end());
    std::vector<std::int32_t> stateByState;
    for (std::size_t j = 0; j < 6; ++j)
        for (std::size_t k = 0; k < 3; ++k) stateByState.push_back(workedA[k * 6 + j]);
    std::vector<std::int32_t> missing = workedA, tooMany = workedA;
    missing.erase(missing.begin() + 4);  // value 5 left out, the last typed as 0
    missing.push_back(0);
    tooMany.insert(tooMany.begin() + 8, 4);  // a 4 typed twice at value 9
    tooMany.pop_back();
    // ababac: a b at state 0 typed 1 moves the restart of column 2 to 1, so
    // column 2's b (2, copied from column 1) and every later copy follow.
    const std::vector<std::int32_t> carried = {1, 1, 3, 1, 5, 1, 1, 2, 2, 4, 2, 4, 0, 0, 0, 0, 0, 6};
    const struct {
        const char* why;
        std::vector<std::int32_t> T;
        std::uint64_t points, strict;
        K slip;
    } cases[] = {
        {"automaton", workedA, 18, 18, K::none},
        {"one_mistake", with(workedA, 9, 0), 17, 17, K::none},
        {"two_roots", with(with(workedA, 9, 0), 0, 2), 16, 16, K::none},
        {"carried", carried, 17, 15, K::none},
        {"rows_swapped", swapped, 17, right(worked, swapped), K::rowsPermuted},
        {"state_by_state", stateByState, 17, right(worked, stateByState), K::stateByState},
        {"one_missing", missing, 17, right(worked, missing), K::oneMissing},
        {"one_too_many", tooMany, 17, right(worked, tooMany), K::oneTooMany},
    };
    for (const auto& c : cases) {
        const Both s = scored(worked, c.T);
        EXPECT_EQ(s.slip, c.slip) << c.why;
        EXPECT_EQ(s.rule.points, c.points) << c.why;
        EXPECT_EQ(s.rule.max, 18u) << c.why;
        EXPECT_EQ(s.strict.points, c.strict) << c.why;
        EXPECT_EQ(s.strict.points, right(worked, c.T)) << c.why;
        EXPECT_EQ(s.strict.max, 18u) << c.why;
    }
}

TEST(Score, RandomTables) {
    // Against the rule counted here: strictly the right entries; by the
    // rule all but one for a slip, else every entry less the roots.
    std::mt19937 rng(5);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t m = 1 + rng() % 12;
        std::string pat;
        for (std::size_t i = 0; i < m; ++i) pat += "abc"[rng() % 3];
        const std::string letters = distinctLetters(pat);
        std::vector<std::int32_t> T = correctCells(pat);
        for (std::size_t n = rng() % 4; n > 0; --n)
            T[rng() % T.size()] = static_cast<std::int32_t>(rng() % (m + 2)) - 1;
        const Both s = scored(pat, T);
        const std::uint64_t L = T.size();
        ASSERT_EQ(s.strict.points, right(pat, T)) << pat;
        ASSERT_EQ(s.rule.max, L);
        if (right(pat, T) == L)
            ASSERT_EQ(s.rule.points, L) << pat;
        else if (s.slip != Slip::Kind::none)
            ASSERT_EQ(s.rule.points, L - 1) << pat;
        else
            ASSERT_EQ(s.rule.points, L - rootsOf({pat, letters, T.data()}, kmpAutomaton(pat, letters)).roots.size())
                << pat;
        ASSERT_GE(s.rule.points, s.strict.points) << pat;
    }
}

TEST(Score, TroubleAndTheCostOfMending) {
    EXPECT_EQ(troubleScore(18).points, 0u);
    EXPECT_EQ(troubleScore(18).max, 18u);
    EXPECT_EQ(troubleScore(18).value(), 0.0);
    EXPECT_EQ(lessOne({18, 18}).points, 17u);
    EXPECT_EQ(lessOne({0, 18}).points, 0u);  // never below 0
    EXPECT_EQ(lessOne({5, 18}).max, 18u);
    EXPECT_EQ((Score{9, 18}.value()), 0.5);
    EXPECT_EQ((Score{0, 0}.value()), 0.0);
}

// A table whose states look numbered from 1 is scored strictly by its
// entries right as they were typed, and loses nothing more: the cost of a
// convention is the follow-through rule's. Some of its values are typed as
// the automaton's, so that the strict count is not 0.
TEST(Score, StrictlyAsTypedInATableNumberedFromOne) {
    const std::string pat = "ababac", letters = distinctLetters(pat);
    const std::vector<std::int32_t> A = correctCells(pat);
    for (std::size_t asTyped = 0; asTyped <= 4; ++asTyped) {
        std::vector<std::int32_t> typed = A;
        for (std::int32_t& v : typed) ++v;
        for (std::size_t k = 0; k < asTyped; ++k) typed[k * 4] = A[k * 4];  // right as typed, wrong from 1
        std::uint64_t right = 0;  // the model: typed values that are the automaton's
        for (std::size_t e = 0; e < typed.size(); ++e) right += typed[e] == A[e];
        std::vector<std::int32_t> cells = typed;
        const TableView t{pat, letters, cells.data()};
        Report r = reportOf(t, compare(t));
        preferFromOne(t, cells.data(), r);
        ASSERT_TRUE(r.fromOne) << asTyped;
        const Score strict = reportScore(r, ScoreRule::strict);
        EXPECT_EQ(strict.points, right) << asTyped;
        EXPECT_EQ(strict.max, typed.size()) << asTyped;
        // By follow-through, the table graded from 1 less one entry.
        const Score follow = reportScore(r, ScoreRule::followThrough);
        EXPECT_LT(follow.points, typed.size()) << asTyped;
    }
}

}  // namespace
