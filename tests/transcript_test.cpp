// Each case in transcripts/cases.txt is an input file and the exact bytes the
// program must write for it, with the exit status. Every case runs twice:
// through the dialogue in-process and through the real executable.
#include "child.h"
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

}  // namespace
