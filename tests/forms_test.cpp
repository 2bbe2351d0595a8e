// Every form of the table against its definition, written here by brute
// force: borders found by comparing strings, the automaton by trying every
// prefix (oracle.h), over every small pattern.
#include "forms.h"
#include "automaton.h"
#include "enter.h"
#include "oracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// isBorder: whether s's first k letters are also its last k, k < |s|.
bool isBorder(const std::string& s, std::size_t k) { return k < s.size() && s.compare(0, k, s, s.size() - k, k) == 0; }

// longestBorder: the length of the longest proper border of s, by trying
// every length from the longest down.
std::int32_t longestBorder(const std::string& s) {
    for (std::size_t k = s.size(); k-- > 0;)
        if (isBorder(s, k)) return static_cast<std::int32_t>(k);
    return 0;  // the empty string
}

// The forms straight from their definitions.
std::vector<std::int32_t> piByDefinition(const std::string& pat) {
    std::vector<std::int32_t> pi;
    for (std::size_t q = 0; q < pat.size(); ++q) pi.push_back(longestBorder(pat.substr(0, q + 1)));
    return pi;
}

// next[j]: the longest proper border of the j letters before j, -1 at 0.
std::vector<std::int32_t> nextByDefinition(const std::string& pat, std::int32_t base) {
    std::vector<std::int32_t> next;
    for (std::size_t j = 0; j < pat.size(); ++j)
        next.push_back(j == 0 ? base - 1 : longestBorder(pat.substr(0, j)) + base);
    return next;
}

// nextval[j]: the longest border of the j letters before j that is not
// followed by pat[j], -1 when every border (the empty one too) is.
std::vector<std::int32_t> nextvalByDefinition(const std::string& pat, std::int32_t base) {
    std::vector<std::int32_t> v;
    for (std::size_t j = 0; j < pat.size(); ++j) {
        const std::string before = pat.substr(0, j);
        std::int32_t best = -1;
        for (std::size_t k = 0; k < j; ++k)
            if (isBorder(before, k) && pat[k] != pat[j]) best = static_cast<std::int32_t>(k);
        v.push_back(best + base);
    }
    return v;
}

// The automaton with a state for the match: entry [c][j], j <= m, is the
// longest prefix of pat, at most m letters, that ends pat[0..j) + c.
std::vector<std::int32_t> matchDfaByDefinition(const std::string& pat) {
    const std::string letters = distinctLetters(pat);
    std::vector<std::int32_t> cells;
    for (const char c : letters)
        for (std::size_t j = 0; j <= pat.size(); ++j) {
            const std::string read = pat.substr(0, j) + c;
            std::size_t t = std::min(read.size(), pat.size());
            while (t > 0 && read.compare(read.size() - t, t, pat, 0, t) != 0) --t;
            cells.push_back(static_cast<std::int32_t>(t));
        }
    return cells;
}

std::vector<std::int32_t> byDefinition(const std::string& pat, TableForm form) {
    switch (form) {
    case TableForm::dfa:
        return correctCells(pat);
    case TableForm::dfaMatch:
        return matchDfaByDefinition(pat);
    case TableForm::pi:
        return piByDefinition(pat);
    case TableForm::next:
        return nextByDefinition(pat, 0);
    case TableForm::next1:
        return nextByDefinition(pat, 1);
    case TableForm::nextval:
        return nextvalByDefinition(pat, 0);
    case TableForm::nextval1:
        return nextvalByDefinition(pat, 1);
    }
    return {};
}

// searchedByLinks: the state a KMP search by failure links reaches from
// state j on c: while the letter fails, follow the link; -1 moves the text
// on, to state 0. At most j links are followed, as each goes to an earlier
// state.
std::int32_t searchedByLinks(const std::string& pat, const std::vector<std::int32_t>& link, std::int32_t j, char c) {
    while (j >= 0 && pat[static_cast<std::size_t>(j)] != c) j = link[static_cast<std::size_t>(j)];
    return j + 1;
}

