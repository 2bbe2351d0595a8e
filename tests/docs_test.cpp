// The README's sessions, and the verdict's in doc/verdict.md, are the
// examples as they run: what they show typed and printed must be what
// examples/ holds, so that neither drifts.
#include "child.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Each prompt ends with one of these, a blank last.
const char* const promptEnds[] = {"what pattern are you searching for? ",
                                  "each separated by a space: ", "using that patttern? "};

// Takes the blanks off the end of every line: a terminal shows none.
std::string trimmed(const std::string& text) {
    std::istringstream lines(text);
    std::string all;
    for (std::string line; std::getline(lines, line);) {
        line.erase(line.find_last_not_of(' ') + 1);
        all += line + "\n";
    }
    return all;
}

// What a terminal shows of a session typed a line at each prompt: out, with
// the next line of in echoed after each prompt while in lasts.
std::string onTerminal(const std::string& in, const std::string& out) {
    std::istringstream typed(in);
    std::string shown;
    for (std::size_t from = 0;;) {
        std::size_t at = std::string::npos, len = 0;
        for (const std::string end : promptEnds) {
            const std::size_t p = out.find(end, from);
            if (p < at) at = p, len = end.size();
        }
        if (at == std::string::npos) return trimmed(shown + out.substr(from));
        shown += out.substr(from, at + len - from);
        from = at + len;
        std::string line;
        if (std::getline(typed, line)) shown += line + "\n";
    }
}

// The first block indented by four blanks after the line lead, without its
// indent; "" when there is none.
std::string blockAfter(const std::string& text, const std::string& lead) {
    const std::size_t at = text.find(lead);
    if (at == std::string::npos) return "";
    std::istringstream lines(text.substr(at + lead.size()));
    std::string block, blanks;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 4, "    ") == 0) {
            block += blanks + line.substr(4) + "\n";
            blanks.clear();
        } else if (!line.empty()) {
            if (!block.empty()) break;
        } else if (!block.empty()) {
            blanks += "\n";  // inside the block, if more of it follows
        }
    }
    return block;
}

TEST(Docs, ShowsTheExamplesAsTheyRun) {
    const std::string readmePath = KMP_DFA_README, dir = KMP_DFA_EXAMPLES;
    // The verdict's reference is doc/verdict.md, beside the README.
    const std::string readme = slurp(readmePath),
                      verdictDoc = slurp(readmePath.substr(0, readmePath.rfind('/')) + "/doc/verdict.md");
    const struct {
        const std::string& doc;
        std::string lead, shown;
        bool whole;  // the block is all of shown, not only its end
    } cases[] = {
        {readme, "## A session\n", onTerminal(slurp(dir + "/worked.in"), slurp(dir + "/worked.out")), true},
        {verdictDoc, "The worked table with 0 typed for b at state 3 ends:\n", trimmed(slurp(dir + "/one_mistake.out")),
         false},
        {verdictDoc, "columns they name are wrong too. Its verdict ends:\n",
         trimmed(slurp(dir + "/carried_forward.out")), false},
    };
    for (const auto& c : cases) {
        const std::string block = blockAfter(c.doc, c.lead);
        ASSERT_FALSE(block.empty()) << "no block after " << c.lead;
        if (c.whole)
            EXPECT_EQ(block, c.shown) << c.lead;
        else
            EXPECT_EQ(c.shown.substr(c.shown.size() - std::min(c.shown.size(), block.size())), block) << c.lead;
    }
}

}  // namespace
