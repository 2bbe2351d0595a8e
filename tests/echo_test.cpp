// The table's values echoed as they are read, held to the plain entry that
// stores them and then prints them: the same matrix, entry, cells, verdict
// and searches, byte for byte, over random tables near the automaton and
// far from it, typed in every way >> reads a value, cut short and refused.
#include "KMP.h"
#include "automaton.h"
#include "dialogue.h"
#include "enter.h"
#include "input.h"
#include "oracle.h"
#include "output.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A random pattern: letters from the first `letters` of "abcd", or a
// periodic one, whose restarts are large (values that need the compact
// table's side table).
std::string randomPattern(std::mt19937& rng) {
    const std::size_t lengths[] = {1, 2, 3, 6, 11, 40, 300};
    const std::size_t m = lengths[rng() % std::size(lengths)];
    std::string pat;
    if (rng() % 4 == 0) {
        const std::string unit = std::string("ab").substr(0, 1 + rng() % 2) + (rng() % 2 ? "c" : "");
        while (pat.size() < m) pat += unit;
        pat.resize(m);
        return pat;
    }
    const std::size_t letters = 1 + rng() % 4;
    for (std::size_t j = 0; j < m; ++j) pat += static_cast<char>('a' + rng() % letters);
    return pat;
}

// The cells a user types for pat: the automaton, then changed here and
// there: a few entries, a row of zeros, or every entry random.
std::vector<std::int32_t> randomCells(const std::string& pat, std::mt19937& rng) {
    const std::string letters = distinctLetters(pat);
    std::vector<std::int32_t> cells = kmpAutomaton(pat, letters);
    const std::size_t m = pat.size();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max(), lo = std::numeric_limits<std::int32_t>::min();
    auto value = [&](std::size_t j) -> std::int32_t {
        switch (rng() % 7) {
        case 0:
            return static_cast<std::int32_t>(j + 1);
        case 1:
            return static_cast<std::int32_t>(rng() % 300);
        case 2:
            return -static_cast<std::int32_t>(rng() % 10);
        case 3:
            return static_cast<std::int32_t>(rng() % 100000000);
        case 4:
            return rng() % 2 ? hi : lo;
        case 5:
            return 0;
        default:
            return static_cast<std::int32_t>(rng() % (m + 2));
        }
    };
    switch (rng() % 5) {
    case 0:
        break;  // the automaton
    case 1:
        for (std::size_t n = 1 + rng() % 3; n > 0; --n) {
            const std::size_t e = rng() % cells.size();
            cells[e] = value(e % m);
        }
        break;
    case 2: {
        const std::size_t k = rng() % letters.size();
        const std::size_t upto = rng() % 2 ? m : rng() % m;
        for (std::size_t j = 0; j < upto; ++j) cells[k * m + j] = 0;
        break;
    }
    default:
        for (std::size_t e = 0; e < cells.size(); ++e)
            if (rng() % 3 == 0) cells[e] = value(e % m);
    }
    return cells;
}

// A value typed as >> reads it: mostly as the matrix writes it, sometimes
// with a sign or leading zeros.
std::string typedAs(std::int32_t v, std::mt19937& rng) {
    const std::string plain = std::to_string(v);
    switch (rng() % 12) {
    case 0:
        return v >= 0 ? "+" + plain : plain;
    case 1:
        return v >= 0 ? "00" + plain : "-0" + plain.substr(1);
    case 2:
        return v == 0 ? "-0" : plain;
    default:
        return plain;
    }
}

std::string separator(std::mt19937& rng) {
    const char* seps[] = {" ", " ", " ", "\n", "\t", "  ", " \r\n"};
    return seps[rng() % std::size(seps)];
}

// The values' text, then what may end it early: the end of input after a
// value, or a token >> refuses (a word, a number past 32 bits, a sign
// alone, a value glued to a word).
std::string valuesText(const std::vector<std::int32_t>& cells, std::mt19937& rng) {
    std::size_t upto = cells.size();
    const int ending = static_cast<int>(rng() % 6);
    if (ending >= 3) upto = rng() % (cells.size() + 1);
    std::string s;
    for (std::size_t e = 0; e < upto; ++e) s += typedAs(cells[e], rng) + separator(rng);
    const char* refusals[] = {"x", "99999999999", "-", "-2147483649", "12ab"};
    if (ending == 3 || ending == 4) s += refusals[rng() % std::size(refusals)] + std::string(" ");
    return s;
}

