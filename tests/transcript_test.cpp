// Each case in the cases.txt of tests/transcripts/ or examples/ is an input
// file and the exact bytes the program must write for it, with the exit
// status. Every case runs three times: through the dialogue in-process, with
// its usual buffers and with tiny ones, and through the real executable.
#include "KMP.h"
#include "child.h"
#include "session.h"
#include "shown.h"
#include "streams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

struct Case {
    std::string name;
    int status;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The example sessions a user pipes in are kept once, in examples/, and are
// checked like the others. A case is named by its file name alone; the
// parameterised suite refuses a name listed twice.
const char* const folders[] = {KMP_DFA_TRANSCRIPTS, KMP_DFA_EXAMPLES};

std::vector<Case> loadCases(const std::string& dir) {
    std::ifstream list(dir + "/cases.txt");
    std::vector<Case> cases;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Case c;
        fields >> c.name >> c.status;
        cases.push_back(c);
    }
    return cases;
}

std::vector<Case> loadCases() {
    std::vector<Case> cases;
    for (const char* dir : folders) {
        const std::vector<Case> more = loadCases(dir);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

// The file of that name in the first folder that has it.
std::string fixture(const std::string& name, const char* ext) {
    for (const std::string dir : folders)
        if (std::ifstream(dir + "/" + name + ext)) return slurp(dir + "/" + name + ext);
    ADD_FAILURE() << name << ext << " is in none of the folders";
    return "";
}

class Transcript : public testing::TestWithParam<Case> {};

TEST_P(Transcript, InProcess) {
    const Session s = converse(fixture(GetParam().name, ".in"));
    EXPECT_EQ(s.status, GetParam().status);
    EXPECT_EQ(s.out, fixture(GetParam().name, ".out"));
}

// The same with buffers so small that every word, value and line crosses
// their ends, where the program's are a MiB.
TEST_P(Transcript, TinyBuffers) {
    const Session s = converse(fixture(GetParam().name, ".in"), tinyBuffers);
    EXPECT_EQ(s.status, GetParam().status);
    EXPECT_EQ(s.out, fixture(GetParam().name, ".out"));
}

TEST_P(Transcript, Executable) {
    const ChildResult r = runChild(fixture(GetParam().name, ".in"));
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.out, fixture(GetParam().name, ".out"));
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Transcript, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(Transcript, ListIsNotEmpty) {
    EXPECT_GE(loadCases().size(), 10u);
    for (const char* dir : folders) EXPECT_FALSE(loadCases(dir).empty()) << "no case listed in " << dir;
}

// Input cut short at every byte: the session must still end in order, with
// the verdict (both tables are the automaton: status 0) exactly when the
// whole table arrived, and otherwise status 2 and how many values did. A cut
// inside the pattern leaves a shorter pattern, so each fixture lists the
// number of values for every prefix of its pattern.
TEST(Transcript, InputEndingAtEveryByte) {
    const struct {
        const char* name;
        std::map<std::string, std::size_t> values;  // pattern -> letters times m
    } fixtures[] = {
        {"worked", {{"foo", 6}, {"a", 1}, {"ab", 4}, {"aba", 6}, {"abab", 8}, {"ababa", 10}, {"ababac", 18}}},
        {"crlf_many_lines", {{"foo", 6}, {"1", 1}, {"1-", 4}, {"1-2", 9}, {"1-21", 12}}},
    };
    for (const auto& f : fixtures) {
        const std::string full = fixture(f.name, ".in");
        for (std::size_t k = 0; k <= full.size(); ++k) {
            const std::string input = full.substr(0, k);
            std::istringstream words(input);
            std::vector<std::string> tokens;
            for (std::string w; words >> w;) tokens.push_back(w);
            const std::string pat = tokens.empty() ? "foo" : tokens[0];
            ASSERT_EQ(f.values.count(pat), 1u) << f.name << " cut at " << k;
            const std::size_t expected = f.values.at(pat);
            const std::size_t values = tokens.empty() ? 0 : std::min(tokens.size() - 1, expected);

            const Session s = converse(input);
            const std::string& o = s.out;
            ASSERT_FALSE(o.empty());
            EXPECT_EQ(o.back(), '\n') << f.name << " cut at " << k;
            if (values == expected) {
                EXPECT_EQ(s.status, 0) << f.name << " cut at " << k;
                const std::string last = "\nThe DFA matrix is the KMP automaton of " + pat + ".\n";
                EXPECT_EQ(o.substr(o.size() - std::min(o.size(), last.size())), last) << f.name << " cut at " << k;
                std::size_t searches = 0;
                for (std::size_t at = o.find("KMP::search()"); at != std::string::npos;
                     at = o.find("KMP::search()", at + 1))
                    ++searches;
                EXPECT_EQ(searches, tokens.size() - 1 - expected) << f.name << " cut at " << k;
            } else {
                EXPECT_EQ(s.status, 2) << f.name << " cut at " << k;
                // Every value typed is the automaton's, so the ones read
                // are right so far, and the next one is named.
                std::string last = "** input ended after " + std::to_string(values) + " of the " +
                                   std::to_string(expected) + " DFA values\n";
                if (values > 0) {
                    const std::string letters = KMP::getDistinct(pat);
                    const std::size_t m = pat.size();
                    last += "  The " + std::to_string(values) + (values == 1 ? " value read is" : " values read are") +
                            " right so far; the next one is " +
                            letterShown(static_cast<unsigned char>(letters[values / m])) + " at state " +
                            std::to_string(values % m) + ".\n";
                }
                EXPECT_EQ(o.substr(o.size() - std::min(o.size(), last.size())), last) << f.name << " cut at " << k;
            }
        }
    }
}

// A read error in each phase, in-process: what comes before its line. The
// prompt open when it happens is closed; inside the table none is open, and
// the matrix comes first, without a line of its own before the error.
TEST(Transcript, WhatComesBeforeAReadError) {
    const std::string table = "ab\n1 1 0 2\n", matrix = "a:     1  1 \nb:     0  2 \n";
    const std::string prompt = "What text you would like to search for using that patttern? \n";
    const struct {
        std::string input, before;  // the bytes before the error, the output's end before its line
    } cases[] = {
        {"abc", "what pattern are you searching for? \n"},  // a pattern cut short is not taken
        {"ab\n12", "------------\na:     1  0 \n"},         // nor a value: the guessed 1 stands
        {"ab\n7 ", "------------\na:     7  0 \n"},         // the first value stored, the second never came
        {table, matrix + prompt},                           // at the first text prompt
        {table + "ab", matrix + prompt},                    // a text cut short is not searched
        {table + "abab\n", "Your M+N worse case limit was = 6\n" + prompt},
    };
    for (const auto& c : cases) {
        FailingSource in(c.input, c.input.size(), c.input.size());
        std::ostringstream out;
        EXPECT_EQ(dialogue(in, *out.rdbuf()), 2) << c.input;
        const std::string tail = c.before + "** cannot read standard input: Input/output error\n", o = out.str();
        ASSERT_GE(o.size(), tail.size()) << c.input;
        EXPECT_EQ(o.substr(o.size() - tail.size()), tail) << c.input;
    }
}

}  // namespace
