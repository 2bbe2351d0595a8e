// The scan for a first occurrence: the answer of std::string::find where it
// settles, and an early give-up, within its charges, where it would go
// quadratic.
#include "enter.h"
#include "first_occurrence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

std::size_t passed(const Scan& s, std::size_t n) { return s.at == std::string_view::npos ? n : s.at; }

Scan scan(std::string_view txt, std::string_view pat) { return firstOccurrence(txt, pat, rarestByte(pat)); }

TEST(Scan, Table) {
    const std::size_t npos = std::string_view::npos;
    const struct {
        std::string txt, pat;
        std::size_t at;
    } cases[] = {
        {"abababac", "ababac", 2},                              // the rare c, then the compare
        {"ababacab", "ababac", 0},                              // at the very start
        {"xxababac", "ababac", 2},                              // at the very end
        {"abababab", "ababac", npos},                           // the rare byte never turns up
        {"cababab", "ababac", npos},                            // only where no window fits before it
        {"ababa", "ababac", npos},                              // pattern longer than the text
        {"ababac", "ababac", 0},                                // the text is the pattern
        {"abc", "", 0},                                         // the empty pattern occurs at once
        {"aabaab", "aab", 0},                                   // b is rare, at the pattern's end
        {"babbab", "bab", 0},                                   // a is rare, inside the pattern
        {"zzcbcbcabc", "abc", 7},                               // hits of the rare byte that fail first
        {"\x80\xff\x80\xff\x01", "\xff\x01", 3},                // bytes above 127
        {std::string("a\0b\0c", 5), std::string("\0c", 2), 3},  // and NUL
    };
    for (const auto& c : cases) {
        const Scan s = scan(c.txt, c.pat);
        EXPECT_TRUE(s.settled) << c.pat << " in " << c.txt;
        EXPECT_EQ(s.at, c.at) << c.pat << " in " << c.txt;
    }
}

// Texts where the rare byte is everywhere: the scan must give up early, with
// its charges in bound, and never claim to have ruled out an occurrence.
TEST(Scan, GivesUpWhereItWouldGoQuadratic) {
    const std::string a999(999, 'a');
    const struct {
        std::string txt, pat;
    } cases[] = {
        {repeat(a999 + "c", 1000), a999 + "a"},            // a^m in (a^(m-1)c)^k: m - 1 bytes at every start
        {std::string(1 << 20, 'a'), "ab"},                 // a hit at every position, each compare short
        {repeat("ab", 1 << 19), repeat("ab", 200) + "b"},  // its rarest byte is everywhere, and the compares long
    };
    for (const auto& c : cases) {
        const Scan s = scan(c.txt, c.pat);
        EXPECT_FALSE(s.settled) << c.pat.size();
        EXPECT_LE(s.charged, 2 * s.at + scanSlack) << c.pat.size();
        EXPECT_LT(s.at, c.txt.size() / 8) << c.pat.size();
        EXPECT_LE(s.at, c.txt.find(c.pat)) << c.pat.size();
    }
}

TEST(Scan, AgreesWithFind) {
    std::mt19937 rng(20261222);
    const std::string alphabets[] = {"ab", "abc", "abcdefghijklmnopqrstuvwxyz", "a\x80\xff"};
    int gaveUp = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string& sigma = alphabets[round % 4];
        auto word = [&](std::size_t len) { return randomWord(rng, sigma, len); };
        const std::string pat = word(1 + rng() % 12);
        // Mostly short texts, where the answer is settled; some long enough
        // to outrun the slack, where the scan may give up.
        std::string txt = word(round % 10 == 0 ? 20000 : rng() % 100);
        if (rng() % 2) txt.insert(rng() % (txt.size() + 1), pat);
        const std::size_t want = txt.find(pat);
        const Scan s = scan(txt, pat);
        if (s.settled)
            ASSERT_EQ(s.at, want) << pat << " in " << txt;
        else
            ASSERT_LE(s.at, want) << pat << " in " << txt;
        ASSERT_LE(s.charged, 2 * passed(s, txt.size()) + scanSlack) << pat << " in " << txt;
        gaveUp += !s.settled;
    }
    EXPECT_GT(gaveUp, 20);  // the give-up path was walked too
}

}  // namespace