std::string textsFor(const std::string& pat, std::mt19937& rng) {
    std::string s;
    for (std::size_t t = rng() % 4; t > 0; --t) {
        std::string w;
        for (std::size_t i = rng() % 20; i > 0; --i) w += static_cast<char>('a' + rng() % 4);
        if (rng() % 2) w.insert(rng() % (w.size() + 1), pat);
        s += (w.empty() ? "z" : w) + "\n";
    }
    return s;
}

// One entry of pat from text into a console matcher, its output able to
// run ahead or not; what it wrote, and the matcher.
struct Entered {
    std::string out;
    KMP::Entry entry;
    std::vector<std::int32_t> cells;
    bool automaton = false;
    std::vector<std::int64_t> found;  // offset and compares of each text searched
};

Entered enter(const std::string& pat, const std::string& text, const std::vector<std::string>& texts, bool ahead,
              std::size_t inBuffer) {
    std::istringstream in(text);
    std::ostringstream os;
    Entered got;
    {
        Output out(*os.rdbuf(), std::size_t{1} << 16, ahead);
        Input input(*in.rdbuf(), flushing(out), false, inBuffer);
        KMP kmp(pat, input, out);
        got.entry = kmp.entry();
        got.automaton = kmp.isAutomaton();
        // The searches first: reading the table makes its cells, where a
        // large one known to be the automaton is searched without them.
        for (const std::string& txt : texts) {
            got.found.push_back(kmp.search(txt, out));
            got.found.push_back(kmp.getCompares());
        }
        const TableView t = kmp.table();
        got.cells.assign(t.cells, t.cells + t.entries());
        out.flush();
    }
    got.out = os.str();
    return got;
}

