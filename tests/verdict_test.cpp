// The verdict's endings, held against brute force: the text it prints is the
// first of the shortest texts that the matcher searches differently with the
// entered table and with the automaton, the step where their walks part is
// the first at which they go apart, and "searched alike" comes exactly when
// no text up to length 2m tells them apart. Then the lines that teach: the
// rule given for each entry, and the one typing slip named.
#include "verdict.h"
#include "KMP.h"
#include "automaton.h"
#include "enter.h"
#include "oracle.h"
#include "shown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the dialogue would report for txt, in the verdict's words.
std::string outcome(Matcher& kmp, const std::string& txt) {
    const Found f = kmp.search(txt);
    const std::int64_t offset = f.offset;
    const std::string after = " after " + std::to_string(f.steps) + " compares";
    if (offset == static_cast<std::int64_t>(txt.size())) return "no match" + after;
    return "found at " + std::to_string(offset) + after;
}

// The first text over the letters of uniqs, shortest first and then in
// letter order, that the two matchers report differently, if there is one
// of at most maxLen letters.
std::optional<std::string> firstDifference(Matcher& entered, Matcher& automaton, const std::string& uniqs,
                                           std::size_t maxLen) {
    for (std::size_t len = 0; len <= maxLen; ++len) {
        std::vector<std::size_t> digit(len, 0);
        for (;;) {
            std::string w;
            for (std::size_t d : digit) w += uniqs[d];
            if (outcome(entered, w) != outcome(automaton, w)) return w;
            // The last letter turns fastest, so texts come in letter order.
            std::size_t at = len;
            while (at > 0 && ++digit[at - 1] == uniqs.size()) digit[--at] = 0;
            if (at == 0) break;
        }
    }
    return std::nullopt;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) all.push_back(l);
    return all;
}

// The automaton with its states 1..m-1 renamed by perm (0 and m stay).
std::vector<std::int32_t> renumbered(const std::vector<std::int32_t>& A, std::size_t m,
                                     const std::vector<std::int32_t>& perm) {
    auto name = [&](std::int32_t s) {
        return s == static_cast<std::int32_t>(m) ? s : perm[static_cast<std::size_t>(s)];
    };
    std::vector<std::int32_t> T(A.size());
    for (std::size_t k = 0; k < A.size() / m; ++k)
        for (std::size_t j = 0; j < m; ++j)
            T[k * m + static_cast<std::size_t>(name(static_cast<std::int32_t>(j)))] = name(A[k * m + j]);
    return T;
}

// The part line for txt, walked here over both tables in step: "" when the
// walks never go apart before one of them stops.
std::string partLine(const std::string& uniqs, const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& M,
                     std::size_t m, const std::string& txt) {
    std::int32_t j = 0;  // the state of both, while they agree
    for (std::size_t i = 0; i < txt.size(); ++i) {
        const std::size_t e = uniqs.find(txt[i]) * m + static_cast<std::size_t>(j);
        if (A[e] != M[e])
            return "  They part at letter " + std::to_string(i + 1) + " of the text, " +
                   letterShown(static_cast<unsigned char>(txt[i])) + " at state " + std::to_string(j) +
                   ": this matrix goes to " + std::to_string(M[e]) + ", the automaton to " + std::to_string(A[e]) + ".";
        j = A[e];
        if (j == static_cast<std::int32_t>(m)) break;
    }
    return "";
}

// The longest proper border of w, by trying every length.
std::size_t border(const std::string& w) {
    for (std::size_t t = w.size() - 1; t > 0; --t)
        if (w.compare(0, t, w, w.size() - t, t) == 0) return t;
    return 0;
}

const std::string looksLike = "  It looks like ";

