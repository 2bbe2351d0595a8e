// Every search path held to the reference walk: on every table and text of
// one list of cases, each path of Matcher::search (the plain walk, the
// shuffle and its portable twin, the lanes, the textbook scan and the choice
// among them) must give the offset and the steps of the walk as table.h
// defines it, written here once more. A path this CPU cannot run is
// skipped, saying why.
#include "cpu.h"
#include "enter.h"
#include "first_occurrence.h"
#include "lanes.h"
#include "matcher.h"
#include "oracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Path = Matcher::Path;

constexpr std::int64_t group = laneCount * laneLength;

// Case: a table of pat (cells row by row) and a text to search with it.
// isAutomaton says whether the table is pat's KMP automaton, when the case
// is there to be scanned (yes) or to be walked in spite of the textbook
// path (no); known cases also give the outcome the walk must have.
struct Case {
    const char* kind;  // which kind of case, for the failure message
    std::string pat;
    std::vector<std::int32_t> cells;
    std::string txt;
    enum class Automaton { unsaid, yes, no } isAutomaton = Automaton::unsaid;
    bool known = false;
    std::int64_t offset = 0, steps = 0;
};

// Outcome: what a search reports, as the tests compare it.
struct Outcome {
    std::int64_t offset, steps;
    bool operator==(const Outcome& o) const { return offset == o.offset && steps == o.steps; }
};
void PrintTo(const Outcome& o, std::ostream* os) { *os << "offset " << o.offset << " after " << o.steps << " steps"; }

// reference: the walk of c's text by its table, from its definition: from
// state 0, one step per character, a character outside the pattern going
// to 0, for as long as there is text and the state is one of 0..m-1; state
// m is a match ending there, any other stop none.
Outcome reference(const Case& c) {
    const auto m = static_cast<std::int64_t>(c.pat.size()), n = static_cast<std::int64_t>(c.txt.size());
    std::int64_t row[256];
    bool in[256] = {};
    for (char x : c.pat) in[static_cast<unsigned char>(x)] = true;
    for (int x = 0, k = 0; x < 256; ++x) row[x] = in[x] ? k++ : -1;
    std::int64_t i = 0, j = 0;
    while (i < n && 0 <= j && j < m) {
        const std::int64_t r = row[static_cast<unsigned char>(c.txt[static_cast<std::size_t>(i)])];
        j = r < 0 ? 0 : c.cells[static_cast<std::size_t>(r * m + j)];
        ++i;
    }
    return {j == m ? i - m : n, i};
}

std::string describe(const Case& c) {
    return std::string(c.kind) + ": pattern of " + std::to_string(c.pat.size()) +
           (c.pat.size() <= 40 ? " (" + c.pat + ")" : "") + ", text of " + std::to_string(c.txt.size());
}

// Each generator below calls emit on its cases in turn, and stops once a
// fatal failure has been met, so that a broken path reports one case.
using Emit = std::function<void(const Case&)>;
bool stopped() { return testing::Test::HasFatalFailure(); }

// Random tables of 1 to 16 states (the shuffle takes up to 15) whose
// entries are mostly live states, with now and then one that stops the
// walk: m, m + 1, -1 or a 32-bit limit (a state far above m, and one that
// is negative but huge as unsigned). Texts mix the pattern's letters with
// bytes outside it, whose shared zero row sends every state to 0, and run
// long enough to cross many 64-character blocks, so walks stop in every
// position of a block and in the tail.
void smallTables(const Emit& emit) {
    std::mt19937 rng(20261221);
    const std::string sigma = "ab\x80\xff";
    for (int round = 0; round < 2000; ++round) {
        const std::size_t m = 1 + rng() % 16;
        std::string pat;
        for (std::size_t k = 0; k < m; ++k) pat += sigma[rng() % sigma.size()];
        const auto sm = static_cast<std::int32_t>(m);
        const std::int32_t strays[] = {sm, sm + 1, -1, std::numeric_limits<std::int32_t>::max(),
                                       std::numeric_limits<std::int32_t>::min()};
        // One stray in about `rarity` entries: from every entry to almost none.
        const unsigned rarity = 1u << (rng() % 12);
        Case c{"small table", pat, std::vector<std::int32_t>(KMP::getDistinct(pat).size() * m), ""};
        for (auto& v : c.cells) v = rng() % rarity == 0 ? strays[rng() % 5] : static_cast<std::int32_t>(rng() % m);
        for (int t = 0; t < 4; ++t) {
            c.txt.assign(rng() % 2000, 'a');
            for (char& x : c.txt) x = rng() % 8 == 0 ? 'z' : sigma[rng() % sigma.size()];
            emit(c);
            if (stopped()) return;
        }
    }
}

