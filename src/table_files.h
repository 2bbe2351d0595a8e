// table_files: what the modes that read tables from files share: a table's
// values read from a file as the dialogue reads them, the trouble lines
// that say why one was not, and the end of every mode.
#ifndef KMP_DFA_TABLE_FILES_H
#define KMP_DFA_TABLE_FILES_H

#include "input.h"
#include "output.h"
#include "rules.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// finished flushes out and returns status, or trouble when out has failed:
// the end of every mode.
template <class Mode>
int finished(Output& out, Mode mode) {
    try {
        const int result = mode();
        out.flush();
        return result;
    } catch (const Output::Gone&) {
        return status::trouble;  // out.error() says why
    }
}

// had: whether make got the memory it allocates.
template <class Make>
bool had(Make make) {
    try {
        make();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// What memory could not be had for, in the words of a trouble line.
inline constexpr std::string_view forTable = "for the DFA table of the pattern",
                           forAutomaton = "for the KMP automaton of the pattern";

// noMemory writes the trouble line on the table named name (no name for
// none) for which memory could not be had, and returns status::trouble.
int noMemory(std::string_view name, std::string_view what, Output& out);

// readTable reads a file's table into cells (letters x m of them, sized
// already). Returns false after writing the line that says why it was not,
// named name.
bool readTable(Input& in, std::string_view name, std::vector<std::int32_t>& cells, Output& out);

// loadTable opens name ("-" is standard input) and reads its table into
// cells; false after the line that says why not.
bool loadTable(const std::string& name, std::vector<std::int32_t>& cells, Output& out);

#endif
