// read_bytes: a table file's bytes held in memory, read by the reader a
// piece at a time (what it placed, cell for cell) and checked by --check
// (its line): how the reader's tests hold each form to its table. It needs
// kmp_cli, which the tests link.
#ifndef KMP_DFA_TEST_READ_BYTES_H
#define KMP_DFA_TEST_READ_BYTES_H

#include "automaton.h"
#include "checked.h"
#include "table_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ReadBack: what readTable gave for a file, and the table's entries as it left
// them (each not placed -7), without the one past the table.
struct ReadBack {
    TableRead read;
    std::vector<std::int32_t> cells;
};

// readBytes reads bytes as pat's table file, handed over piece bytes a take.
inline ReadBack readBytes(const std::string& pat, const std::string& bytes, std::size_t piece = SIZE_MAX) {
    const std::string letters = distinctLetters(pat);
    ReadBack r;
    std::vector<std::int32_t> cells(letters.size() * pat.size() + 1, -7);
    std::vector<char> buffer;
    TableSource source(bytes, buffer, piece);
    r.read = readTable(source, letters, pat.size(), cells, pat);
    cells.pop_back();
    r.cells = std::move(cells);
    return r;
}

// lineOf: the line after "f: " of --check on bytes, without its line end
// (all it wrote, when that is not such a line).
inline std::string lineOf(const std::string& pat, const std::string& bytes) {
    const std::string s = checkBytes(pat, bytes).out;
    return s.rfind("f: ", 0) == 0 && !s.empty() ? s.substr(3, s.size() - 4) : s;
}

#endif
