// --check in every form: a table read in the form asked, its line naming
// the form and each wrong entry's reason, a form handed in under another
// named, and --form auto grading each in its own; --dot of a failure form.
#include "automaton.h"
#include "check.h"
#include "checked.h"
#include "child.h"
#include "form_report.h"
#include "forms.h"
#include "json_parse.h"
#include "oracle.h"
#include "output.h"
#include "scratch.h"
#include "table_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// checkIn checks the bytes as the file f in the form asked, handed to the
// reader piece bytes at a time.
Checked checkIn(const std::string& pat, const std::string& bytes, FormAsked form, bool json = false,
                std::size_t piece = SIZE_MAX) {
    return checkBytes(pat, bytes, json, piece, "f", form);
}

// jsonOf: a JSON line read back, asserted valid.
Json jsonOf(const std::string& out) {
    Json v;
    std::string why;
    EXPECT_TRUE(!out.empty() && out.back() == '\n') << out;
    EXPECT_TRUE(parseJson(out.substr(0, out.size() - 1), v, why)) << why << ": " << out;
    return v;
}

// dotOf: --dot --form pi of ababac on input.
ChildResult dotOf(const std::string& input) {
    ChildOptions opt;
    opt.args = {"--dot", "--form", "pi", "ababac"};
    return runChild(input, opt);
}

FormAsked in(TableForm form) { return {form, false}; }
const FormAsked guessed = {TableForm::dfa, true};

TEST(FormLines, EachFormsLine) {
    const std::string automaton = "it gives the KMP automaton (a: 1 1 3 1 5 1, b: 0 2 0 4 0 4, c: 0 0 0 0 0 6)";
    const struct {
        FormAsked form;
        std::string bytes, line;
        int status;
    } cases[] = {
        {in(TableForm::pi), "0 0 1 2 3 0", "this pattern's failure function, \xCF\x80; " + automaton, 0},
        {in(TableForm::pi), "pi: 0 0 1 2 2 0",
         "failure function, \xCF\x80, differs in 1 of 6 entries: pi[4] is 2, should be 3: \"ababa\" has the longest "
         "proper border \"aba\"",
         1},
        {in(TableForm::next), "0 0 1 2 3 0",
         "next, 0-based, differs in 5 of 6 entries: next[0] is 0, should be -1: next[0] is always -1; next[2] is 1, "
         "should be 0: \"ab\" has the longest proper border \"\"; next[3] is 2, should be 1: \"aba\" has the longest "
         "proper border \"a\"; next[4] is 3, should be 2: \"abab\" has the longest proper border \"ab\"; next[5] is 0, "
         "should be 3: \"ababa\" has the longest proper border \"aba\"; these 6 values are this pattern's failure "
         "function, \xCF\x80",
         1},
        {in(TableForm::nextval), "j: 0 1 2 3 4 5\nnext: -1 0 0 1 2 3",
         "nextval, 0-based, differs in 3 of 6 entries: nextval[2] is 0, should be -1: every border of \"ab\" is "
         "followed by a, the letter at 2; nextval[3] is 1, should be 0: \"\" is the longest border of \"aba\" not "
         "followed by b, the letter at 3; nextval[4] is 2, should be -1: every border of \"abab\" is followed by a, "
         "the letter at 4; these 6 values are this pattern's next, 0-based; its links give the KMP automaton all the "
         "same",
         1},
        {in(TableForm::nextval1), "0 1 0 1 0 4", "this pattern's nextval, 1-based; " + automaton, 0},
        {in(TableForm::pi), "0 0 1 2 3", "** 5 values, the row has 6", 2},
        {in(TableForm::pi), "1 1 3 1 5 1\n0 2 0 4 0 4\n0 0 0 0 0 6",
         "** 18 values, the row has 6; these 18 values are this pattern's DFA", 2},
        {in(TableForm::dfaMatch), "1 1 3 1 5 1 1\n0 2 0 4 0 4 0\n0 0 0 0 0 6 0",
         "the KMP automaton, with state 6 for the match", 0},
        {in(TableForm::dfaMatch), "a: 1 1 3 1 5 1 1\nb: 0 2 0 4 0 4 0\nc: 0 0 0 0 0 6 6",
         "differs in 1 of 21 entries: c at 6 is 6, should be 0; shortest text ababacc, searched for every occurrence",
         1},
        {in(TableForm::dfaMatch), "1 1 3 1 5 1 1\n0 2 0 4 0 4 0\n0 0 0 0 0 0 0",
         "differs in 1 of 21 entries: c at 5 is 0, should be 6; shortest text ababac", 1},
        {in(TableForm::dfaMatch), "0 0 1 2 3 0",
         "** 6 values, the table has 21; these 6 values are this pattern's failure function, \xCF\x80", 2},
        // The default form names a failure form handed in.
        {{}, "0 1 1 2 3 4", "** 6 values, the table has 18; these 6 values are this pattern's next, 1-based", 2},
        {{},
         "0 1 1 2 3 5",
         "** 6 values, the table has 18; these 6 values look like this pattern's next, 1-based, 5 of them right "
         "(--form next1 grades them)",
         2},
        {{}, "0 5 6 7 8 0", "** 6 values, the table has 18", 2},
        {in(TableForm::dfaMatch), "0 0 1 2 2 0",
         "** 6 values, the table has 21; these 6 values look like this pattern's failure function, \xCF\x80, 5 of "
         "them right (--form pi grades them)",
         2},
        // Guessed: each form read as what it is.
        {guessed, "0 0 1 2 3 0", "this pattern's failure function, \xCF\x80; " + automaton, 0},
        {guessed, "-1 0 -1 0 -1 3", "this pattern's nextval, 0-based; " + automaton, 0},
        {guessed, "0 1 1 2 3 5",
         "next, 1-based, differs in 1 of 6 entries: next1[6] is 5, should be 4: \"ababa\" has the longest proper "
         "border \"aba\", plus 1",
         1},
        {guessed, "1 1 3 1 5 1\n0 2 0 4 0 4\n0 0 0 0 0 6", "the KMP automaton", 0},
        {guessed, "1 1 3 1 5 1 1 0 2 0 4 0 4 0 0 0 0 0 0 6 0", "the KMP automaton, with state 6 for the match", 0},
        {guessed, "1 1 3", "** 3 values, the table has 18: the first 3 are right", 2},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{5}}) {
            const Checked r = checkIn("ababac", c.bytes, c.form, false, piece);
            EXPECT_EQ(r.out, "f: " + c.line + "\n") << c.bytes;
            EXPECT_EQ(r.status, c.status) << c.bytes;
        }
    }
}

