// The score against its rule, counted here from the automaton of the
// definition: every entry for the automaton, one lost per root mistake,
// all but one for a table a slip or a renumbering explains, the strict
// count for a table whose spine is all wrong, nothing for zeros or
// trouble; strictly, the wrong entries lost; a table numbered from 1 one
// entry less. The model of a fair grader (fair_grade.h) gives each.
#include "score.h"
#include "automaton.h"
#include "enter.h"
#include "fair_grade.h"
#include "oracle.h"
#include "report.h"
#include "roots.h"
#include "verdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

struct Both {
    Score rule, strict;
    Slip::Kind slip;
    Report::Cause cause;
};

// scored: T graded as --check grades a table read whole: its report, and
// the reading numbered from 1 when the reader would offer it.
Both scored(const std::string& pat, std::vector<std::int32_t> T) {
    const std::string letters = distinctLetters(pat);
    const TableView table{pat, letters, T.data()};
    Report r = reportOf(table, compare(table));
    const auto m = static_cast<std::int32_t>(pat.size());
    const bool looks = std::all_of(T.begin(), T.end(), [&](std::int32_t v) { return v >= 1 && v <= m + 1; }) &&
                       std::find(T.begin(), T.end(), m + 1) != T.end();
    if (r.result != TableResult::automaton && looks) preferFromOne(table, T.data(), r);
    return {reportScore(r, ScoreRule::followThrough), reportScore(r, ScoreRule::strict), r.slip.kind, r.explainedBy};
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

// renumberedOf: A of m states with its states renumbered by pi (pi[0] 0).
std::vector<std::int32_t> renumberedOf(const std::vector<std::int32_t>& A, std::size_t m,
                                       const std::vector<std::int32_t>& pi) {
    std::vector<std::int32_t> T(A.size());
    const std::size_t L = A.size() / m;
    for (std::size_t k = 0; k < L; ++k)
        for (std::size_t s = 0; s < m; ++s) {
            const auto v = static_cast<std::size_t>(A[k * m + s]);
            T[k * m + static_cast<std::size_t>(pi[s])] = v == m ? static_cast<std::int32_t>(m) : pi[v];
        }
    return T;
}

TEST(Score, RandomTablesAgreeWithAFairGrader) {
    // Tables of every kind the rule names: a few entries changed, a slip, a
    // renumbering, numbered from 1 (with a change or not), a spine all
    // wrong, zeros; each graded by the model under both rules.
    std::mt19937 rng(5);
    std::map<std::string, int> met;
    for (int round = 0; round < 4000; ++round) {
        const std::size_t m = 1 + rng() % 7;
        std::string pat;
        for (std::size_t i = 0; i < m; ++i) pat += "abc"[rng() % 3];
        const std::vector<std::int32_t> A = correctCells(pat);
        std::vector<std::int32_t> T = A;
        const std::size_t L = T.size();
        switch (rng() % 7) {
        case 0:
            if (m >= 3) {
                std::vector<std::int32_t> pi(m);
                std::iota(pi.begin(), pi.end(), 0);
                std::shuffle(pi.begin() + 1, pi.end(), rng);
                T = renumberedOf(A, m, pi);
            }
            break;
        case 1:
            T.erase(T.begin() + static_cast<std::ptrdiff_t>(rng() % L));
            T.push_back(static_cast<std::int32_t>(rng() % (m + 1)));
            break;
        case 2:
            for (std::int32_t& v : T) v += 1;
            if (rng() % 2) T[rng() % L] = static_cast<std::int32_t>(rng() % (m + 2));
            break;
        case 3:
            for (std::size_t j = 0; j < m; ++j) T[distinctLetters(pat).find(pat[j]) * m + j] = 0;
            break;
        case 4:
            std::fill(T.begin(), T.end(), 0);
            break;
        default:
            for (std::size_t n = rng() % 4; n > 0; --n) T[rng() % L] = static_cast<std::int32_t>(rng() % (m + 2)) - 1;
        }
        const Both s = scored(pat, T);
        for (const bool strict : {false, true}) {
            const fair::Grade want = fair::grade(pat, T, strict);
            const Score got = strict ? s.strict : s.rule;
            const std::string where = pat + (strict ? " strict " : " ") + ::testing::PrintToString(T);
            ASSERT_EQ(got.max, L) << where;
            ASSERT_EQ(got.points, want.points) << where;
            ASSERT_LE(got.points, got.max) << where;
            ++met[want.cause];
        }
        ASSERT_GE(s.rule.points, s.strict.points) << pat;
    }
    for (const char* cause : {"", "slip", "renumbering", "convention", "zeros"}) EXPECT_GT(met[cause], 20) << cause;
}

TEST(Score, NoCreditForNoWork) {
    // Zeros score 0 under either rule, where following them through gave
    // 12 of 18, 56 of 64 and 27 of 36; a spine all wrong gets the strict
    // count.
    for (const std::string pat : {"ababac", "abcdefgh", "abcabcabd"}) {
        const std::size_t L = distinctLetters(pat).size() * pat.size();
        const Both s = scored(pat, std::vector<std::int32_t>(L, 0));
        EXPECT_EQ(s.rule.points, 0u) << pat;
        EXPECT_EQ(s.strict.points, 0u) << pat;
        EXPECT_EQ(s.rule.max, L) << pat;
    }
    std::vector<std::int32_t> T = workedA;
    for (const std::size_t e : {0, 7, 2, 9, 4, 17}) T[e] = 0;  // every spine entry of ababac
    const Both s = scored(worked, T);
    EXPECT_EQ(s.rule.points, s.strict.points);
    EXPECT_EQ(s.strict.points, right(worked, T));
}

TEST(Score, ARenumberingIsOneMistakeAndAConventionCostsOneUnderEitherRule) {
    // caca with states 1 and 2 swapped searches every text right: 7 of 8,
    // not the 2 of 8 its root mistakes gave; strictly, as typed.
    const std::string caca = "caca";
    const std::vector<std::int32_t> swapped = renumberedOf(correctCells(caca), 4, {0, 2, 1, 3});
    const Both r = scored(caca, swapped);
    EXPECT_EQ(r.cause, Report::Cause::renumbering);
    EXPECT_EQ(r.rule.points, 7u);
    EXPECT_EQ(r.strict.points, right(caca, swapped));
    std::vector<std::int32_t> fromOne = workedA;
    for (std::int32_t& v : fromOne) ++v;
    const Both f = scored(worked, fromOne);
    EXPECT_EQ(f.cause, Report::Cause::convention);
    EXPECT_EQ(f.rule.points, 17u);
    EXPECT_EQ(f.strict.points, 17u);  // right as read, less the convention: never 0 beside 18 right
    // One entry is no convention: 2 for x is a mistake, not the automaton
    // numbered from 1.
    const Both one = scored("x", {2});
    EXPECT_EQ(one.cause, Report::Cause::none);
    EXPECT_EQ(one.rule.points, 0u);
}

TEST(Score, TroubleAndTheCostOfMending) {
    ScoreFacts trouble;
    trouble.max = 18;
    trouble.trouble = true;
    EXPECT_EQ(scoreOf(trouble, ScoreRule::followThrough).points, 0u);
    EXPECT_EQ(scoreOf(trouble, ScoreRule::strict).max, 18u);
    ScoreFacts costly;
    costly.max = 3;
    costly.roots = 2;
    costly.wrong = 5;
    costly.cost = 1;
    EXPECT_EQ(scoreOf(costly, ScoreRule::followThrough).points, 0u);  // never below 0
    EXPECT_EQ(scoreOf(costly, ScoreRule::strict).points, 0u);
    EXPECT_EQ(lessOne({18, 18}).points, 17u);
    EXPECT_EQ(lessOne({0, 18}).points, 0u);  // never below 0
    EXPECT_EQ(lessOne({5, 18}).max, 18u);
    EXPECT_EQ((Score{9, 18}.value()), 0.5);
    EXPECT_EQ((Score{0, 0}.value()), 0.0);
}

// A table whose states look numbered from 1 is scored strictly by its
// entries right as they are read, one less, and loses one entry for the
// convention, as by follow-through: its score agrees with its right entries
// under either rule. Some of its values are typed as the automaton's, so
// that the values read one less are not all right.
TEST(Score, StrictlyAsReadInATableNumberedFromOne) {
    const std::string pat = "ababac", letters = distinctLetters(pat);
    const std::vector<std::int32_t> A = correctCells(pat);
    for (std::size_t asTyped = 0; asTyped <= 4; ++asTyped) {
        std::vector<std::int32_t> typed = A;
        for (std::int32_t& v : typed) ++v;
        for (std::size_t k = 0; k < asTyped; ++k) typed[k * 4] = A[k * 4];  // right as typed, wrong from 1
        // The model: the values read one less that are the automaton's,
        // less one entry for the convention (strictly it counted the
        // values as typed, 0 beside the 18 the JSON said were right).
        std::uint64_t right = 0;
        for (std::size_t e = 0; e < typed.size(); ++e) right += typed[e] - 1 == A[e];
        right -= 1;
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