// Tables built to catch a block map gone wrong at its edges.
void blockEdges(const Emit& emit) {
    const std::string ab64 = repeat("ab", 32);
    const struct {
        std::string pat;
        Table table;
        std::string txt;
    } cases[] = {
        // 15 states, the most the shuffle takes: lane 15 is the stop lane.
        {"abababababababa",
         Table{{1, 0, 3, 0, 5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15}, {0, 2, 0, 4, 0, 6, 0, 8, 0, 10, 0, 12, 0, 14, 0}},
         std::string(200, 'a') + "abababababababa" + std::string(100, 'b')},
        // 16 states: beyond the shuffle, the walk alone.
        {"abababababababab",
         Table{{1, 0, 3, 0, 5, 0, 7, 0, 9, 0, 11, 0, 13, 0, 15, 0},
               {0, 2, 0, 4, 0, 6, 0, 8, 0, 10, 0, 12, 0, 14, 0, 16}},
         std::string(300, 'b') + "abababababababab"},
        // One state that loops on a until the b at position 63, 64 or 127.
        {"ab", Table{{0, 0}, {2, 0}}, std::string(63, 'a') + "b" + ab64},
        {"ab", Table{{0, 0}, {-1, 0}}, std::string(64, 'a') + "b" + ab64},
        {"ab", Table{{0, 0}, {std::numeric_limits<std::int32_t>::min(), 0}}, std::string(127, 'a') + "b" + ab64},
        // A stray reached on the very last character of a block-sized text.
        {"a", Table{{5}}, std::string(255, 'z') + "a"},
        // Never stops: every block is composed and the tail walked.
        {"ab", Table{{1, 1}, {0, 0}}, ab64 + ab64 + "a"},
    };
    for (const auto& e : cases) {
        emit({"block edge", e.pat, cellsOf(e.table), e.txt});
        if (stopped()) return;
    }
}

// Tables beyond the shuffle's 15 states with strays, over texts of one to
// three groups of lanes that mix the pattern's letters with bytes outside
// it.
void largeTables(const Emit& emit) {
    std::mt19937 rng(20261227);
    const std::string sigma = "ab\x80\xff";
    for (int round = 0; round < 60; ++round) {
        const std::size_t m = 16 + rng() % 300;
        const std::string pat = randomWord(rng, sigma, m);
        const auto sm = static_cast<std::int32_t>(m);
        const std::int32_t strays[] = {sm, sm + 1, -1};
        const unsigned rarity = 1u << (rng() % 16);
        Case c{"large table", pat, std::vector<std::int32_t>(KMP::getDistinct(pat).size() * m), ""};
        for (auto& v : c.cells) v = rng() % rarity == 0 ? strays[rng() % 3] : static_cast<std::int32_t>(rng() % m);
        c.txt.assign(static_cast<std::size_t>(group + rng() % (2 * group)), 'a');
        for (char& x : c.txt) x = rng() % 16 == 0 ? 'z' : sigma[rng() % sigma.size()];
        emit(c);
        if (stopped()) return;
    }
}

// Automata over texts built to make the scan work hard: the rarest byte
// everywhere, near misses, and texts long enough that it gives up and the
// walk finishes from where it stopped.
void automata(const Emit& emit) {
    std::mt19937 rng(20261223);
    const std::string alphabets[] = {"ab", "abc", "a\x80\xff", "abcdefghijklmnopqrstuvwxyz"};
    for (int round = 0; round < 600; ++round) {
        const std::string& sigma = alphabets[round % 4];
        auto word = [&](std::size_t len) { return randomWord(rng, sigma, len); };
        const std::string pat = word(1 + rng() % 40);
        std::string nearMiss = pat;
        nearMiss.back() = nearMiss.back() == sigma[0] ? sigma[1] : sigma[0];
        const std::string texts[] = {
            word(rng() % 300),
            word(rng() % 300) + pat + word(rng() % 50),
            repeat(nearMiss, 1 + rng() % 2000),                       // almost there, at every period
            repeat(nearMiss, 1 + rng() % 2000) + pat + nearMiss,      // and then there
            repeat(pat.substr(0, pat.size() - 1), 1 + rng() % 3000),  // the pattern's prefix, over and over
        };
        Case c{"automaton", pat, correctCells(pat), "", Case::Automaton::yes};
        for (const std::string& txt : texts) {
            c.txt = txt;
            emit(c);
            if (stopped()) return;
        }
    }
}