std::string valuesText(const std::vector<std::int32_t>& values) {
    std::string s;
    for (const std::int32_t v : values) (s += std::to_string(v)) += ' ';
    return s + "\n";
}

TEST(FormLines, EveryFormsKeyIsGradedRightInItsFormAndNamedInAnother) {
    // Every form's right values, checked in every form and guessed: right
    // in its own (or in one whose right values are the same), named in any
    // other that has as many entries, guessed as the first form they are.
    forEachPattern("abc", 5, [](const std::string& pat) {
        const std::string letters = distinctLetters(pat);
        for (const TableForm given : tableForms) {
            const std::vector<std::int32_t> key = answerKey(pat, letters, given);
            const std::string text = valuesText(key);
            TableForm first = given;  // the first form, in order, whose values these are
            for (const TableForm f : tableForms)
                if (formEntries(f, pat.size(), letters.size()) == key.size() && answerKey(pat, letters, f) == key) {
                    first = f;
                    break;
                }
            const Json g = jsonOf(checkIn(pat, text, guessed, true).out);
            ASSERT_EQ(g["result"]->latin1(), "automaton") << pat << " " << formName(given);
            ASSERT_EQ(g["form"]->latin1(), formName(first)) << pat << " " << formName(given);
            for (const TableForm asked : tableForms) {
                const Checked r = checkIn(pat, text, in(asked), true);
                const Json v = jsonOf(r.out);
                // One line of m + 1 values for the one letter is a DFA
                // with a column for state m, which the DFA's form grades so.
                const bool wide = asked == TableForm::dfa && letters.size() == 1 &&
                                  answerKey(pat, letters, TableForm::dfaMatch) == key;
                const bool same = wide || (formEntries(asked, pat.size(), letters.size()) == key.size() &&
                                           answerKey(pat, letters, asked) == key);
                ASSERT_EQ(v["result"]->latin1() == "automaton", same) << pat << " " << formName(given) << r.out;
                ASSERT_EQ(r.status, same ? 0 : v["result"]->latin1() == "trouble" ? 2 : 1) << r.out;
                // The DFA's own reader keeps no more values than the DFA
                // and one past it: state m's column is not named there.
                if (same || (asked == TableForm::dfa && first == TableForm::dfaMatch)) continue;
                ASSERT_EQ(v["same_as"]->latin1(), formName(first)) << pat << " " << formName(asked) << r.out;
            }
        }
    });
}

