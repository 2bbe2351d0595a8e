// A matcher built the way a user builds one, its table typed row by row, and
// the words the tests feed it: random ones and repeated ones.
#ifndef KMP_DFA_TESTS_ENTER_H
#define KMP_DFA_TESTS_ENTER_H

#include "KMP.h"
#include "input.h"
#include "matcher.h"
#include "output.h"

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Table = std::vector<std::vector<std::int32_t>>;  // [distinct letter][state]

// enter makes a matcher for pat whose table is cells, a table's values in
// the order the dialogue reads them (row by row, one row per distinct
// letter of pat in ascending order).
inline Matcher enter(const std::string& pat, const std::vector<std::int32_t>& cells) { return Matcher(pat, cells); }

// Captured: an Output whose bytes can be read back.
struct Captured {
    std::ostringstream os;
    Output out{*os.rdbuf()};
    std::string str() {
        out.flush();
        return os.str();
    }
};

// cellsOf: a table given as its rows, as its cells.
inline std::vector<std::int32_t> cellsOf(const Table& table) {
    std::vector<std::int32_t> cells;
    for (const auto& row : table) cells.insert(cells.end(), row.begin(), row.end());
    return cells;
}

// The same for a table given as its rows.
inline Matcher enter(const std::string& pat, const Table& table) { return enter(pat, cellsOf(table)); }

// valuesOf: cells as the user types them at the table prompt, each value
// followed by a blank, and a line end: for a session's input.
inline std::string valuesOf(const std::vector<std::int32_t>& cells) {
    std::string s;
    for (std::int32_t v : cells) (s += std::to_string(v)) += ' ';
    return s + "\n";
}

// typed: the dialogue's matcher for pat, the values of cells typed at its
// table prompt, for the tests of what the console class itself does (table
// entry, the matrix, the compares line); every other test enters cells.
inline KMP typed(const std::string& pat, const std::vector<std::int32_t>& cells) {
    std::istringstream in(valuesOf(cells));
    Output quiet;
    Input input(*in.rdbuf(), {}, false);
    return KMP(pat, input, quiet);
}
inline KMP typed(const std::string& pat, const Table& table) { return typed(pat, cellsOf(table)); }

// wanderer: for the pattern a^(m-1) b, a table that counts a's and doubles
// on b modulo mod (m-1, say): it never accepts nor stops, and wanders over
// all its states while the automaton counts a's, so the verdict's search
// for a shortest text meets nearly m x m pairs before the pattern itself,
// the one text of length m it misses.
inline std::vector<std::int32_t> wanderer(std::size_t m, std::size_t mod) {
    std::vector<std::int32_t> cells(2 * m);
    for (std::size_t s = 0; s < m; ++s) {
        cells[s] = static_cast<std::int32_t>((s + 1) % mod);
        cells[m + s] = static_cast<std::int32_t>(2 * s % mod);
    }
    return cells;
}

// randomWord returns len bytes drawn from sigma.
inline std::string randomWord(std::mt19937& rng, const std::string& sigma, std::size_t len) {
    std::string w;
    for (std::size_t k = 0; k < len; ++k) w += sigma[rng() % sigma.size()];
    return w;
}

// repeat returns s, k times over.
inline std::string repeat(const std::string& s, std::size_t k) {
    std::string r;
    for (std::size_t x = 0; x < k; ++x) r += s;
    return r;
}

#endif
