// A table whose entry stopped short, diagnosed: random sessions cut after a
// value, with one value left out or not, ended by the end of input, a text
// or a letter glued to the last value, each held against a brute-force
// search over where one value could be missing; and the glue told by the
// input however its bytes arrive.
#include "automaton.h"
#include "input.h"
#include "session.h"
#include "shown.h"
#include "streams.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of the session's output after the line that starts with "** ".
std::vector<std::string> linesAfterTrouble(const std::string& out) {
    std::vector<std::string> after;
    std::istringstream in(out);
    bool seen = false;
    for (std::string line; std::getline(in, line);) {
        if (seen) after.push_back(line);
        seen = seen || line.rfind("** ", 0) == 0;
    }
    return after;
}

// "value e+1 (c at state j)", counted and named here.
std::string named(const std::string& letters, std::size_t m, std::size_t e) {
    return "value " + std::to_string(e + 1) + " (" + letterShown(static_cast<unsigned char>(letters[e / m])) +
           " at state " + std::to_string(e % m) + ")";
}

// The places p where leaving A's value p out gives the k values read.
std::vector<std::size_t> missingAt(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& values) {
    std::vector<std::size_t> places;
    for (std::size_t p = 0; p < A.size(); ++p) {
        std::vector<std::int32_t> left = A;
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(p));
        if (std::equal(values.begin(), values.end(), left.begin())) places.push_back(p);
    }
    return places;
}

TEST(Shortfall, RandomSessionsAgainstBruteForce) {
    std::mt19937 rng(25);
    // No digit or sign among the letters, so that a text is never a value.
    const std::string alphabets[] = {"ab", "abc", "a\x80\xff", "xyz!"};
    int right = 0, missing = 0, neither = 0, readAs = 0, glued = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string& sigma = alphabets[round % 4];
        std::string pat;
        for (std::size_t len = 1 + rng() % 6; pat.size() < len;) pat += sigma[rng() % sigma.size()];
        const std::string letters = distinctLetters(pat);
        const std::size_t m = pat.size();
        const std::vector<std::int32_t> A = kmpAutomaton(pat, letters);
        const std::size_t L = A.size();
        if (L < 2) continue;

        // The automaton with one value left out (or not), maybe one value
        // changed, cut after k < L values.
        std::vector<std::int32_t> values = A;
        if (rng() % 3 != 0) values.erase(values.begin() + static_cast<std::ptrdiff_t>(rng() % L));
        if (rng() % 4 == 0) values[rng() % values.size()] = static_cast<std::int32_t>(rng() % (m + 2));
        // Cuts near the end are the ones a student makes: half of them.
        const std::size_t k = rng() % 2 ? L - 1 - rng() % std::min<std::size_t>(L, 3) : rng() % L;
        values.resize(std::min(k, values.size()));

        const int ending = static_cast<int>(rng() % 3);  // input ends, a text, a glued letter
        const bool glue = ending == 2 && !values.empty();
        std::string input = pat + "\n", text;
        for (std::size_t q = 0; q < values.size(); ++q) input += (q ? " " : "") + std::to_string(values[q]);
        if (ending != 0) {
            for (std::size_t len = 1 + rng() % 8; text.size() < len;) text += sigma[rng() % sigma.size()];
            input += glue ? "" : "\n";
            input += text + "\n";
        }
        const Session s = converse(input);
        const std::string where = pat + " input " + ::testing::PrintToString(input);
        EXPECT_EQ(s.status, 2) << where;

        // What the brute force says the lines after the trouble line are.
        const std::size_t n = values.size();
        std::vector<std::string> expected;
        if (glue) {
            expected.push_back("  " + quoted(text, shownToken) + " came right after the value " +
                               std::to_string(values.back()) + ", with no blank between them.");
            ++glued;
        }
        const std::vector<std::size_t> places = missingAt(A, values);
        const bool allRight = std::equal(values.begin(), values.end(), A.begin());
        bool fits = n > 0;
        if (n == 0) {
            // nothing to say of no values
        } else if (allRight) {
            expected.push_back("  The " + std::to_string(n) + (n == 1 ? " value read is" : " values read are") +
                               " right so far; the next one is " +
                               letterShown(static_cast<unsigned char>(letters[n / m])) + " at state " +
                               std::to_string(n % m) + ".");
            ++right;
        } else if (!places.empty()) {
            // Where a run of equal values makes several places fit, the
            // line names the last: the first value that differs.
            expected.push_back("  It looks like a value is missing at " + named(letters, m, places.back()) +
                               "; the values after it are shifted by one.");
            ++missing;
        } else {
            fits = false;
            ++neither;
        }
        if (fits && ending == 1 && n + 1 == L) {
            expected.push_back("  " + quoted(text, shownToken) + " was read as value " + std::to_string(L) + ".");
            ++readAs;
        }
        EXPECT_EQ(linesAfterTrouble(s.out), expected) << where << "\n" << s.out;
    }
    // Every kind of line was met often enough to mean something.
    EXPECT_GT(right, 300);
    EXPECT_GT(missing, 300);
    EXPECT_GT(neither, 100);
    EXPECT_GT(readAs, 100);
    EXPECT_GT(glued, 300);
}

// Whether the refused token of input was glued to the value before it, the
// input's bytes served in the pieces given.
bool gluedIn(const std::vector<std::string>& pieces) {
    PieceSource source;
    for (const std::string& p : pieces) source.add(p);
    Input in(source, {}, false, 16);
    std::int32_t v[8];
    std::size_t got = 0;
    EXPECT_EQ(in.readValues(v, 8, got), Read::refused) << ::testing::PrintToString(pieces);
    return in.refusedGlued();
}

TEST(Shortfall, InputTellsAGluedTokenHoweverItsBytesArrive) {
    const struct {
        std::string input;
        bool glued;
    } cases[] = {
        {"1O", true},   {"1 2 3x", true}, {"0x1F", true},        {"12+", true},        {"7\nx", false},
        {"x", false},   {" x", false},    {"1 x", false},        {"1\t2\r\nO", false}, {"99999999999", false},
        {"1 -", false}, {"1-", true},     {"4 12345678x", true},
    };
    for (const auto& c : cases) {
        // Whole, a byte a piece, and cut once at every byte.
        EXPECT_EQ(gluedIn({c.input}), c.glued) << c.input;
        std::vector<std::string> bytes;
        for (const char b : c.input) bytes.emplace_back(1, b);
        EXPECT_EQ(gluedIn(bytes), c.glued) << c.input << " a byte at a time";
        for (std::size_t at = 1; at < c.input.size(); ++at)
            EXPECT_EQ(gluedIn({c.input.substr(0, at), c.input.substr(at)}), c.glued) << c.input << " cut at " << at;
    }
}

}  // namespace