// Automata where the scan gives up, one at the very occurrence.
void scanGivesUp(const Emit& emit) {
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
    for (const auto& e : cases) {
        emit({"scan gives up", e.pat, correctCells(e.pat), e.txt, Case::Automaton::yes});
        if (stopped()) return;
    }
}

// Tables that are not the automaton are never scanned: the textbook path
// falls back to the walk, whose outcome differs from the pattern's first
// occurrence.
void otherTables(const Emit& emit) {
    const struct {
        Table table;
        std::string txt;
        std::int64_t offset, steps;
    } cases[] = {
        // The worked table with c at state 0 sent to 1: a c at state 0
        // now counts as the pattern's first character.
        {{{1, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, 4}, {1, 0, 0, 0, 0, 6}}, repeat("x", 300) + "cbabac", 300, 306},
        // Accepting one step early.
        {{{1, 1, 3, 1, 6, 1}, {0, 2, 0, 4, 0, 4}, {0, 0, 0, 0, 0, 6}}, repeat("x", 300) + "ababa", 299, 305},
        // A stray state ends the walk without a match.
        {{{1, 1, 3, 1, 5, 1}, {0, 2, 0, 4, 0, -1}, {0, 0, 0, 0, 0, 6}}, repeat("ab", 300) + "ababac", 606, 6},
    };
    for (const auto& e : cases) {
        emit({"other table", "ababac", cellsOf(e.table), e.txt, Case::Automaton::no, true, e.offset, e.steps});
        if (stopped()) return;
    }
}

// eachCase calls emit on every case of every kind.
void eachCase(const Emit& emit) {
    for (void (*kind)(const Emit&) : {smallTables, blockEdges, largeTables, automata, scanGivesUp, otherTables}) {
        kind(emit);
        if (stopped()) return;
    }
}

const char* name(Path path) {
    switch (path) {
    case Path::walk:
        return "walk";
    case Path::shuffle:
        return "shuffle";
    case Path::shuffleScalar:
        return "shuffleScalar";
    case Path::lanes:
        return "lanes";
    case Path::textbook:
        return "textbook";
    case Path::best:
        return "best";
    }
    return "unknown";
}

class Paths : public testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        if (GetParam() == Path::shuffle && !cpu::has(cpu::Feature::ssse3))
            GTEST_SKIP() << (KMP_DFA_X86 ? "this CPU has no SSSE3" : "this build has only the portable paths")
                         << ", so the shuffle path is the plain walk; shuffleScalar stands for it";
    }
};

TEST_P(Paths, AgreeWithTheReferenceWalk) {
    const Path path = GetParam();
    // How often the path did its own work rather than fall back to the
    // walk, and how often the walks crossed a block or stopped inside one.
    int applied = 0, longWalks = 0, stoppedEarly = 0;
    eachCase([&](const Case& c) {
        Matcher kmp = enter(c.pat, c.cells);
        const Outcome want = reference(c);
        if (c.known) {
            ASSERT_EQ(want, (Outcome{c.offset, c.steps})) << describe(c);
        }
        if (c.isAutomaton != Case::Automaton::unsaid) {
            ASSERT_EQ(kmp.supports(Path::textbook), c.isAutomaton == Case::Automaton::yes) << describe(c);
        }
        const Found found = kmp.search(c.txt, path);
        ASSERT_EQ((Outcome{found.offset, found.steps}), want) << describe(c);
        switch (path) {
        case Path::shuffle:
        case Path::shuffleScalar:
            applied += kmp.supports(path) && want.steps >= 64;
            break;
        case Path::lanes:
            applied += want.steps >= group;
            break;
        case Path::textbook:
            applied += kmp.supports(path);
            break;
        default:
            ++applied;
        }
        if (c.kind == std::string("small table")) {
            longWalks += want.steps >= 128;
            stoppedEarly += want.steps < static_cast<std::int64_t>(c.txt.size());
        }
    });
    if (HasFatalFailure()) return;
    // The cases must have made every path do its own work, walked past
    // whole blocks and stopped inside them often, or they prove little.
    EXPECT_GT(applied, path == Path::lanes ? 200 : 1000);
    EXPECT_GT(longWalks, 1000);
    EXPECT_GT(stoppedEarly, 1000);
}

INSTANTIATE_TEST_SUITE_P(Every, Paths,
                         testing::Values(Path::walk, Path::shuffle, Path::shuffleScalar, Path::lanes, Path::textbook,
                                         Path::best),
                         [](const testing::TestParamInfo<Path>& p) { return std::string(name(p.param)); });

}  // namespace

// How a failure names the path it was given (found by argument-dependent
// lookup, so in the namespace of Matcher).
void PrintTo(Matcher::Path path, std::ostream* os) { *os << name(path); }
