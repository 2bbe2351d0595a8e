// kmp-dfa: the console dialogue around one hand-entered KMP automaton.
//
// Banner, pattern prompt, the matcher's own table entry, then for each text
// word a search and its report, until standard input ends. Every prompt is
// flushed before the read it asks for, so it is on screen while the program
// waits; every other line is flushed as it ends.
#include "dialogue.h"

#include "KMP.h"
#include "console.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

void report(const KMP& kmp, const std::string& pat, const std::string& txt, std::int64_t offset,
            std::ostream& out) {
    if (offset == static_cast<std::int64_t>(txt.size())) {
        out << "** No match found: could not find pattern " << pat << " in text " << txt << std::endl;
        return;
    }
    out << "Text    = " << txt << std::endl;
    out << "FOUND     ";
    writeRun(out, ' ', offset);  // a negative offset, from a wrong table, gets none
    out << pat << std::endl;
    out << "Your search took " << kmp.getCompares() << "total compares" << std::endl;
    const std::uint64_t limit = pat.size() + txt.size();
    out << "Your M+N worse case limit was = " << limit << std::endl;
    // The walk takes at most one step per text character, so while search
    // keeps the count at or below n this guard cannot fire.
    if (static_cast<std::uint64_t>(kmp.getCompares()) > limit)
        out << "ERROR: your total compares taken exceeded the worse case limit for KMP (M+N).. "
               "something may be wrong with your DFA matrix"
            << std::endl;
}

// Input has ended at a text prompt: close the prompt's line, and say what was
// missing from the table if anything was.
int endOfInput(const KMP& kmp, std::ostream& out) {
    out << std::endl;
    const KMP::Entry& e = kmp.entry();
    switch (e.stop) {
    case KMP::Entry::Stop::complete:
        return 0;
    case KMP::Entry::Stop::refused:
        out << "** DFA value " << e.read + 1 << " of " << e.expected << ", for letter '" << e.letter
            << "' at state " << e.state << ", is not a 32-bit integer" << std::endl;
        break;
    case KMP::Entry::Stop::ended:
        out << "** input ended after " << e.read << " of the " << e.expected << " DFA values" << std::endl;
        break;
    }
    return 1;
}

}  // namespace

int dialogue(std::istream& in, std::ostream& out) {
    out << "Sub String Search: Knuth-Morris-Pratt (Q7T Test) \n";
    out << "\nwhat pattern are you searching for? ";
    // Every allocation below follows a prompt, so a refusal is reported on a
    // line of its own after it.
    const char* doing = "to read the pattern";
    std::string pat = "foo";
    try {
        readWord(in, out, pat);
        doing = "for the DFA table of the pattern";
        const auto kmp = std::make_unique<KMP>(pat, in, out);
        for (;;) {
            out << "What text you would like to search for using that patttern? ";
            std::string txt = "xyzzyfo";
            doing = "to read the text";
            if (!readWord(in, out, txt)) return endOfInput(*kmp, out);
            const std::int64_t offset = kmp->search(txt, out);
            report(*kmp, pat, txt, offset, out);
        }
    } catch (const KMP::PatternTooLong&) {
        out << "\n** the pattern has " << pat.size() << " characters; at most "
            << std::numeric_limits<std::int32_t>::max() << " fit the 32-bit states" << std::endl;
    } catch (const std::bad_alloc&) {
        out << "\n** not enough memory " << doing << std::endl;
    } catch (const std::length_error&) {
        out << "\n** not enough memory " << doing << std::endl;
    }
    return 1;
}

#ifndef KMP_DFA_NO_MAIN
int main() {
    // The dialogue flushes before each read itself; C stdio is never used.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    return dialogue(std::cin, std::cout);
}
#endif
