// kmp-dfa: the console dialogue around one hand-entered KMP automaton.
//
// Banner, pattern prompt, the matcher's own table entry, then for each text
// word a search and its report, until standard input ends; then the verdict
// on the table. Every prompt is
// flushed before the read it asks for, so it is on screen while the program
// waits; every other line is flushed as it ends.
#include "dialogue.h"

#include "KMP.h"
#include "verdict.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <locale>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Makes room for at least need characters in word. Capacity that is never
// written costs no memory, so a long word grows sixteenfold at a time and is
// copied rarely; where the address space is short, it grows as little as it
// must.
void makeRoom(std::string& word, std::size_t need) {
    if (word.capacity() >= need) return;
    for (const std::size_t factor : {16, 2}) {
        try {
            word.reserve(std::max(need, word.capacity() * factor));
            return;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
    word.reserve(need);
}

// Reads one whitespace-delimited word into word, which keeps its old value
// when nothing is extracted. Returns whether a word was read.
bool readWord(std::istream& in, std::ostream& out, std::string& word) {
    if (in) out.flush();
    // A word comes in pieces of at most a MiB, so that a huge one is not
    // copied each time the string doubles.
    constexpr std::streamsize piece = 1 << 20;
    in >> std::setw(piece) >> word;
    if (!in.fail() && static_cast<std::streamsize>(word.size()) == piece) {
        std::string more;
        // Peeking once input has ended would fail the stream.
        while (!in.eof() && in.peek() != std::istream::traits_type::eof() &&
               !std::isspace(static_cast<char>(in.peek()), in.getloc())) {
            in >> std::setw(piece) >> more;
            if (in.bad()) break;
            makeRoom(word, word.size() + more.size());
            word += more;
        }
    }
    // The string extractor turns an exception inside it, such as running out
    // of memory for a huge word, into badbit: give it back its meaning.
    if (in.bad()) throw std::bad_alloc();
    return !in.fail();
}

void report(const KMP& kmp, const std::string& pat, const std::string& txt, std::int64_t offset,
            std::ostream& out) {
    if (offset == static_cast<std::int64_t>(txt.size())) {
        out << "** No match found: could not find pattern " << pat << " in text " << txt << std::endl;
        return;
    }
    out << "Text    = " << txt << std::endl;
    out << "FOUND     ";
    KMP::writeRun(out, ' ', offset);  // a negative offset, from a wrong table, gets none
    out << pat << std::endl;
    out << "Your search took " << kmp.getCompares() << "total compares" << std::endl;
    const std::uint64_t limit = pat.size() + txt.size();
    out << "Your M+N worse case limit was = " << limit << std::endl;
    if (static_cast<std::uint64_t>(kmp.getCompares()) > limit)
        out << "ERROR: your total compares taken exceeded the worse case limit for KMP (M+N).. "
               "something may be wrong with your DFA matrix"
            << std::endl;
}

// Input has ended at a text prompt: close the prompt's line, then give the
// verdict on a whole table, or say what was missing from it.
int endOfInput(const KMP& kmp, const std::string& pat, std::ostream& out) {
    out << std::endl;
    const std::int64_t read = kmp.valuesRead(), expected = kmp.valuesExpected();
    if (read == expected) {
        try {
            return verdict(pat, KMP::getDistinct(pat), kmp.cells(), out);
        } catch (const std::bad_alloc&) {
            // The verdict writes nothing before it has its memory.
            out << "** not enough memory to compare the table with the KMP automaton" << std::endl;
            return 2;
        }
    }
    if (kmp.valueRejected()) {
        const std::int64_t m = static_cast<std::int64_t>(pat.size());
        const std::string uniqs = KMP::getDistinct(pat);
        out << "** DFA value " << read + 1 << " of " << expected << ", for letter '"
            << uniqs[static_cast<std::size_t>(read / m)] << "' at state " << read % m
            << ", is not a 32-bit integer" << std::endl;
    } else {
        out << "** input ended after " << read << " of the " << expected << " DFA values" << std::endl;
    }
    return 2;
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
            if (!readWord(in, out, txt)) return endOfInput(*kmp, pat, out);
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
    return 2;
}

#ifndef KMP_DFA_NO_MAIN
int main() {
    // The dialogue flushes before each read itself; C stdio is never used.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    return dialogue(std::cin, std::cout);
}
#endif
