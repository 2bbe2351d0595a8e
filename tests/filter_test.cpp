// The two-byte filtered scan held against the scan for one byte and against
// std::string::find, with each filter (the portable one and the vector ones
// it is the twin of, which must give its very answer and charges), on texts
// that put candidates at every place of a vector block and texts built to
// make it give up. A filter this CPU does not run is skipped, saying why.
#include "cpu.h"
#include "enter.h"
#include "first_occurrence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A text at the end of a block of exactly its size plus shift bytes before
// it, so that a read past its end is caught by the sanitizers, and the
// filter's aligning prologue sees other alignments.
struct Exact {
    std::vector<char> bytes;
    std::size_t shift;
    explicit Exact(const std::string& s, std::size_t before = 0) : bytes(before, '-'), shift(before) {
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::string_view view() const { return {bytes.data() + shift, bytes.size() - shift}; }
};

// expectSound holds one filtered scan of pat in txt, with filter f, to
// find, to the bound, and to the scan with the portable filter, whose
// candidates it must take in the same order.
void expectSound(const Scan& s, std::string_view in, const std::string& txt, const std::string& pat, Filter f) {
    const std::size_t want = txt.find(pat);
    const auto label = [&] { return "filter " + std::to_string(static_cast<int>(f)) + ": " + pat + " in " + txt; };
    const Scan twin = firstOccurrence(in, pat, rareProbe(pat), Filter::portable);
    ASSERT_EQ(s.settled, twin.settled) << label();
    ASSERT_EQ(s.at, twin.at) << label();
    ASSERT_EQ(s.charged, twin.charged) << label();
    if (s.settled)
        ASSERT_EQ(s.at, want) << label();
    else
        ASSERT_LE(s.at, want) << label();
    const std::size_t passed = s.at == std::string_view::npos ? txt.size() : s.at;
    ASSERT_LE(s.charged, 2 * passed + scanSlack) << label();
}

TEST(Filter, ProbesTheTwoRarestPositions) {
    const struct {
        std::string pat;
        std::size_t k1, k2;
    } cases[] = {
        {"", 0, 0},
        {"a", 0, 0},
        {"aa", 0, 1},
        {"ab", 0, 1},
        {"ababac", 5, 1},  // c once, then the first b
        {"aab", 2, 0},     // the second position may come before the first
        {"baaab", 0, 4},   // the second probe may hold the first one's byte
        {"\xff\x01\x01", 0, 1},
    };
    for (const auto& c : cases) {
        const Probe p = rareProbe(c.pat);
        EXPECT_EQ(p.k1, c.k1) << c.pat;
        EXPECT_EQ(p.k2, c.k2) << c.pat;
        EXPECT_EQ(p.k1, rarestByte(c.pat)) << c.pat;
    }
}

// Each filter is a test of its own. Below, Filter is the fixture; the
// filters are ::Filter.
using Kind = ::Filter;
class Filter : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (hasFilter(GetParam())) return;
        if (!KMP_DFA_X86) {
            GTEST_SKIP() << "this build has only the portable paths, so only the portable filter runs";
        }
        GTEST_SKIP() << "this CPU has no AVX2, so the AVX2 filter falls back to the scan for one byte";
    }
};

