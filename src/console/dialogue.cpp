// dialogue: banner, pattern prompt, the matcher's own table entry, then for
// each text word a search and its report, until standard input ends or
// fails; then the verdict on the table.
//
// Every prompt is out before the program waits for its answer: the input
// flushes the output before it waits, and on a terminal before every read.
// Every allocation follows a prompt, so a refusal is said on a line of its
// own after it; a session whose output is gone ends at once, with nothing
// more read.
#include "dialogue.h"

#include "KMP.h"
#include "report.h"
#include "rules.h"
#include "shown.h"
#include "verdict.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using status::trouble;

// What a word holds when a read extracts nothing. Input that ends before the
// pattern leaves "foo", and the session goes on with it; a text read that
// extracts nothing ends the session, so "xyzzyfo" is never searched or shown.
constexpr std::string_view noPattern = "foo", noText = "xyzzyfo";

// A phase that could not get its memory, in the words of its line.
struct NoMemory {
    const char* what;
};

// needing runs phase, turning a failed allocation into NoMemory{what}.
template <class Phase>
auto needing(const char* what, Phase phase) {
    try {
        return phase();
    } catch (const std::bad_alloc&) {
        throw NoMemory{what};
    } catch (const std::length_error&) {
        throw NoMemory{what};
    }
}

void report(const KMP& kmp, std::string_view txt, std::int64_t offset, Output& out) {
    const std::string_view pat = kmp.pattern();
    if (offset == static_cast<std::int64_t>(txt.size())) {
        out << "** No match found: could not find pattern " << pat << " in text " << txt << eol;
        return;
    }
    out << "Text    = " << txt << eol;
    out << "FOUND     ";
    out.fill(' ', offset);  // a negative offset, from a wrong table, gets none
    out << pat << eol;
    out << "Your search took " << kmp.getCompares() << "total compares" << eol;
    const std::uint64_t limit = pat.size() + txt.size();
    out << "Your M+N worse case limit was = " << limit << eol;
    // The walk takes at most one step per text character, so while search
    // keeps the count at or below n this guard cannot fire.
    if (static_cast<std::uint64_t>(kmp.getCompares()) > limit)
        out << "ERROR: your total compares taken exceeded the worse case limit for KMP (M+N).. "
               "something may be wrong with your DFA matrix"
            << eol;
}

// writeLines writes text, whole lines, each with its line end as eol writes
// it, so that on a terminal each is out as it ends.
void writeLines(Output& out, std::string_view text) {
    for (std::size_t from = 0, to; from < text.size(); from = to + 1) {
        to = text.find('\n', from);
        out << text.substr(from, to - from) << eol;
    }
}

// Input could not be read: one line says why, after closing the open prompt
// (none is open after the matrix).
int unreadable(const Input& in, const char* close, Output& out) {
    out << close << "** cannot read standard input: " << std::strerror(in.error()) << eol;
    return trouble;
}

// The lines after the one that ends a table's entry short: for a token
// refused right after a value's last digit, that they were glued; then how
// the values read fit the automaton (shortfall). When the automaton cannot
// be had, the fit goes unsaid: the line before has said what went wrong.
void diagnose(const KMP& kmp, Output& out) {
    const KMP::Entry& e = kmp.entry();
    const TableView table = kmp.table();
    const auto k = static_cast<std::size_t>(e.read);
    if (e.stop == Read::refused && e.glued && k > 0)
        out << "  " << quoted(e.refused(), shownToken) << " came right after the value " << table.cells[k - 1]
            << ", with no blank between them." << eol;
    const std::string_view token = e.refused();
    std::string text;
    try {
        // A glued token is not a text typed too soon: the line above says
        // what it is.
        shortfall(table, k, e.stop == Read::refused && !e.glued ? &token : nullptr, text);
    } catch (const std::bad_alloc&) {
        return;
    }
    writeLines(out, text);
}