std::vector<std::string> wordsOf(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

const std::size_t inBuffers[] = {shownToken + 2, 100, std::size_t{1} << 16};

TEST(Echo, EntryIsThePlainOnesOnRandomTables) {
    std::mt19937 rng(4307);
    for (int round = 0; round < 600; ++round) {
        const std::string pat = randomPattern(rng);
        const std::vector<std::int32_t> cells = randomCells(pat, rng);
        const std::string text = valuesText(cells, rng);
        const std::vector<std::string> texts = wordsOf(textsFor(pat, rng));
        const std::size_t inBuffer = inBuffers[rng() % std::size(inBuffers)];
        SCOPED_TRACE("pattern " + pat + ", values " + text.substr(0, 200));
        const Entered echoed = enter(pat, text, texts, true, inBuffer);
        const Entered plain = enter(pat, text, texts, false, inBuffer);
        ASSERT_TRUE(echoed.entry.echoed);
        ASSERT_FALSE(plain.entry.echoed);
        EXPECT_EQ(echoed.out, plain.out);
        EXPECT_EQ(echoed.entry.stop, plain.entry.stop);
        EXPECT_EQ(echoed.entry.read, plain.entry.read);
        EXPECT_EQ(echoed.entry.letter, plain.entry.letter);
        EXPECT_EQ(echoed.entry.state, plain.entry.state);
        EXPECT_EQ(echoed.entry.refused(), plain.entry.refused());
        EXPECT_EQ(echoed.entry.glued, plain.entry.glued);
        EXPECT_EQ(echoed.cells, plain.cells);
        EXPECT_EQ(echoed.found, plain.found);
        // Known to be the automaton exactly when it was typed whole and is,
        // by the definition's own table.
        const bool whole = plain.entry.stop == Read::taken;
        const bool isTheAutomaton = whole && cellsOf(correctTable(pat)) == plain.cells;
        EXPECT_EQ(echoed.automaton, isTheAutomaton);
        EXPECT_FALSE(plain.automaton && !isTheAutomaton);
    }
}

// The same in whole sessions, verdict and status included.
TEST(Echo, SessionsAreThePlainOnes) {
    std::mt19937 rng(1991);
    for (int round = 0; round < 300; ++round) {
        const std::string pat = randomPattern(rng);
        const std::string input = pat + "\n" + valuesText(randomCells(pat, rng), rng) + textsFor(pat, rng);
        const std::size_t inBuffer = inBuffers[rng() % std::size(inBuffers)];
        SCOPED_TRACE(input.substr(0, 300));
        const Session echoed = converseAhead(input, true, inBuffer), plain = converseAhead(input, false, inBuffer);
        EXPECT_EQ(echoed.out, plain.out);
        EXPECT_EQ(echoed.status, plain.status);
    }
}

// A large table the entry finds to be the automaton is walked a byte an
// entry, its cells not held until asked for; a large one that is not, or
// whose values outgrow the side table, is held plainly. Each against the
// plain entry.
TEST(Echo, LargeTablesAreThePlainOnes) {
    std::mt19937 rng(2027);
    const std::size_t m = 40000;
    std::string pat;
    for (std::size_t j = 0; j < m; ++j) pat += static_cast<char>('a' + rng() % 2);
    const std::string periodic = std::string(m / 2, 'a') + std::string(m / 2, 'b');
    std::vector<std::int32_t> right = kmpAutomaton(pat, distinctLetters(pat));
    std::vector<std::int32_t> oneWrong = right, large = right;
    oneWrong[m + m / 2] += 1;
    for (std::size_t e = 0; e < large.size(); e += 3) large[e] = static_cast<std::int32_t>(1000 + rng() % 100000);
    std::string text;
    for (std::size_t i = 0; i < 50000; ++i) text += static_cast<char>('a' + rng() % 2);
    // Near-occurrences of the periodic pattern, each costing the scan by
    // its first bytes a long compare, until it gives up and walks.
    std::string near;
    for (int k = 0; k < 4; ++k) near += std::string(m / 2, 'a') + std::string(m / 2 - 1, 'b') + "c";
    const std::vector<std::string> texts = {text + pat,      "ab", text, pat.substr(0, 300) + "c" + pat,
                                            near + periodic, near};
    struct Case {
        const char* name;
        std::string pat;
        std::vector<std::int32_t> cells;
        bool automaton;
    };
    const Case cases[] = {
        {"the automaton", pat, right, true},
        {"the automaton of a pattern with large restarts", periodic, kmpAutomaton(periodic, distinctLetters(periodic)),
         true},
        {"one entry wrong", pat, oneWrong, false},
        {"many large values", pat, large, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string values;
        for (const std::int32_t v : c.cells) values += std::to_string(v) + " ";
        const Entered echoed = enter(c.pat, values, texts, true, std::size_t{1} << 16);
        const Entered plain = enter(c.pat, values, texts, false, std::size_t{1} << 16);
        EXPECT_TRUE(echoed.entry.echoed);
        EXPECT_EQ(echoed.automaton, c.automaton);
        EXPECT_EQ(echoed.out == plain.out, true);
        EXPECT_EQ(echoed.cells == plain.cells, true);
        EXPECT_EQ(echoed.found, plain.found);
    }
}

// The plain entry is kept where output may not run ahead: a pipe or a
// terminal (each read flushes), and an output buffer too small for a batch
// of cells.
TEST(Echo, PlainWhereOutputMayNotRunAhead) {
    const std::string values = "1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0 6\n";
    struct Case {
        const char* name;
        bool ahead, eachRead;
        std::size_t outBuffer;
        bool echoed;
    };
    const Case cases[] = {
        {"a file", true, false, std::size_t{1} << 16, true},
        {"a pipe", false, false, std::size_t{1} << 16, false},
        {"a terminal", true, true, std::size_t{1} << 16, false},
        {"a small buffer", true, false, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(values);
        std::ostringstream os;
        Output out(*os.rdbuf(), c.outBuffer, c.ahead);
        Input input(*in.rdbuf(), flushing(out), c.eachRead);
        KMP kmp("ababac", input, out);
        EXPECT_EQ(kmp.entry().echoed, c.echoed);
        EXPECT_TRUE(kmp.isAutomaton() || !c.echoed);
    }
}

}  // namespace