// What an outcome line adds in parentheses for the walk of txt over the
// table M, walked here: a match before m letters, or a stop at a state
// outside 0..m; "" for any other walk.
std::string oddity(const std::string& uniqs, const std::vector<std::int32_t>& M, std::size_t m,
                   const std::string& txt) {
    const auto accept = static_cast<std::int64_t>(m);
    std::int64_t j = 0;
    std::size_t i = 0;
    while (i < txt.size() && j >= 0 && j < accept) j = M[uniqs.find(txt[i++]) * m + static_cast<std::size_t>(j)];
    if (j == accept && i < m)
        return " (it reached state " + std::to_string(m) + " after only " + std::to_string(i) +
               (i == 1 ? " letter)" : " letters)");
    if (j < 0 || j > accept) return " (it stopped at state " + std::to_string(j) + ", which is not a state)";
    return "";
}

// The letter of uniqs that a line shows as shown.
char letterOf(const std::string& uniqs, const std::string& shown) {
    for (const char c : uniqs)
        if (letterShown(static_cast<unsigned char>(c)) == shown) return c;
    ADD_FAILURE() << "no letter shown as " << shown;
    return uniqs[0];
}

TEST(Verdict, RandomTablesAgainstBruteForce) {
    std::mt19937 rng(2024);
    // Pattern lengths keep letters^(2m) texts within reach of brute force.
    const struct {
        std::string sigma;
        std::size_t maxM;
    } alphabets[] = {{"a", 8}, {"ab", 6}, {"abc", 4}, {"a\x80\xff", 4}};
    int automaton = 0, found = 0, strayFound = 0, strayPart = 0, alike = 0, restarts = 0, early = 0, stopped = 0;
    for (int round = 0; round < 2000; ++round) {
        const auto& a = alphabets[round % 4];
        std::string pat;
        for (std::size_t len = 1 + rng() % a.maxM; pat.size() < len;) pat += a.sigma[rng() % a.sigma.size()];
        const std::string uniqs = KMP::getDistinct(pat);
        const std::size_t m = pat.size();
        const std::vector<std::int32_t> A = kmpAutomaton(pat, uniqs);

        // Half the tables are renumbered automata (the identity included),
        // and every table but a quarter of the renumbered ones has one to
        // three entries set to a state from -2 to m + 1.
        std::vector<std::int32_t> table = A;
        const int kind = static_cast<int>(rng() % 4);
        bool renamed = false;
        if (kind >= 2) {
            std::vector<std::int32_t> perm(m);
            std::iota(perm.begin(), perm.end(), 0);
            std::shuffle(perm.begin() + 1, perm.end(), rng);
            table = renumbered(A, m, perm);
            renamed = table != A;
        }
        if (kind != 3)
            for (std::size_t changes = 1 + rng() % 3; changes > 0; --changes)
                table[rng() % table.size()] = static_cast<std::int32_t>(rng() % (m + 4)) - 2;

        std::string out;
        const int status = verdict({pat, uniqs, table.data()}, out);
        const std::vector<std::string> said = lines(out);
        const std::string where = pat + " table " + ::testing::PrintToString(table);
        ASSERT_FALSE(said.empty()) << where;
        if (table == A) {
            EXPECT_EQ(status, 0) << where;
            EXPECT_EQ(out, "The DFA matrix is the KMP automaton of " + pat + ".\n") << where;
            ++automaton;
            continue;
        }
        EXPECT_EQ(status, 1) << where;

        std::size_t differ = 0;
        for (std::size_t e = 0; e < A.size(); ++e) differ += table[e] != A[e];
        EXPECT_EQ(said[0], "The DFA matrix differs from the KMP automaton of " + pat + " in " + std::to_string(differ) +
                               " of its " + std::to_string(A.size()) + " entries:")
            << where;
        // A slip's hint, and a renumbering's, each a line after the count.
        std::size_t hint = 0;
        while (1 + hint < said.size() && said[1 + hint].rfind(looksLike, 0) == 0) ++hint;
        const bool named = hint > 0 && said[hint].rfind("  It looks like the states were renumbered: ", 0) == 0;
        const bool withText = said.back().rfind("  They part", 0) == 0;
        // The line on root mistakes comes after the entries (roots_test.cpp
        // holds it to its model).
        const std::size_t listed = 1 + hint + std::min<std::size_t>(differ, 10) + (differ > 10);
        const bool roots = said.size() > listed && said[listed].find(" of these ") != std::string::npos &&
                           said[listed].find(" root mistake") != std::string::npos;
        ASSERT_EQ(said.size(), listed + roots + (withText ? 4 : 1)) << where;
        // Each mismatch's restart state is the longest border of the
        // pattern's first j letters, and the entry there is the one due.
        for (std::size_t l = 1 + hint; l < 1 + hint + std::min<std::size_t>(differ, 10); ++l) {
            const std::size_t rule = said[l].find("as at restart state ");
            if (rule == std::string::npos) continue;
            const std::size_t j = std::stoul(said[l].substr(said[l].find(" at state ") + 10));
            const std::size_t X = std::stoul(said[l].substr(rule + 20));
            EXPECT_EQ(X, border(pat.substr(0, j))) << where << " line " << said[l];
            const std::size_t e = uniqs.find(letterOf(uniqs, said[l].substr(2, said[l].find(" at state ") - 2))) * m;
            EXPECT_EQ(A[e + X], A[e + j]) << where << " line " << said[l];
            ++restarts;
        }

        Matcher entered = enter(pat, table), truth = enter(pat, A);
        const std::optional<std::string> first = firstDifference(entered, truth, uniqs, 2 * m);
        // A table no text tells apart names its renumbering, and only such.
        EXPECT_EQ(named, !first) << where;
        const std::string shortest = "Shortest text searched differently: ";
        if (first) {
            // The printed text is searched differently, exactly as the two
            // outcome lines say, and no shorter or earlier text is; the
            // walks of it part where a walk here finds them part.
            ASSERT_TRUE(withText) << where;
            ASSERT_EQ(said[said.size() - 4], shortest + *first) << where;
            const std::string mine = outcome(entered, *first), theirs = outcome(truth, *first);
            EXPECT_NE(mine, theirs) << where;
            const std::string odd = oddity(uniqs, table, m, *first);
            EXPECT_EQ(said[said.size() - 3], "  this matrix:   " + mine + odd) << where;
            EXPECT_EQ(said[said.size() - 2], "  the automaton: " + theirs) << where;
            early += odd.rfind(" (it reached", 0) == 0;
            stopped += odd.rfind(" (it stopped", 0) == 0;
            const std::string part = partLine(uniqs, A, table, m, *first);
            ASSERT_NE(part, "") << where;
            EXPECT_EQ(said.back(), part) << where;
            strayPart += part.find("matrix goes to -") != std::string::npos ||
                         part.find("matrix goes to " + std::to_string(m + 1) + ",") != std::string::npos;
            ++found;
            // A stray stop shows one letter late: the matrix stopped short
            // of the text's end without a match.
            strayFound += mine == "no match after " + std::to_string(first->size() - 1) + " compares";
        } else {
            EXPECT_EQ(said.back(), "Every text is searched alike: the states are only renumbered.") << where;
            ++alike;
        }
        if (renamed && kind == 3) {
            EXPECT_EQ(said.back(), "Every text is searched alike: the states are only renumbered.") << where;
        }
    }
    // Every ending was met often enough to mean something.
    EXPECT_GT(automaton, 50);
    EXPECT_GT(found, 500);
    EXPECT_GT(strayFound, 50);
    EXPECT_GT(strayPart, 50);
    EXPECT_GT(alike, 100);
    EXPECT_GT(restarts, 300);
    EXPECT_GT(early, 50);
    EXPECT_GT(stopped, 50);
}

