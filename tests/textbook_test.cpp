// The textbook path held against the plain walk: on a correct table the scan
// and the walk it hands over to must give the walk's offset, compares and
// report; any other table is walked.
#include "KMP.h"
#include "enter.h"
#include "first_occurrence.h"
#include "oracle.h"
#include "outcome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// The textbook path against the walk over correct tables, on texts built to
// make the scan work hard: the rarest byte everywhere, near misses, and texts
// long enough that it gives up and the walk finishes from where it stopped.
TEST(Textbook, AgreesWithWalkOnCorrectTables) {
    std::mt19937 rng(20261223);
    const std::string alphabets[] = {"ab", "abc", "a\x80\xff", "abcdefghijklmnopqrstuvwxyz"};
    for (int round = 0; round < 600; ++round) {
        const std::string& sigma = alphabets[round % 4];
        auto word = [&](std::size_t len) { return randomWord(rng, sigma, len); };
        const std::string pat = word(1 + rng() % 40);
        Matcher kmp = enter(pat, correctTable(pat));
        ASSERT_TRUE(kmp.supports(Matcher::Path::textbook)) << pat;
        std::string nearMiss = pat;
        nearMiss.back() = nearMiss.back() == sigma[0] ? sigma[1] : sigma[0];
        const std::string texts[] = {
            word(rng() % 300),
            word(rng() % 300) + pat + word(rng() % 50),
            repeat(nearMiss, 1 + rng() % 2000),                       // almost there, at every period
            repeat(nearMiss, 1 + rng() % 2000) + pat + nearMiss,      // and then there
            repeat(pat.substr(0, pat.size() - 1), 1 + rng() % 3000),  // the pattern's prefix, over and over
        };
        for (const std::string& txt : texts) {
            const Searched walked = run(kmp, txt, Matcher::Path::walk);
            ASSERT_EQ(run(kmp, txt, Matcher::Path::textbook), walked) << pat << " in " << txt.size();
            ASSERT_EQ(run(kmp, txt, Matcher::Path::best), walked) << pat << " in " << txt.size();
        }
    }
}

TEST(Textbook, AgreesWithWalkWhereTheScanGivesUp) {
    const std::string a999(999, 'a'), ab200 = repeat("ab", 200);
    // The scan of a^n for ab gives up at the candidate g; with a b after
    // that a, the candidate it gave up at is the occurrence, which the walk
    // must start from.
    const std::size_t g = firstOccurrence(std::string(1 << 20, 'a'), "ab", rarestByte("ab")).at;
    const std::string atTheCut = std::string(g + 1, 'a') + "b";
    const Scan cut = firstOccurrence(atTheCut, "ab", rarestByte("ab"));
    ASSERT_FALSE(cut.settled);
    ASSERT_EQ(cut.at, g);
    const struct {
        std::string pat, txt;
    } cases[] = {
        {a999 + "a", repeat(a999 + "c", 1000)},               // a^m in (a^(m-1)c)^k: none
        {a999 + "a", repeat(a999 + "c", 1000) + a999 + "a"},  // found only by the walk after it
        {"ab", std::string(1 << 20, 'a') + "ab"},             // a hit at every position
        {ab200 + "b", repeat("ab", 1 << 19) + ab200 + "b"},   // long compares at every other one
        {"aab", repeat("a", 100000) + "b"},                   // the first candidate is at the end
        {"ab", atTheCut},                                     // the scan gives up at the occurrence
    };
    for (const auto& c : cases) {
        Matcher kmp = enter(c.pat, correctTable(c.pat));
        ASSERT_TRUE(kmp.supports(Matcher::Path::textbook));
        EXPECT_EQ(run(kmp, c.txt, Matcher::Path::textbook), run(kmp, c.txt, Matcher::Path::walk)) << c.pat.size();
    }
}

// A table that is not the automaton is never scanned: the path falls back
// to the walk, whose outcome differs from the pattern's first occurrence.
TEST(Textbook, OtherTablesAreWalked) {
    const struct {
        Table table;
        std::string txt;
        std::int64_t offset, compares;
    } cases[] = {
        // The worked table with c at state 0 sent to 1: a c at state 0
        // now counts as the pattern's first character.
        {{{1, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, 4}, {1, 0, 0, 0, 0, 6}}, repeat("x", 300) + "cbabac", 300, 306},
        // Accepting one step early.
        {{{1, 1, 3, 1, 6, 1}, {0, 2, 0, 4, 0, 4}, {0, 0, 0, 0, 0, 6}}, repeat("x", 300) + "ababa", 299, 305},
        // A stray state ends the walk without a match.
        {{{1, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, -1}, {0, 0, 0, 0, 0, 6}}, repeat("ab", 300) + "ababac", 606, 6},
    };
    for (const auto& c : cases) {
        Matcher kmp = enter("ababac", c.table);
        EXPECT_FALSE(kmp.supports(Matcher::Path::textbook));
        for (auto path : {Matcher::Path::textbook, Matcher::Path::best, Matcher::Path::walk}) {
            const Searched o = run(kmp, c.txt, path);
            EXPECT_EQ(o.offset, c.offset);
            EXPECT_EQ(o.compares, c.compares);
        }
    }
}

}  // namespace
