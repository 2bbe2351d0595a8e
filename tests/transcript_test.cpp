// Each case in transcripts/cases.txt is an input file and the exact bytes the
// program must write for it, with the exit status. Every case runs twice:
// through the dialogue in-process and through the real executable.
#include "child.h"
#include "KMP.h"
#include "dialogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct Case {
    std::string name;
    int status;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> loadCases() {
    std::ifstream list(std::string(KMP_DFA_TRANSCRIPTS) + "/cases.txt");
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

std::string fixture(const std::string& name, const char* ext) {
    return slurp(std::string(KMP_DFA_TRANSCRIPTS) + "/" + name + ext);
}

class Transcript : public testing::TestWithParam<Case> {};

TEST_P(Transcript, InProcess) {
    std::istringstream in(fixture(GetParam().name, ".in"));
    std::ostringstream out;
    EXPECT_EQ(dialogue(in, out), GetParam().status);
    EXPECT_EQ(out.str(), fixture(GetParam().name, ".out"));
}

TEST_P(Transcript, Executable) {
    const ChildResult r = runChild(fixture(GetParam().name, ".in"));
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.out, fixture(GetParam().name, ".out"));
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Transcript, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(Transcripts, ListIsNotEmpty) {
    EXPECT_GE(loadCases().size(), 10u);
}

// Input cut short at every byte: the session must still end in order, with
// the verdict (both tables are the automaton: status 0) exactly when the
// whole table arrived, and otherwise status 2 and how many values did.
TEST(Transcripts, InputEndingAtEveryByte) {
    for (const char* name : {"worked_run", "crlf_many_lines"}) {
        const std::string full = fixture(name, ".in");
        for (std::size_t k = 0; k <= full.size(); ++k) {
            const std::string input = full.substr(0, k);
            std::istringstream words(input);
            std::vector<std::string> tokens;
            for (std::string w; words >> w;) tokens.push_back(w);
            const std::string pat = tokens.empty() ? "foo" : tokens[0];
            const std::size_t expected = KMP::getDistinct(pat).size() * pat.size();
            const std::size_t values = tokens.empty() ? 0 : std::min(tokens.size() - 1, expected);

            std::istringstream in(input);
            std::ostringstream out;
            const int status = dialogue(in, out);
            const std::string o = out.str();
            ASSERT_FALSE(o.empty());
            EXPECT_EQ(o.back(), '\n') << name << " cut at " << k;
            if (values == expected) {
                EXPECT_EQ(status, 0) << name << " cut at " << k;
                const std::string last = "\nThe DFA matrix is the KMP automaton of " + pat + ".\n";
                EXPECT_EQ(o.substr(o.size() - std::min(o.size(), last.size())), last) << name << " cut at " << k;
                std::size_t searches = 0;
                for (std::size_t at = o.find("KMP::search()"); at != std::string::npos; at = o.find("KMP::search()", at + 1))
                    ++searches;
                EXPECT_EQ(searches, tokens.size() - 1 - expected) << name << " cut at " << k;
            } else {
                EXPECT_EQ(status, 2) << name << " cut at " << k;
                const std::string last = "** input ended after " + std::to_string(values) + " of the " +
                                         std::to_string(expected) + " DFA values\n";
                EXPECT_EQ(o.substr(o.size() - std::min(o.size(), last.size())), last) << name << " cut at " << k;
            }
        }
    }
}

}  // namespace
