// The correct KMP automaton of a pattern, built from its definition alone, to
// check the program's automaton, verdict and searches against: with it every
// search must agree with std::string::find.
//
// correctTable shares no code and no idea with kmpAutomaton's restart
// states: each entry is found by trying every prefix, so a fault in the
// program's way of building the automaton cannot hide here too. The price
// is time: about letters x m x m byte compares, so it is for patterns of a
// few thousand characters at most. A test that needs a larger right table
// (of millions of states, to run at scale) takes kmpAutomaton's instead.
#ifndef KMP_DFA_TESTS_ORACLE_H
#define KMP_DFA_TESTS_ORACLE_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// correctTable: one row per distinct letter of pat, ascending as unsigned
// bytes (the order the dialogue reads them), m entries each. Entry [c][j]
// is the length t of the longest prefix of pat that is a suffix of
// pat[0..j) followed by c: pat[t-1] is c and pat[0..t-1) ends pat[0..j).
inline std::vector<std::vector<std::int32_t>> correctTable(const std::string& pat) {
    bool in[256] = {};
    for (char c : pat) in[static_cast<unsigned char>(c)] = true;
    const std::size_t m = pat.size();
    std::vector<std::vector<std::int32_t>> dfa;
    for (int c = 0; c < 256; ++c) {
        if (!in[c]) continue;
        std::vector<std::int32_t> row(m);
        for (std::size_t j = 0; j < m; ++j) {
            std::size_t t = j + 1;  // at most j + 1 <= m letters end pat[0..j) + c
            while (t > 0 && !(static_cast<unsigned char>(pat[t - 1]) == c &&
                              std::memcmp(pat.data(), pat.data() + j - (t - 1), t - 1) == 0))
                --t;
            row[j] = static_cast<std::int32_t>(t);
        }
        dfa.push_back(std::move(row));
    }
    return dfa;
}

// correctCells: correctTable's rows one after another, as a table's cells
// are laid out (TableView).
inline std::vector<std::int32_t> correctCells(const std::string& pat) {
    std::vector<std::int32_t> cells;
    for (const auto& row : correctTable(pat)) cells.insert(cells.end(), row.begin(), row.end());
    return cells;
}

// tableInput: the same table as the user types it, its values row by row,
// each followed by a blank, and a line end.
inline std::string tableInput(const std::string& pat) {
    std::string s;
    for (const auto& r : correctTable(pat))
        for (std::int32_t v : r) (s += std::to_string(v)) += ' ';
    return s + "\n";
}

// forEachPattern: calls f on every word over the letters sigma of length 1
// to maxLen, shorter words first, so that a property can be held over all
// small patterns.
inline void forEachPattern(const std::string& sigma, std::size_t maxLen,
                           const std::function<void(const std::string&)>& f) {
    for (std::size_t len = 1; len <= maxLen; ++len) {
        std::vector<std::size_t> digit(len, 0);
        for (;;) {
            std::string w;
            for (const std::size_t d : digit) w += sigma[d];
            f(w);
            std::size_t at = 0;
            while (at < len && ++digit[at] == sigma.size()) digit[at++] = 0;
            if (at == len) break;
        }
    }
}

#endif