// The automaton of pat as cells, the values row by row.
std::vector<std::int32_t> automatonOf(const std::string& pat) { return correctCells(pat); }

// The verdict's lines on pat's automaton typed as values.
std::vector<std::string> verdictOn(const std::string& pat, const std::vector<std::int32_t>& values) {
    const std::string uniqs = KMP::getDistinct(pat);
    std::string out;
    verdict({pat, uniqs, values.data()}, out);
    return lines(out);
}

TEST(Verdict, EachEntryGetsTheRuleOfItsColumn) {
    const std::string ab45 = "ababababababababababababababababababababababc";  // 45 states
    const struct {
        std::string pat;
        char letter;
        std::size_t j;
        std::int32_t value;
        std::string line;
    } cases[] = {
        // A match, at state 0 and beyond.
        {"ababac", 'a', 0, 5, "  a at state 0: 5, should be 1 (\"a\" ends with \"a\"; a continues the match)"},
        {"ababac", 'b', 3, 0, "  b at state 3: 0, should be 4 (\"abab\" ends with \"abab\"; b continues the match)"},
        // A mismatch at state 0, and past it with restart state 0.
        {"ababac", 'b', 0, 1,
         "  b at state 0: 1, should be 0 (\"b\" ends with no prefix; state 0 stays on a mismatch)"},
        {"aaabbaaaabbb", 'a', 4, 2,
         "  a at state 4: 2, should be 1 (\"aaaba\" ends with \"a\"; as at restart state 0)"},
        // Restart states other than 0, with entries 0 and not.
        {"ababac", 'b', 5, 0, "  b at state 5: 0, should be 4 (\"ababab\" ends with \"abab\"; as at restart state 3)"},
        {"ababac", 'c', 4, 6, "  c at state 4: 6, should be 0 (\"ababc\" ends with no prefix; as at restart state 2)"},
        {"aaabbaaaabbb", 'a', 9, 0,
         "  a at state 9: 0, should be 3 (\"aaabbaaaaa\" ends with \"aaa\"; as at restart state 3)"},
        // The suffix up to state 39, the rule alone from 40.
        {ab45, 'a', 39, 0,
         "  a at state 39: 0, should be 1 (\"abababababababababababababababababababaa\" ends with \"a\"; "
         "as at restart state 37)"},
        {ab45, 'b', 40, -1, "  b at state 40: -1, should be 0 (as at restart state 38)"},
        {ab45, 'b', 41, 0, "  b at state 41: 0, should be 42 (b continues the match)"},
        {ab45, 'a', 43, 46, "  a at state 43: 46, should be 1 (as at restart state 41)"},
        {ab45, 'c', 44, 0, "  c at state 44: 0, should be 45 (c continues the match)"},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> values = automatonOf(c.pat);
        values[KMP::getDistinct(c.pat).find(c.letter) * c.pat.size() + c.j] = c.value;
        const std::vector<std::string> said = verdictOn(c.pat, values);
        ASSERT_GE(said.size(), 2u) << c.line;
        EXPECT_EQ(said[1], c.line);
    }
}

