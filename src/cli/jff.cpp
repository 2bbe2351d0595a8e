// jff: --jff, a table as JFLAP's .jff file; see jff.h.
#include "jff.h"

#include "automaton.h"
#include "check.h"
#include "jflap.h"
#include "table_files.h"

int writeJff(std::string_view pat, const std::string& file, Output& out) {
    return finished(out, [&] {
        std::string letters;
        std::vector<std::int32_t> cells, key;
        if (!had([&] {
                letters = distinctLetters(pat);
                key = kmpAutomaton(pat, letters);
            }))
            return noMemory(file, forAutomaton, out);
        TableForm read = TableForm::dfa;
        if (file.empty()) {
            cells = key;
        } else if (!readTableFile(pat, file, cells, out, {}, &read)) {
            return status::trouble;
        }
        if (read == TableForm::dfaMatch) {
            // Rows of m + 1: the DFA's m columns, state m's being the
            // restart's in the file.
            const std::size_t m = pat.size();
            for (std::size_t k = 0; k < letters.size(); ++k)
                for (std::size_t j = 0; j < m; ++j) cells[k * m + j] = cells[k * (m + 1) + j];
            cells.resize(letters.size() * m);
        }
        std::string jff;
        if (!had([&] { jff = jflapOf(pat, letters, cells.data(), key.data()); }))
            return noMemory(file, "to write the JFLAP file", out);
        out << jff;
        return status::automaton;
    });
}
