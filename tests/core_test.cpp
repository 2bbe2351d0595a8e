// The core on its own: a program that links only the table, the automaton
// and the verdict (no input, output or dialogue) gets the verdict text the
// console prints, from a pattern and its cells.
#include "automaton.h"
#include "verdict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The verdict block of a session's transcript: what follows the line end
// that closes its last prompt.
std::string verdictBlock(const std::string& transcript) {
    const std::string prompt = "What text you would like to search for using that patttern? \n";
    const std::size_t at = transcript.rfind(prompt);
    return at == std::string::npos ? "" : transcript.substr(at + prompt.size());
}

TEST(Core, VerdictTextFromAPatternAndItsCells) {
    const struct {
        const char* example;
        std::string pat;
        std::vector<std::int32_t> cells;
        int status;
    } cases[] = {
        {"worked", "ababac", {1, 1, 3, 1, 5, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 6}, 0},
        {"one_mistake", "ababac", {1, 1, 3, 1, 5, 1, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 6}, 1},
    };
    for (const auto& c : cases) {
        const std::string letters = distinctLetters(c.pat);
        std::string text;
        EXPECT_EQ(verdict({c.pat, letters, c.cells.data()}, text), c.status) << c.example;
        const std::string expected = verdictBlock(slurp(std::string(KMP_DFA_EXAMPLES) + "/" + c.example + ".out"));
        ASSERT_FALSE(expected.empty()) << c.example;
        EXPECT_EQ(text, expected) << c.example;
    }
}

}  // namespace