// pat's automaton typed with the value at index at dropped (one missing,
// the last value then 0) or a value v put in before it (one too many, the
// last value then dropped).
std::vector<std::int32_t> shifted(const std::string& pat, std::size_t at, bool missing, std::int32_t v = 0) {
    std::vector<std::int32_t> values = automatonOf(pat);
    if (missing) {
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
        values.push_back(0);
    } else {
        values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), v);
        values.pop_back();
    }
    return values;
}

// pat's automaton typed with its rows in the order of rows, each the row of
// that letter number.
std::vector<std::int32_t> inRows(const std::string& pat, const std::vector<std::size_t>& rows) {
    const auto table = correctTable(pat);
    std::vector<std::int32_t> values;
    for (const std::size_t r : rows) values.insert(values.end(), table[r].begin(), table[r].end());
    return values;
}

// pat's automaton typed state by state.
std::vector<std::int32_t> byState(const std::string& pat) {
    const auto table = correctTable(pat);
    std::vector<std::int32_t> values;
    for (std::size_t j = 0; j < pat.size(); ++j)
        for (const auto& row : table) values.push_back(row[j]);
    return values;
}

// values with the value at index e set to v.
std::vector<std::int32_t> with(std::vector<std::int32_t> values, std::size_t e, std::int32_t v) {
    values[e] = v;
    return values;
}