std::vector<std::int32_t> dfaBySearch(const std::string& pat, const std::vector<std::int32_t>& link) {
    std::vector<std::int32_t> cells;
    for (const char c : distinctLetters(pat))
        for (std::size_t j = 0; j < pat.size(); ++j)
            cells.push_back(searchedByLinks(pat, link, static_cast<std::int32_t>(j), c));
    return cells;
}

TEST(Forms, EachFormIsItsDefinitionOnEverySmallPattern) {
    for (const std::string sigma : {"ab", "abc"})
        forEachPattern(sigma, 8, [](const std::string& pat) {
            const std::string letters = distinctLetters(pat);
            for (const TableForm form : tableForms) {
                const std::vector<std::int32_t> key = answerKey(pat, letters, form);
                ASSERT_EQ(key, byDefinition(pat, form)) << pat << " " << formName(form);
                ASSERT_EQ(key.size(), formEntries(form, pat.size(), letters.size())) << pat;
            }
            ASSERT_EQ(prefixFunction(pat), piByDefinition(pat)) << pat;
        });
}

TEST(Forms, EveryRightFormGivesTheAutomaton) {
    for (const std::string sigma : {"ab", "abc"})
        forEachPattern(sigma, 8, [](const std::string& pat) {
            const std::string letters = distinctLetters(pat);
            for (const TableForm form : tableForms) {
                if (!isFailureForm(form)) continue;
                const auto dfa = linkedAutomaton(pat, letters, failureLinks(answerKey(pat, letters, form), form));
                ASSERT_TRUE(dfa) << pat << " " << formName(form);
                ASSERT_EQ(*dfa, correctCells(pat)) << pat << " " << formName(form);
            }
        });
}

// The textbooks' worked patterns, as printed there.
TEST(Forms, WorkedPatterns) {
    const struct {
        std::string pat;
        TableForm form;
        std::vector<std::int32_t> values;
    } cases[] = {
        {"ababac", TableForm::pi, {0, 0, 1, 2, 3, 0}},
        {"ababac", TableForm::next, {-1, 0, 0, 1, 2, 3}},
        {"ababac", TableForm::next1, {0, 1, 1, 2, 3, 4}},
        {"ababac", TableForm::nextval, {-1, 0, -1, 0, -1, 3}},
        {"ababac", TableForm::nextval1, {0, 1, 0, 1, 0, 4}},
        {"ababac", TableForm::dfaMatch, {1, 1, 3, 1, 5, 1, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 6, 0}},
        {"abaabcac", TableForm::next1, {0, 1, 1, 2, 2, 3, 1, 2}},
        {"abaabcac", TableForm::nextval1, {0, 1, 0, 2, 1, 3, 0, 2}},
        {"aaaab", TableForm::next1, {0, 1, 2, 3, 4}},
        {"aaaab", TableForm::nextval1, {0, 0, 0, 0, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerKey(c.pat, distinctLetters(c.pat), c.form), c.values) << c.pat << " " << formName(c.form);
}

TEST(Forms, NamesReadBack) {
    for (const TableForm form : tableForms) EXPECT_EQ(formNamed(formName(form)), form);
    for (const char* name : {"", "DFA", "auto", "pi ", "next0", "nextval2"}) EXPECT_FALSE(formNamed(name)) << name;
}

TEST(Forms, LinksOfEachForm) {
    // The links of ababac's pi, from every form of it.
    const std::vector<std::int32_t> link = {-1, 0, 0, 1, 2, 3};
    const std::string pat = "ababac", letters = distinctLetters(pat);
    for (const TableForm form : {TableForm::pi, TableForm::next, TableForm::next1})
        EXPECT_EQ(failureLinks(answerKey(pat, letters, form), form), link) << formName(form);
    EXPECT_EQ(failureLinks({0, 1, 0, 1, 0, 4}, TableForm::nextval1), (std::vector<std::int32_t>{-1, 0, -1, 0, -1, 3}));
    EXPECT_EQ(failureLinks({INT32_MIN, 1}, TableForm::next1)[0], INT32_MIN);
}

TEST(Forms, WrongLinksGiveTheDfaTheirSearchWalks) {
    // Links drawn at random from -1 up to the state itself: those that all
    // go back give the DFA a search by them walks, the others none.
    std::mt19937 rng(34);
    int given = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string pat;
        for (std::size_t len = 1 + rng() % 7; pat.size() < len;) pat += "abc"[rng() % 3];
        std::vector<std::int32_t> link(pat.size());
        bool back = true;
        for (std::size_t j = 0; j < pat.size(); ++j) {
            link[j] = static_cast<std::int32_t>(rng() % (j + 3)) - 2;  // -2 .. j
            back &= j == 0 ? link[j] == -1 : link[j] >= -1 && link[j] < static_cast<std::int32_t>(j);
        }
        const auto dfa = linkedAutomaton(pat, distinctLetters(pat), link);
        ASSERT_EQ(dfa.has_value(), back) << pat;
        if (!back) {
            ++refused;
            continue;
        }
        ++given;
        ASSERT_EQ(*dfa, dfaBySearch(pat, link)) << pat;
    }
    EXPECT_GT(given, 100);
    EXPECT_GT(refused, 100);
}

}  // namespace

