// kmp-dfa: the console dialogue around one hand-entered KMP automaton.
//
// Banner, pattern prompt, the matcher's own table entry, then for each text
// word a search and its report, until standard input ends or fails; then the
// verdict on the table. Every
// prompt is out before the program waits for its answer: on a terminal every
// line is written as it ends and every read writes what is pending; to a pipe
// or a file output is written when the program is about to wait for input,
// when its buffer fills, and at exit.
#include "dialogue.h"

#include "KMP.h"
#include "console.h"
#include "verdict.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void report(const KMP& kmp, std::string_view pat, std::string_view txt, std::int64_t offset,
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

// The status of a session that cannot give a verdict: the table came short,
// memory ran out, or a stream failed.
constexpr int trouble = 2;

// Input has ended at a text prompt: close the prompt's line, then give the
// verdict on a whole table, or say what was missing from it.
int endOfInput(const KMP& kmp, std::ostream& out) {
    out << std::endl;
    const KMP::Entry& e = kmp.entry();
    switch (e.stop) {
    case KMP::Entry::Stop::complete:
        try {
            return verdict(kmp.pattern(), kmp.letters(), kmp.cells(), out);
        } catch (const std::bad_alloc&) {
            // The verdict writes nothing before it has its memory.
            out << "** not enough memory to compare the table with the KMP automaton" << std::endl;
            return trouble;
        }
    case KMP::Entry::Stop::refused: {
        // A long token is cut, and the cut is shown outside the quotes.
        const std::string_view token = e.token;
        out << "** DFA value " << e.read + 1 << " of " << e.expected << ", for letter '" << e.letter
            << "' at state " << e.state << ", is not a 32-bit integer: \"" << token.substr(0, Input::shown)
            << (token.size() > Input::shown ? "\"..." : "\"") << std::endl;
        break;
    }
    case KMP::Entry::Stop::ended:
    case KMP::Entry::Stop::unreadable:  // reported as soon as it happens, never here
        out << "** input ended after " << e.read << " of the " << e.expected << " DFA values" << std::endl;
        break;
    }
    return trouble;
}

// Input could not be read: one line says why, after closing the open prompt
// (none is open after the matrix).
int unreadable(const Input& in, const char* close, std::ostream& out) {
    out << close << "** cannot read standard input: " << std::strerror(in.error()) << std::endl;
    return trouble;
}

// Output that cannot be written stops the session before anything more is
// read; its error is the caller's to report, where it can still be said.
bool outputGone(const Input& in, const std::ostream& out) { return in.stopped() || out.bad(); }

}  // namespace

int dialogue(Input& in, std::ostream& out) {
    out << "Sub String Search: Knuth-Morris-Pratt (Q7T Test) \n";
    out << "\nwhat pattern are you searching for? ";
    // Every allocation below follows a prompt, so a refusal is reported on a
    // line of its own after it.
    const char* doing = "to read the pattern";
    std::size_t m = 0;
    try {
        std::unique_ptr<KMP> kmp;
        {
            Word word("foo");
            if (!in.readWord(word)) {
                if (outputGone(in, out)) return trouble;
                if (in.error()) return unreadable(in, "\n", out);
            }
            m = word.size();
            // The matcher keeps the one copy of the pattern; the word's
            // bytes go before the table is had.
            std::string pat(word.view());
            word.release();
            doing = "for the DFA table of the pattern";
            kmp = std::make_unique<KMP>(std::move(pat), in, out);
        }
        if (outputGone(in, out)) return trouble;
        if (kmp->entry().stop == KMP::Entry::Stop::unreadable) return unreadable(in, "", out);
        for (;;) {
            out << "What text you would like to search for using that patttern? ";
            Word txt("xyzzyfo");
            doing = "to read the text";
            if (!in.readWord(txt)) {
                if (outputGone(in, out)) return trouble;
                if (in.error()) return unreadable(in, "\n", out);
                return endOfInput(*kmp, out);
            }
            const std::int64_t offset = kmp->search(txt.view(), out);
            report(*kmp, kmp->pattern(), txt.view(), offset, out);
            if (outputGone(in, out)) return trouble;
        }
    } catch (const KMP::PatternTooLong&) {
        out << "\n** the pattern has " << m << " characters; at most "
            << std::numeric_limits<std::int32_t>::max() << " fit the 32-bit states" << std::endl;
    } catch (const std::bad_alloc&) {
        out << "\n** not enough memory " << doing << std::endl;
    } catch (const std::length_error&) {
        out << "\n** not enough memory " << doing << std::endl;
    }
    return trouble;
}

int dialogue(std::istream& in, std::ostream& out) {
    Input input(*in.rdbuf(), [&out] { return static_cast<bool>(out.flush()); }, true);
    return dialogue(input, out);
}

#ifndef KMP_DFA_NO_MAIN
int main() {
    // Descriptors, not the standard streams: the dialogue needs to know when
    // it is about to wait, and what a failed read or write was.
    const bool terminal = isatty(STDOUT_FILENO);
    Output sink(STDOUT_FILENO, terminal);
    std::ostream out(&sink);
    Input in(STDIN_FILENO, [&sink] { return sink.drain(); }, terminal);
    const int status = dialogue(in, out);
    if (!sink.drain()) {
        // Standard output is gone: this is the one thing said elsewhere.
        const std::string line =
            std::string("kmp-dfa: cannot write standard output: ") + std::strerror(sink.error()) + "\n";
        [[maybe_unused]] const ssize_t told = write(STDERR_FILENO, line.data(), line.size());
        return trouble;
    }
    return status;
}
#endif