TEST(Verdict, OneTypingSlipIsNamedOnce) {
    const std::string a12 = "aaabbaaaabbb";
    const std::string tooMany = "; the values after it are shifted by one.";
    const struct {
        const char* what;
        std::string pat;
        std::vector<std::int32_t> values;
        std::string hint;  // "" for none
    } cases[] = {
        {"two rows swapped", a12, inRows(a12, {1, 0}),
         "the rows were entered in the letter order ba; they go in the order ab."},
        {"three rows turned", "ababac", inRows("ababac", {2, 0, 1}),
         "the rows were entered in the letter order cab; they go in the order abc."},
        {"state by state", a12, byState(a12),
         "the values were entered state by state; they go letter by letter, a row of 12 values for each letter."},
        {"state by state, three letters", "ababac", byState("ababac"),
         "the values were entered state by state; they go letter by letter, a row of 6 values for each letter."},
        {"one too many", a12, shifted(a12, 5, false, 7),
         "one value too many was typed as value 6 (a at state 5)" + tooMany},
        {"one too many in the second row", "ababac", shifted("ababac", 9, false, 2),
         "one value too many was typed as value 10 (b at state 3)" + tooMany},
        {"one too many, one letter", "aaaa", shifted("aaaa", 1, false, 1),
         "one value too many was typed as value 2 (a at state 1)" + tooMany},
        {"one missing", a12, shifted(a12, 4, true), "a value is missing at value 5 (a at state 4)" + tooMany},
        // The dropped 0 at b's state 0 is no different from the next one:
        // the first value that differs is named.
        {"one missing, equal neighbours", a12, shifted(a12, 12, true),
         "a value is missing at value 15 (b at state 2)" + tooMany},
        // Near misses: one slip does not explain every difference.
        {"one entry differs", a12, with(automatonOf(a12), 23, 0), ""},
        {"rows swapped and one more change", a12, with(inRows(a12, {1, 0}), 7, 1), ""},
        {"two rows the same", "ab", {1, 1, 1, 1}, ""},
        {"state by state and one more change", a12, with(byState(a12), 20, 2), ""},
        {"one too many and one more change", a12, with(shifted(a12, 5, false, 7), 16, 9), ""},
        {"one missing and one more change", a12, with(shifted(a12, 4, true), 9, 5), ""},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> said = verdictOn(c.pat, c.values);
        ASSERT_GE(said.size(), 3u) << c.what;
        if (c.hint.empty()) {
            for (const std::string& l : said) EXPECT_NE(l.rfind(looksLike, 0), 0u) << c.what << ": " << l;
            continue;
        }
        // The hint comes between the count and the entries, which follow
        // as ever.
        EXPECT_EQ(said[1], looksLike + c.hint) << c.what;
        EXPECT_EQ(said[2].find(" at state "), 3u) << c.what;
    }
}

TEST(Verdict, PairSearchBounds) {
    const struct {
        std::size_t m, mod;
        bool finds;
    } cases[] = {
        {1448, 1447, true},    // 2 x 1448^2 <= 2^22: must be found, over about 2^21 pairs
        {3000, 2999, false},   // nine million pairs, past the cap: gives up
        {10000, 64, true},     // pairs hashed, and few enough of them: found
        {10000, 9999, false},  // pairs hashed, too many: gives up
    };
    for (const auto& c : cases) {
        const std::string pat = std::string(c.m - 1, 'a') + "b";
        const std::vector<std::int32_t> cells = wanderer(c.m, c.mod);
        std::string out;
        EXPECT_EQ(verdict({pat, "ab", cells.data()}, out), 1);
        const std::vector<std::string> said = lines(out);
        if (c.finds) {
            ASSERT_GE(said.size(), 4u);
            const std::string m = std::to_string(c.m);
            EXPECT_EQ(said[said.size() - 4], "Shortest text searched differently: " + pat) << c.m;
            EXPECT_EQ(said[said.size() - 3], "  this matrix:   no match after " + m + " compares") << c.m;
            EXPECT_EQ(said[said.size() - 2], "  the automaton: found at 0 after " + m + " compares") << c.m;
            // The matrix counts a's modulo mod, back to 0 where the
            // automaton goes on to mod.
            const std::string j = std::to_string(c.mod - 1), mod = std::to_string(c.mod);
            EXPECT_EQ(said.back(), "  They part at letter " + mod + " of the text, a at state " + j +
                                       ": this matrix goes to 0, the automaton to " + mod + ".")
                << c.m;
        } else {
            EXPECT_EQ(said.back(), "No text searched differently was found: the pattern is too long for the search.")
                << c.m;
        }
    }
}

