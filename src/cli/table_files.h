// table_files: what the modes that read tables from files share: the
// handler of every allocation a mode makes and its trouble line, a file's
// name as a line shows it, what they know of the standard descriptors, and
// the end of every mode, and the reads of a table file.
#ifndef KMP_DFA_TABLE_FILES_H
#define KMP_DFA_TABLE_FILES_H

#include "input.h"
#include "output.h"
#include "rules.h"
#include "table_reader.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// had: whether make got the memory it allocates. It is the one handler of
// a mode's allocations: every step of a mode that allocates (a table, an
// automaton, a read buffer, a list, a text to write) runs inside had, and
// on false the mode writes its "** not enough memory ..." line (noMemory)
// and ends that table with status::trouble. A step that writes must not
// allocate after its first byte is out, so that the trouble line never
// lands inside another line.
template <class Make>
bool had(Make make) {
    try {
        make();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// finished flushes out and returns what mode returns, or status::trouble
// when out has failed (out.error() says why): the end of every mode. A
// failed allocation that a mode left outside had ends the mode here, with
// the line "** not enough memory" and status::trouble, never an abort.
template <class Mode>
int finished(Output& out, Mode mode) {
    try {
        int result = status::trouble;
        try {
            result = mode();
        } catch (const std::bad_alloc&) {
            out << "** not enough memory" << eol;
        }
        out.flush();
        return result;
    } catch (const Output::Gone&) {
        return status::trouble;
    }
}

// What memory could not be had for, in the words of a trouble line.
inline constexpr std::string_view forTable = "for the DFA table of the pattern",
                                  forAutomaton = "for the KMP automaton of the pattern",
                                  forReading = "to read the table";

// writeName writes a file's name as every line shows it, escaped as
// escapeName says (shown.h), allocating nothing.
void writeName(Output& out, std::string_view name);

// noMemory writes the trouble line on the table named name (no name for
// none) for which memory could not be had, and returns status::trouble.
int noMemory(std::string_view name, std::string_view what, Output& out);

// readingFrom: the Take of a TableSource (table_reader.h) that reads
// descriptor fd with read(2), again when a signal cuts it short, running
// before (when given) before every read, so that the lines already decided
// are out before a read that may block.
TableSource::Take readingFrom(int fd, Input::BeforeWait before);

// isStandardOutput: whether descriptor fd is the regular file that
// standard output writes (the same device and inode), so that reading it
// would read the program's own lines back. Pipes and terminals never are.
bool isStandardOutput(int fd);

// standardInputLeft: whether the last table read from standard input
// stopped before the input's end (a refused value, say, or one that was
// never read), leaving the rest of what was typed or pasted unread; false
// when standard input was read to its end or never read.
bool standardInputLeft();

// noteStandardInput records, for standardInputLeft, whether a table read
// from standard input left some of it unread.
void noteStandardInput(bool left);

#endif