namespace {

// The lines of a check of values under form, for pattern pat.
struct Said {
    std::vector<std::string> entries;
    std::string mistake;
    bool givesAutomaton;
};

Said saidOf(const std::string& pat, TableForm form, const std::vector<std::int32_t>& values) {
    const FormCheck c = checkFailureForm(pat, distinctLetters(pat), form, values);
    Said s{{}, formMistakeSaid(c), c.givesAutomaton};
    for (const FormEntry& e : c.differing) s.entries.push_back(formEntrySaid(pat, c, e));
    return s;
}

TEST(FormCheck, WorkedLines) {
    const struct {
        std::string pat;
        TableForm form;
        std::vector<std::int32_t> values;
        std::vector<std::string> entries;
        std::string mistake;
        bool givesAutomaton;
    } cases[] = {
        {"ababac", TableForm::pi, {0, 0, 1, 2, 3, 0}, {}, "", true},
        {"ababac",
         TableForm::pi,
         {0, 0, 1, 2, 2, 0},
         {"pi[4] is 2, should be 3: \"ababa\" has the longest proper border \"aba\""},
         "",
         false},
        // The whole string counted as its own border.
        {"ababac",
         TableForm::pi,
         {1, 2, 3, 4, 5, 6},
         {"pi[0] is 1, should be 0: \"a\" has the longest proper border \"\" (a border is shorter than the string "
          "itself)",
          "pi[1] is 2, should be 0: \"ab\" has the longest proper border \"\" (a border is shorter than the string "
          "itself)",
          "pi[2] is 3, should be 1: \"aba\" has the longest proper border \"a\" (a border is shorter than the string "
          "itself)",
          "pi[3] is 4, should be 2: \"abab\" has the longest proper border \"ab\" (a border is shorter than the "
          "string itself)",
          "pi[4] is 5, should be 3: \"ababa\" has the longest proper border \"aba\" (a border is shorter than the "
          "string itself)",
          "pi[5] is 6, should be 0: \"ababac\" has the longest proper border \"\" (a border is shorter than the "
          "string itself)"},
         "every wrong entry counts the string as its own border",
         false},
        // pi where next is asked for: another form, and shifted.
        {"ababac",
         TableForm::next,
         {0, 0, 1, 2, 3, 0},
         {"next[0] is 0, should be -1: next[0] is always -1",
          "next[2] is 1, should be 0: \"ab\" has the longest proper border \"\"",
          "next[3] is 2, should be 1: \"aba\" has the longest proper border \"a\"",
          "next[4] is 3, should be 2: \"abab\" has the longest proper border \"ab\"",
          "next[5] is 0, should be 3: \"ababa\" has the longest proper border \"aba\""},
         "these 6 values are this pattern's failure function, \xCF\x80",
         false},
        // next1 from pi[j - 1] + 1 instead of pi[j - 2] + 1: shifted.
        {"ababac",
         TableForm::next1,
         {0, 1, 2, 3, 4, 1},
         {"next1[3] is 2, should be 1: \"ab\" has the longest proper border \"\", plus 1",
          "next1[4] is 3, should be 2: \"aba\" has the longest proper border \"a\", plus 1",
          "next1[5] is 4, should be 3: \"abab\" has the longest proper border \"ab\", plus 1",
          "next1[6] is 1, should be 4: \"ababa\" has the longest proper border \"aba\", plus 1"},
         "the values are shifted by one place: each is the right value of the entry after it",
         false},
        // next where nextval is asked for: the same automaton.
        {"ababac",
         TableForm::nextval,
         {-1, 0, 0, 1, 2, 3},
         {"nextval[2] is 0, should be -1: every border of \"ab\" is followed by a, the letter at 2",
          "nextval[3] is 1, should be 0: \"\" is the longest border of \"aba\" not followed by b, the letter at 3",
          "nextval[4] is 2, should be -1: every border of \"abab\" is followed by a, the letter at 4"},
         "these 6 values are this pattern's next, 0-based",
         true},
        {"abaabcac",
         TableForm::nextval1,
         {0, 1, 0, 2, 1, 3, 0, 1},
         {"nextval1[8] is 1, should be 2: \"a\" is the longest border of \"abaabca\" not followed by c, the letter at "
          "8, plus 1"},
         "",
         false},
    };
    for (const auto& c : cases) {
        const Said s = saidOf(c.pat, c.form, c.values);
        EXPECT_EQ(s.entries, c.entries) << c.pat << " " << formName(c.form);
        EXPECT_EQ(s.mistake, c.mistake) << c.pat << " " << formName(c.form);
        EXPECT_EQ(s.givesAutomaton, c.givesAutomaton) << c.pat << " " << formName(c.form);
    }
}

TEST(FormCheck, RandomValuesAgainstTheDefinitions) {
    // Right values with a few entries changed, or another form's values, or
    // the right ones shifted: each check held to what the definitions say.
    std::mt19937 rng(31);
    const TableForm failure[] = {TableForm::pi, TableForm::next, TableForm::next1, TableForm::nextval,
                                 TableForm::nextval1};
    for (int round = 0; round < 20000; ++round) {
        std::string pat;
        for (std::size_t len = 1 + rng() % 8; pat.size() < len;) pat += "abc"[rng() % 3];
        const std::string letters = distinctLetters(pat);
        const std::size_t m = pat.size();
        const TableForm form = failure[rng() % 5];
        const std::vector<std::int32_t> right = byDefinition(pat, form);
        std::vector<std::int32_t> values = right;
        switch (rng() % 3) {
        case 0:
            for (auto& v : values)
                if (rng() % 3 == 0) v = static_cast<std::int32_t>(rng() % (m + 2)) - 1;
            break;
        case 1:
            values = byDefinition(pat, failure[rng() % 5]);
            break;
        default:
            for (std::size_t e = 0; e + 1 < m; ++e) values[e] = right[e + 1];
        }
        const FormCheck c = checkFailureForm(pat, letters, form, values);
        ASSERT_EQ(c.key, right) << pat;
        std::vector<std::size_t> want;
        for (std::size_t e = 0; e < m; ++e)
            if (values[e] != right[e]) want.push_back(e);
        std::vector<std::size_t> got;
        for (const FormEntry& e : c.differing) {
            got.push_back(e.at);
            ASSERT_EQ(e.value, values[e.at]);
            ASSERT_EQ(e.should, right[e.at]);
        }
        ASSERT_EQ(got, want) << pat;
        // The first form, in order, whose definition the values are.
        std::optional<TableForm> same;
        for (const TableForm f : failure)
            if (!same && byDefinition(pat, f) == values) same = f;
        if (letters.size() == 1 && correctCells(pat) == values) same = TableForm::dfa;
        ASSERT_EQ(c.right() ? std::optional<TableForm>{} : c.sameAs, c.right() ? std::nullopt : same) << pat;
        // The links give the automaton exactly when a search by them walks it.
        const std::vector<std::int32_t> link = failureLinks(values, form);
        bool back = link[0] == -1;
        for (std::size_t j = 1; j < m; ++j) back &= link[j] >= -1 && link[j] < static_cast<std::int32_t>(j);
        ASSERT_EQ(c.givesAutomaton, back && dfaBySearch(pat, link) == correctCells(pat)) << pat;
        // The DFA they give, built once in the check, is the one a search
        // by them walks, or none when they do not all go back.
        ASSERT_EQ(c.linked.has_value(), back) << pat;
        if (back) {
            ASSERT_EQ(*c.linked, dfaBySearch(pat, link)) << pat;
        }
        // Shifted: two or more differ, each the neighbour's right value.
        if (!c.right() && !(c.sameAs && *c.sameAs != form)) {
            bool later = want.size() >= 2, earlier = want.size() >= 2;
            for (const std::size_t e : want) {
                later &= e + 1 == m || values[e] == right[e + 1];
                earlier &= e == 0 || values[e] == right[e - 1];
            }
            const std::string said = formMistakeSaid(c);
            ASSERT_EQ(said.find("entry after it") != std::string::npos, later) << pat << " " << said;
            ASSERT_EQ(said.find("entry before it") != std::string::npos, !later && earlier) << pat << " " << said;
        }
    }
}

TEST(FormCheck, ClosestForm) {
    const std::string pat = "ababac", letters = distinctLetters(pat);
    const struct {
        std::vector<std::int32_t> values;
        std::optional<TableForm> form;
    } cases[] = {
        {{0, 0, 1, 2, 3, 0}, TableForm::pi},
        {{0, 0, 1, 2, 2, 0}, TableForm::pi},
        {{-1, 0, 0, 1, 2, 3}, TableForm::next},
        {{0, 1, 1, 2, 3, 5}, TableForm::next1},
        {{-1, 0, -1, 0, -1, 3}, TableForm::nextval},
        {{0, 1, 0, 1, 0, 4}, TableForm::nextval1},
        {{1, 1, 3, 1, 5, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 6}, TableForm::dfa},
        {{1, 1, 3, 1, 5, 1, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 6, 0}, TableForm::dfaMatch},
        {{1, 2, 3}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(closestForm(pat, letters, c.values.data(), c.values.size()), c.form) << c.values.size();
}

}  // namespace

namespace {

TEST(FormRow, ReadsTheWaysARowIsWritten) {
    const std::vector<std::int32_t> pi = {0, 0, 1, 2, 3, 0};
    const struct {
        std::string text;
        std::vector<std::int32_t> values;  // when read whole
        std::string trouble;
        bool header;
    } cases[] = {
        {"0 0 1 2 3 0\n", pi, "", false},
        {"0,0,1,2,3,0", pi, "", false},
        {"\xEF\xBB\xBFpi: 0 0 1 2 3 0\r\n", pi, "", false},
        {"pi:0 0 1 2 3 0", pi, "", false},
        {"f = 0 0 1 2 3 0 # the failure function", pi, "", false},
        {"// ababac\nnext : -1 0 0 1 2 3\n", {-1, 0, 0, 1, 2, 3}, "", false},
        {"\xCF\x80: 0 0 1 2 3 0", pi, "", false},
        {"0 1 2 3 4 5\n0 0 1 2 3 0\n", pi, "", true},
        {"j: 1 2 3 4 5 6\nnext1: 0 1 1 2 3 4\n", {0, 1, 1, 2, 3, 4}, "", true},
        {"q | 0 1 2 3 4 5\n", {}, "value 1 is not a 32-bit integer: \"q\"", false},
        // The indices alone are the values, with no row after them.
        {"0 1 2 3 4 5\n", {0, 1, 2, 3, 4, 5}, "", false},
        {"i: 0 1 2 3 5 6\n0 0 1 2 3 0", {}, "the header is not the indices 0 to 5 or 1 to 6", false},
        {"0 0 1 2 3", {}, "5 values, the row has 6", false},
        {"0 0 1 2 3 0 0", {}, "7 values, the row has 6", false},
        {"# nothing\n", {}, "empty, the row has 6", false},
        {"7", {}, "1 value, the row has 6", false},
        {"0 0 1 2 x 0", {}, "value 5 is not a 32-bit integer: \"x\"", false},
        {"0 0 1 2 3 2147483648", {}, "value 6 is not a 32-bit integer: \"2147483648\"", false},
        {"+0 -0 1 2 3 0", pi, "", false},
        {"0 0 1 2 3 +-1", {}, "value 6 is not a 32-bit integer: \"+-1\"", false},
        {"a: 0 0 1 2 3 0", {}, "value 1 is not a 32-bit integer: \"a:\"", false},
    };
    for (const auto& c : cases) {
        const FormRow r = readFormRow(c.text, 6);
        EXPECT_EQ(r.trouble, c.trouble) << c.text;
        if (c.trouble.empty()) {
            EXPECT_EQ(r.values, c.values) << c.text;
        }
        EXPECT_EQ(r.header, c.header) << c.text;
    }
}

TEST(FormCheck, Score) {
    const std::string pat = "ababac", letters = distinctLetters(pat);
    const struct {
        TableForm form;
        std::vector<std::int32_t> values;
        std::uint64_t points, strict;
    } cases[] = {
        {TableForm::pi, {0, 0, 1, 2, 3, 0}, 6, 6},
        {TableForm::pi, {0, 0, 1, 2, 2, 0}, 5, 5},
        {TableForm::pi, {0, 0, 0, 2, 0, 0}, 4, 4},
        // Another form's values, and the values shifted: mended, less one.
        {TableForm::next, {0, 0, 1, 2, 3, 0}, 5, 1},
        {TableForm::next1, {0, 1, 2, 3, 4, 1}, 5, 2},
        // The string as its own border is no slip: each entry counts.
        {TableForm::pi, {1, 2, 3, 4, 5, 6}, 0, 0},
    };
    for (const auto& c : cases) {
        const FormCheck check = checkFailureForm(pat, letters, c.form, c.values);
        EXPECT_EQ(formScore(check, ScoreRule::followThrough).points, c.points) << formName(c.form);
        EXPECT_EQ(formScore(check, ScoreRule::strict).points, c.strict) << formName(c.form);
        EXPECT_EQ(formScore(check, ScoreRule::strict).max, 6U);
    }
}

}  // namespace

namespace {

TEST(Forms, SearchByLinksWalksTheDfaTheLinksGive) {
    // Right links find what find finds, within 2n compares; any links that
    // give a DFA stop where a walk of that DFA first reaches state m.
    std::mt19937 rng(5);
    for (int round = 0; round < 5000; ++round) {
        std::string pat, text;
        for (std::size_t len = 1 + rng() % 6; pat.size() < len;) pat += "ab"[rng() % 2];
        for (std::size_t len = rng() % 30; text.size() < len;) text += "abx"[rng() % 3];
        const std::size_t m = pat.size();
        std::vector<std::int32_t> link = failureLinks(piByDefinition(pat), TableForm::pi);
        const bool right = rng() % 2 == 0;
        if (!right)
            for (std::size_t j = 1; j < m; ++j) link[j] = static_cast<std::int32_t>(rng() % (j + 1)) - 1;
        const auto s = searchByLinks(pat, link, text);
        ASSERT_TRUE(s) << pat;
        ASSERT_LE(s->steps.size(), 2 * text.size()) << pat << " " << text;
        for (const LinkStep& st : s->steps) ASSERT_EQ(st.equal, pat[st.j] == text[st.i]);
        // The DFA the links give, walked: letters outside the pattern go to 0.
        const std::vector<std::int32_t> dfa = dfaBySearch(pat, link);
        const std::string letters = distinctLetters(pat);
        std::size_t state = 0, found = std::string::npos;
        for (std::size_t i = 0; i < text.size() && found == std::string::npos; ++i) {
            const std::size_t k = letters.find(text[i]);
            state = k == std::string::npos ? 0 : static_cast<std::size_t>(dfa[k * m + state]);
            if (state == m) found = i + 1 - m;
        }
        ASSERT_EQ(s->found, found) << pat << " " << text;
        if (right) {
            ASSERT_EQ(s->found, text.find(pat)) << pat << " " << text;
        }
    }
    EXPECT_FALSE(searchByLinks("ab", {-1, 1}, "ab"));
}

}  // namespace

namespace {

TEST(FormCheck, NearestFailureFormAgainstTheDefinitions) {
    // Values near a form's, or anything: the form with the most right
    // values by the definitions, when more than half but not all are.
    std::mt19937 rng(30);
    const TableForm failure[] = {TableForm::pi, TableForm::next, TableForm::next1, TableForm::nextval,
                                 TableForm::nextval1};
    int near = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string pat;
        for (std::size_t len = 1 + rng() % 8; pat.size() < len;) pat += "abc"[rng() % 3];
        const std::size_t m = pat.size();
        std::vector<std::int32_t> values = byDefinition(pat, failure[rng() % 5]);
        for (auto& v : values)
            if (rng() % 4 == 0) v = static_cast<std::int32_t>(rng() % (m + 2)) - 1;
        std::optional<NearForm> want;
        bool exact = false;
        for (const TableForm f : failure) {
            const std::vector<std::int32_t> key = byDefinition(pat, f);
            std::size_t right = 0;
            for (std::size_t e = 0; e < m; ++e) right += key[e] == values[e];
            exact |= right == m;
            if (2 * right > m && (!want || right > want->right)) want = NearForm{f, right};
        }
        if (exact || m < 2) want.reset();
        const auto got = nearestFailureForm(pat, distinctLetters(pat), values.data(), m);
        ASSERT_EQ(got.has_value(), want.has_value()) << pat;
        if (!got) continue;
        ++near;
        ASSERT_EQ(got->form, want->form) << pat;
        ASSERT_EQ(got->right, want->right) << pat;
    }
    EXPECT_GT(near, 1000);
}

}  // namespace

namespace {

// A hint names each differing entry's string and which way its value is
// off, never the right value: the worked lines above, as hints.
TEST(FormCheck, HintsWithoutTheValue) {
    const struct {
        std::string pat;
        TableForm form;
        std::vector<std::int32_t> values;
        std::vector<std::string> hints;
    } cases[] = {
        {"ababac", TableForm::pi, {0, 0, 1, 2, 3, 0}, {}},
        {"ababac", TableForm::pi, {0, 0, 1, 2, 2, 0}, {"pi[4] is 2: the longest proper border of \"ababa\" is longer"}},
        {"ababac",
         TableForm::pi,
         {1, 0, 1, 2, 3, 6},
         {"pi[0] is 1: the longest proper border of \"a\" is shorter (a border is shorter than the string itself)",
          "pi[5] is 6: the longest proper border of \"ababac\" is shorter (a border is shorter than the string "
          "itself)"}},
        {"ababac",
         TableForm::next,
         {0, -1, 0, 1, 2, 3},
         {"next[0] is 0: next[0] is the same for every pattern",
          "next[1] is -1: the longest proper border of \"a\" is longer"}},
        {"abaabcac",
         TableForm::nextval1,
         {0, 1, 0, 2, 1, 3, 0, 1},
         {"nextval1[8] is 1: the longest border of \"abaabca\" not followed by c, the letter at 8, is longer"}},
    };
    for (const auto& c : cases) {
        const FormCheck check = checkFailureForm(c.pat, distinctLetters(c.pat), c.form, c.values);
        std::vector<std::string> hints;
        for (const FormEntry& e : check.differing) hints.push_back(formEntryHint(c.pat, check, e));
        EXPECT_EQ(hints, c.hints) << c.pat << " " << formName(c.form);
    }
}

}  // namespace
