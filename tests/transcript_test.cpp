// Each case in the cases.txt of tests/transcripts/ and of examples/ is an
// input file and the exact bytes the program must write for it, with the exit
// status. Every case runs twice: through the dialogue in-process and through
// the real executable.
#include "child.h"
#include "KMP.h"
#include "dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Case {
    std::string dir, name;
    int status;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The example sessions a user pipes in are kept once, in examples/, and are
// checked like the others.
const char* const folders[] = {KMP_DFA_TRANSCRIPTS, KMP_DFA_EXAMPLES};

std::vector<Case> loadCases() {
    std::vector<Case> cases;
    for (const std::string dir : folders) {
        std::ifstream list(dir + "/cases.txt");
        for (std::string line; std::getline(list, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            Case c{dir, "", 0};
            fields >> c.name >> c.status;
            cases.push_back(c);
        }
    }
    return cases;
}

std::string fixture(const std::string& dir, const std::string& name, const char* ext) {
    return slurp(dir + "/" + name + ext);
}
std::string fixture(const Case& c, const char* ext) { return fixture(c.dir, c.name, ext); }

class Transcript : public testing::TestWithParam<Case> {};

TEST_P(Transcript, InProcess) {
    std::istringstream in(fixture(GetParam(), ".in"));
    std::ostringstream out;
    EXPECT_EQ(dialogue(in, out), GetParam().status);
    EXPECT_EQ(out.str(), fixture(GetParam(), ".out"));
}

TEST_P(Transcript, Executable) {
    const ChildResult r = runChild(fixture(GetParam(), ".in"));
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.out, fixture(GetParam(), ".out"));
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Transcript, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(Transcripts, ListIsNotEmpty) {
    const std::vector<Case> cases = loadCases();
    EXPECT_GE(cases.size(), 10u);
    for (const std::string dir : folders)
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.dir == dir; }))
            << "no case listed in " << dir << "/cases.txt";
}

// Input cut short at every byte: the session must still end in order, with
// status 0 exactly when the whole table arrived, and otherwise say how many
// values did.
TEST(Transcripts, InputEndingAtEveryByte) {
    const std::pair<const char*, const char*> inputs[] = {{KMP_DFA_EXAMPLES, "worked"},
                                                          {KMP_DFA_TRANSCRIPTS, "crlf_many_lines"}};
    for (const auto& [dir, name] : inputs) {
        const std::string full = fixture(dir, name, ".in");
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
                std::size_t searches = 0;
                for (std::size_t at = o.find("KMP::search()"); at != std::string::npos; at = o.find("KMP::search()", at + 1))
                    ++searches;
                EXPECT_EQ(searches, tokens.size() - 1 - expected) << name << " cut at " << k;
            } else {
                EXPECT_EQ(status, 1) << name << " cut at " << k;
                const std::string last = "** input ended after " + std::to_string(values) + " of the " +
                                         std::to_string(expected) + " DFA values\n";
                EXPECT_EQ(o.substr(o.size() - std::min(o.size(), last.size())), last) << name << " cut at " << k;
            }
        }
    }
}

}  // namespace