TEST(Verdict, RenumberedLongPatternIsSearchedAlike) {
    // Half a million states, reversed: the search meets only the m pairs of
    // the renaming, few enough even when they are hashed.
    std::mt19937 rng(5);
    std::string pat(500'000, 'a');
    for (char& c : pat) c = "ab"[rng() % 2];
    const std::vector<std::int32_t> A = kmpAutomaton(pat, "ab");
    std::vector<std::int32_t> perm(pat.size());
    for (std::size_t j = 1; j < perm.size(); ++j) perm[j] = static_cast<std::int32_t>(perm.size() - j);
    const std::vector<std::int32_t> table = renumbered(A, pat.size(), perm);
    std::string out;
    EXPECT_EQ(verdict({pat, "ab", table.data()}, out), 1);
    EXPECT_EQ(lines(out).back(), "Every text is searched alike: the states are only renumbered.");
}

}  // namespace

// Tables whose shortest differing text is known by construction, over the
// pattern a^(m-1) b. Past 8192 states the pairs met are hashed, with a cap of
// 2^20 pairs.
namespace {
namespace built {

std::string pattern(std::size_t m) { return std::string(m - 1, 'a') + "b"; }

// The automaton of a^(m-1) b, except that b at states 1..k stays put: after
// a^j b, j <= k, the matrix stays in state j while the automaton is back in
// 0, and the two then move on j apart. So the search meets about (k + 1) x m
// pairs, and the shortest texts that tell them apart are a^j b a^(m-1-j) b,
// the first in letter order with j = k.
std::vector<std::int32_t> staysPut(std::size_t m, std::size_t k) {
    std::vector<std::int32_t> cells = kmpAutomaton(pattern(m), "ab");
    for (std::size_t j = 1; j <= k; ++j) cells[m + j] = static_cast<std::int32_t>(j);
    return cells;
}

// A binary trie of the given depth: a from node v to 2v + 1, b to 2v + 2, and
// every leaf back to 0, except that the all-b leaf accepts on one more b. The
// matrix accepts b^(depth+1) and nothing shorter, while the automaton stays
// in state 0 on every b: half the trie's nodes pair with that one state.
std::vector<std::int32_t> trie(std::size_t m, std::size_t depth) {
    std::vector<std::int32_t> cells(2 * m, 0);
    const std::size_t inner = (std::size_t{1} << depth) - 1, leaves = inner + 1;
    for (std::size_t v = 0; v < inner; ++v) {
        cells[v] = static_cast<std::int32_t>(2 * v + 1);
        cells[m + v] = static_cast<std::int32_t>(2 * v + 2);
    }
    cells[m + inner + leaves - 1] = static_cast<std::int32_t>(m);
    return cells;
}

// The verdict's last lines for a text found that the matrix accepts after n
// letters, at offset n - m, and the automaton does not; the walks part at
// letter i, on b at state j, where the matrix goes to v and the automaton
// to 0.
std::string found(const std::string& text, std::size_t m, std::size_t i, std::size_t j, std::size_t v) {
    const std::string n = std::to_string(text.size());
    const std::string early =
        text.size() < m ? " (it reached state " + std::to_string(m) + " after only " + n + " letters)" : "";
    return "Shortest text searched differently: " + text + "\n  this matrix:   found at " +
           std::to_string(static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(m)) + " after " + n +
           " compares" + early + "\n  the automaton: no match after " + n + " compares\n  They part at letter " +
           std::to_string(i) + " of the text, b at state " + std::to_string(j) + ": this matrix goes to " +
           std::to_string(v) + ", the automaton to 0.\n";
}

// The entry line of b at state j, below 40, which stays put. Its restart
// state is j - 1, the longest border of a^j.
std::string stays(std::size_t j) {
    const std::string J = std::to_string(j);
    return "  b at state " + J + ": " + J + ", should be 0 (\"" + std::string(j, 'a') +
           "b\" ends with no prefix; as at restart state " + std::to_string(j - 1) + ")\n";
}

// n letters a.
std::string as(std::size_t n) { return std::string(n, 'a'); }

TEST(Verdict, ShortestTextOfBuiltTables) {
    const std::string gaveUp = "No text searched differently was found: the pattern is too long for the search.\n";
    const struct {
        const char* what;
        std::size_t m;
        std::vector<std::int32_t> cells;
        std::string tail;  // the last lines of the verdict
    } cases[] = {
        // Ten entries differ: all are listed, and no "more" line follows.
        // Ten texts of 14 letters tie; letter order picks j = 10.
        {"10 differ", 13, staysPut(13, 10), stays(10) + found(as(10) + "b" + as(2) + "b", 13, 11, 10, 10)},
        {"11 differ", 13, staysPut(13, 11), stays(10) + "  and 1 more\n" + found(as(11) + "bab", 13, 12, 11, 11)},
        // Hashed: the trie's 8191 nodes pair with 13 automaton states, half
        // of them with state 0.
        {"trie", 8200, trie(8200, 12), found(std::string(13, 'b'), 8200, 1, 0, 2)},
        // Hashed, at the cap: 1,041,472 pairs, 99.3% of 2^20, then
        // 1,049,544, just past it.
        {"127 stay", 8200, staysPut(8200, 127),
         stays(10) + "  and 117 more\n" + found(as(127) + "b" + as(8072) + "b", 8200, 128, 127, 127)},
        {"128 stay", 8200, staysPut(8200, 128), stays(10) + "  and 118 more\n" + gaveUp},
    };
    for (const auto& c : cases) {
        const std::string pat = pattern(c.m);
        std::string out;
        EXPECT_EQ(verdict({pat, "ab", c.cells.data()}, out), 1) << c.what;
        const std::string said = out;
        ASSERT_GE(said.size(), c.tail.size()) << c.what;
        EXPECT_EQ(said.substr(said.size() - c.tail.size()), c.tail) << c.what;
    }
}

}  // namespace built
}  // namespace