// Input has ended at a text prompt: close the prompt's line, then give the
// verdict on a whole table, or say what was missing from it.
int endOfInput(const KMP& kmp, Output& out) {
    out << eol;
    const KMP::Entry& e = kmp.entry();
    switch (e.stop) {
    case Read::taken:
        try {
            std::string text;
            // A table known to be the automaton is not compared again: its
            // verdict is the pattern's alone, and its cells, when the entry
            // did not hold them, are never made.
            const int status = kmp.isAutomaton() ? verdict(automatonReport(kmp.pattern(), kmp.letters()), text)
                                                 : verdict(kmp.table(), text);
            writeLines(out, text);
            return status;
        } catch (const std::bad_alloc&) {
            // The verdict writes nothing before it has its memory.
            out << "** not enough memory to compare the table with the KMP automaton" << eol;
            return trouble;
        }
    case Read::refused:
        out << "** DFA value " << e.read + 1 << " of " << e.expected << ", for letter '" << e.letter << "' at state "
            << e.state << ", is not a 32-bit integer: " << quoted(e.refused(), shownToken) << eol;
        diagnose(kmp, out);
        return trouble;
    case Read::ended:
    case Read::unreadable:  // said as soon as it happens, never here
        break;
    }
    out << "** input ended after " << e.read << " of the " << e.expected << " DFA values" << eol;
    diagnose(kmp, out);
    return trouble;
}

// The pattern phase: the matcher, its table entered, or null when the
// session ends here with status.
std::unique_ptr<KMP> startMatcher(Input& in, Output& out, int& status) {
    out << "Sub String Search: Knuth-Morris-Pratt (Q7T Test) \n";
    out << "\nwhat pattern are you searching for? ";
    // The word's bytes go once the matcher has its copy, before the table
    // is had.
    // A pattern too long for the states is only counted past what they can
    // hold, so that saying so costs no more memory than the longest that fits.
    constexpr std::size_t most = maxPattern;
    std::uint64_t m = noPattern.size();
    std::string pat = needing("to read the pattern", [&] {
        Word word(noPattern);
        const Read r = in.readWord(word, most, m);
        return r == Read::taken && m <= most ? std::string(word.view()) : std::string(noPattern);
    });
    if (in.error()) {
        status = unreadable(in, "\n", out);
        return nullptr;
    }
    if (m > most) {
        out << "\n** the pattern has " << m << " characters; at most " << most << " fit the 32-bit states" << eol;
        status = trouble;
        return nullptr;
    }
    std::unique_ptr<KMP> kmp =
        needing("for the DFA table of the pattern", [&] { return std::make_unique<KMP>(std::move(pat), in, out); });
    if (kmp->entry().stop == Read::unreadable) {
        status = unreadable(in, "", out);
        return nullptr;
    }
    return kmp;
}

// The text phase: a search and its report for every text word, until input
// ends (the verdict) or fails.
int searchTexts(KMP& kmp, Input& in, Output& out) {
    Word txt(noText);  // one buffer serves every text
    for (;;) {
        out << "What text you would like to search for using that patttern? ";
        const Read r = needing("to read the text", [&] { return in.readWord(txt); });
        if (r == Read::unreadable) return unreadable(in, "\n", out);
        if (r != Read::taken) return endOfInput(kmp, out);
        const std::int64_t offset = kmp.search(txt.view(), out);
        report(kmp, txt.view(), offset, out);
    }
}

int session(Input& in, Output& out) {
    try {
        int status = trouble;
        std::unique_ptr<KMP> kmp = startMatcher(in, out, status);
        return kmp ? searchTexts(*kmp, in, out) : status;
    } catch (const NoMemory& e) {
        out << "\n** not enough memory " << e.what << eol;
        return trouble;
    }
}

}  // namespace

int dialogue(Input& in, Output& out) {
    try {
        const int status = session(in, out);
        out.flush();
        return status;
    } catch (const Output::Gone&) {
        return trouble;  // out.error() says why
    }
}