TEST_P(Filter, AgreesWithFindAndTheOneByteScan) {
    const Kind f = GetParam();
    std::mt19937 rng(20261224);
    const std::string alphabets[] = {"ab", "abc", "abcdefghijklmnopqrstuvwxyz", "a\x80\xff", std::string("\0a", 2)};
    int gaveUp = 0, found = 0;
    for (int round = 0; round < 6000; ++round) {
        const std::string& sigma = alphabets[round % 5];
        const std::string pat = randomWord(rng, sigma, 1 + rng() % (round % 3 == 0 ? 90 : 8));
        // Lengths around the 64- and 128-start blocks, and now and then long
        // enough to outrun the slack.
        std::string txt = randomWord(rng, sigma, round % 20 == 0 ? 20000 : rng() % 400);
        if (rng() % 2) txt.insert(rng() % (txt.size() + 1), pat);
        const Exact exact(txt, rng() % 64);
        const Probe probe = rareProbe(pat);
        const Scan one = firstOccurrence(exact.view(), pat, probe.k1);
        const Scan s = firstOccurrence(exact.view(), pat, probe, f);
        expectSound(s, exact.view(), txt, pat, f);
        // Settled, both scans give find's answer; the filter looks at
        // fewer candidates, so it never gives up where the other goes on.
        if (one.settled) {
            ASSERT_TRUE(s.settled) << pat << " in " << txt;
        }
        gaveUp += !s.settled;
        found += s.settled && s.at != std::string_view::npos;
    }
    EXPECT_GT(gaveUp, 10);  // the give-up path was walked too
    EXPECT_GT(found, 500);
}

// One occurrence at every place of the prologue, of a block and of the tail,
// in noise that holds one probe byte everywhere and the other nowhere, and in
// noise that holds both: each start of a block must be told apart.
TEST_P(Filter, FindsAnOccurrenceAtEveryPlaceOfABlock) {
    const Kind f = GetParam();
    const std::string pat = "xyzzy";  // probes: x at 0, y at 1
    for (const std::string noise : {"z", "xz", "xy"}) {
        for (std::size_t at = 0; at < 300; ++at) {
            for (std::size_t after : {0, 1, 63, 200}) {
                std::string txt;
                while (txt.size() < at) txt += noise;
                txt.resize(at);
                txt += pat + std::string(after, 'z');
                const Exact exact(txt, at % 64);
                const Scan s = firstOccurrence(exact.view(), pat, rareProbe(pat), f);
                ASSERT_TRUE(s.settled) << noise << " " << at << " " << after;
                ASSERT_EQ(s.at, txt.find(pat)) << noise << " " << at << " " << after;
                expectSound(s, exact.view(), txt, pat, f);
            }
        }
    }
}

// Texts where both probe bytes are everywhere: the scan must give up early,
// its charges in bound, never past an occurrence.
TEST_P(Filter, GivesUpWhereBothProbesAreEverywhere) {
    const Kind f = GetParam();
    auto repeat = [](const std::string& s, std::size_t k) {
        std::string r;
        for (std::size_t x = 0; x < k; ++x) r += s;
        return r;
    };
    std::mt19937 rng(20261225);
    const std::string a999(999, 'a');
    const struct {
        std::string txt, pat;
    } cases[] = {
        {repeat(a999 + "c", 1000), a999 + "a"},                        // a^m in (a^(m-1)c)^k
        {repeat("ab", 1 << 19), repeat("ab", 200) + "b"},              // both probes at every other window
        {repeat("aab", 1 << 18), repeat("aab", 100) + "aaa"},          // at every third, the compare failing last
        {randomWord(rng, "ab", 1 << 20), randomWord(rng, "ab", 200)},  // at a quarter of them, at random
    };
    for (const auto& c : cases) {
        const Exact exact(c.txt);
        const Scan s = firstOccurrence(exact.view(), c.pat, rareProbe(c.pat), f);
        EXPECT_FALSE(s.settled) << c.pat.size();
        EXPECT_LT(s.at, c.txt.size() / 8) << c.pat.size();
        expectSound(s, exact.view(), c.txt, c.pat, f);
    }
}

const char* name(Kind f) { return f == Kind::portable ? "portable" : f == Kind::sse2 ? "sse2" : "avx2"; }

INSTANTIATE_TEST_SUITE_P(Every, Filter, testing::Values(Kind::portable, Kind::sse2, Kind::avx2),
                         [](const testing::TestParamInfo<Kind>& p) { return std::string(name(p.param)); });

}  // namespace

// How a failure names the filter it was given (found by argument-dependent
// lookup, so in the namespace of Filter).
void PrintTo(::Filter f, std::ostream* os) { *os << name(f); }