namespace {

// An entry is named alike by every line: its letter as a sentence shows it
// (itself, quoted when a digit, a sign or a blank, 0xHH when not printable),
// then its state, in full or brief; by index, row e / m and state e % m.
TEST(Verdict, EntriesAreNamedAlike) {
    const struct {
        unsigned char letter;
        std::size_t state;
        const char *full, *brief;
    } cases[] = {
        {'a', 3, "a at state 3", "a at 3"},
        {'7', 0, "'7' at state 0", "'7' at 0"},
        {' ', 12, "' ' at state 12", "' ' at 12"},
        {0xE9, 40, "0xE9 at state 40", "0xE9 at 40"},
        {0x00, 1000000, "0x00 at state 1000000", "0x00 at 1000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entryNamed(c.letter, c.state), c.full);
        EXPECT_EQ(entryNamed(c.letter, c.state, EntryNaming::brief), c.brief);
    }
    const std::string letters = "abc";
    EXPECT_EQ(entryNamed(letters, 6, 0), "a at state 0");
    EXPECT_EQ(entryNamed(letters, 6, 11), "b at state 5");
    EXPECT_EQ(entryNamed(letters, 6, 12, EntryNaming::brief), "c at 0");
    // The verdict's own lines use it: a value's place and an entry's line.
    EXPECT_EQ(valueAt(letters, 6, 11), "value 12 (b at state 5)");
}

}  // namespace