TEST(FormLines, DotDrawsTheDfaALinkGivesWithItsLinks) {
    const ChildResult right = dotOf("0 0 1 2 3 0\n");
    EXPECT_EQ(right.status, 0);
    // The automaton's edges, no wrong one, and every link.
    for (const std::string edge :
         {"\"4\" -> \"5\" [label=\"a\", weight=10];", "\"5\" -> \"4\" [label=\"b\", constraint=false];",
          "\"3\" -> \"1\" [label=\"fail\", style=dashed", "\"6\" -> \"0\" [label=\"fail\""})
        EXPECT_NE(right.out.find(edge), std::string::npos) << edge << "\n" << right.out;
    EXPECT_EQ(right.out.find("color=red"), std::string::npos) << right.out;
    const ChildResult wrong = dotOf("0 0 1 2 2 0\n");
    EXPECT_NE(wrong.out.find("\"5\" -> \"3\" [label=\"a\", color=red"), std::string::npos) << wrong.out;
    // dfa-match: state m's edges drawn against its restart state's column.
    ChildOptions match;
    match.args = {"--dot", "--form", "dfa-match", "ababac"};
    const ChildResult m = runChild("1 1 3 1 5 1 9\n0 2 0 4 0 4 0\n0 0 0 0 0 6 6\n", match);
    EXPECT_EQ(m.status, 0);
    for (const std::string edge :
         {"\"9\" [shape=box, color=red, fontcolor=red];",
          "\"6\" -> \"9\" [label=\"a\", color=red, fontcolor=red, constraint=false];",
          "\"6\" -> \"1\" [label=\"a\", style=dashed, color=darkgreen", "\"6\" -> \"6\" [label=\"c\", color=red",
          "\"6\" -> \"0\" [label=\"c\", style=dashed"})
        EXPECT_NE(m.out.find(edge), std::string::npos) << edge << "\n" << m.out;
    EXPECT_EQ(m.out.find("\"5\" -> \"6\" [label=\"c\", color=red"), std::string::npos) << m.out;
    const ChildResult none = dotOf("0 0 1 2 5 0\n");
    EXPECT_EQ(none.out, "-: ** the failure links give no DFA: pi[4] is 5, not an earlier state\n");
    EXPECT_EQ(none.status, 2);
}

}  // namespace

namespace {

TEST(FormLines, ReportOfValuesPlacedAgreesWithTheLine) {
    // The page's report of values it placed is the one --check makes of
    // the same values read from a file.
    std::mt19937 rng(34);
    for (int round = 0; round < 2000; ++round) {
        std::string pat;
        for (std::size_t len = 1 + rng() % 6; pat.size() < len;) pat += "abc"[rng() % 3];
        const std::string letters = distinctLetters(pat);
        const TableForm form = tableForms[rng() % std::size(tableForms)];
        std::vector<std::int32_t> values = answerKey(pat, letters, form);
        for (auto& v : values)
            if (rng() % 4 == 0) v = static_cast<std::int32_t>(rng() % (pat.size() + 2)) - 1;
        FormSpace space;
        const Report r = formReportOf(pat, letters, form, values, space);
        const Json v = jsonOf(checkIn(pat, valuesText(values), in(form), true).out);
        ASSERT_EQ(v["result"]->latin1(), resultName(r.result)) << pat << " " << formName(form);
        ASSERT_EQ(static_cast<std::uint64_t>(v["right"]->integer()), r.right) << pat << " " << formName(form);
        ASSERT_EQ(v["differing"]->items.size(), r.differing) << pat << " " << formName(form);
    }
}

}  // namespace

namespace {

TEST(FormLines, AClassInMixedFormsIsScoredByTheRuleInEach) {
    // The gradebook's rows of a class that hands in every form, guessed:
    // a failure form's wrong entry costs one entry, another form's values
    // or shifted ones cost one entry in all, state m's wrong entry is a
    // root mistake.
    Scratch s;
    ChildOptions opt;
    opt.args = {"--check",
                "--form",
                "auto",
                "--csv",
                "ababac",
                s.put("a", "0 0 1 2 3 0\n"),
                s.put("b", "pi: 0 0 1 2 2 0\n"),
                s.put("c", "1 1 3 1 5 1 1\n0 2 0 4 0 4 0\n0 0 0 0 0 6 6\n"),
                s.put("d", "0 1 2 3 4 1\n")};
    const ChildResult r = runChild("", opt);
    std::istringstream rows(r.out);
    std::string row;
    std::vector<std::string> got;
    while (std::getline(rows, row)) got.push_back(row.substr(row.find('/') == 0 ? row.find(',') : 0));
    ASSERT_EQ(got.size(), 5U) << r.out;
    EXPECT_NE(got[1].find(",automaton,1,6,6,,"), std::string::npos) << got[1];
    EXPECT_NE(got[2].find(",differs,0.8333,5,6,pi[4],"), std::string::npos) << got[2];
    EXPECT_NE(got[3].find(",differs,0.9524,20,21,c at 6,"), std::string::npos) << got[3];
    // pi + 1 read as next1 (its nearest): shifted, mended less one.
    EXPECT_NE(got[4].find(",differs,0.8333,5,6,"), std::string::npos) << got[4];
    EXPECT_NE(got[4].find("shifted by one place"), std::string::npos) << got[4];
}

}  // namespace

namespace {

TEST(FormLines, AnOtherRowOfZerosIsTheLettersOutsideThePattern) {
    const std::string rows = "a: 1 1 3 1 5 1\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 6\n";
    const struct {
        FormAsked form;
        std::string bytes, line;
    } cases[] = {
        {{}, rows + "other: 0 0 0 0 0 0\n", "the KMP automaton"},
        {{}, "other: 0,0,0,0,0,0\n" + rows, "the KMP automaton"},
        {{},
         rows + "other: 0 0 1 0 0 0\n",
         "** row other, for the letters outside the pattern, is all 0, but its value 3 is 1"},
        {{}, rows + "other: 0 0 0 0 0\n", "** row other has 5 values, the table's rows have 6"},
        {{}, rows + "other: 0 0 0 0 0 0\nother: 0 0 0 0 0 0\n", "** row other is given twice"},
        {{},
         "1 1 3 1 5 1 other: 0 0 0 0 0 0",
         "** labelled and bare rows mixed: row other labelled after 6 bare values"},
        {{}, "other: 0 0 0 0 0 0\n1 1 3", "** labelled and bare rows mixed: a bare value after row other"},
        {{}, "other: 0 0 0 0 0 0\n", "** row a is missing"},
        {in(TableForm::dfaMatch), "a: 1 1 3 1 5 1 1\nb: 0 2 0 4 0 4 0\nc: 0 0 0 0 0 6 0\nother: 0 0 0 0 0 0 0",
         "the KMP automaton, with state 6 for the match"},
        {guessed, "a: 1 1 3 1 5 1 1\nb: 0 2 0 4 0 4 0\nc: 0 0 0 0 0 6 0\nother: 0 0 0 0 0 0 0",
         "the KMP automaton, with state 6 for the match"},
    };
    for (const auto& c : cases)
        for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{4}})
            EXPECT_EQ(checkIn("ababac", c.bytes, c.form, false, piece).out, "f: " + c.line + "\n") << c.bytes;
}

}  // namespace
