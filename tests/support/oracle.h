// The correct KMP automaton of a pattern, built the textbook way, to check
// the hand-entered walk against: with it every search must agree with
// std::string::find.
#ifndef KMP_DFA_TESTS_ORACLE_H
#define KMP_DFA_TESTS_ORACLE_H

#include "KMP.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One row per distinct letter of pat, in the order the dialogue reads them.
inline std::vector<std::vector<std::int32_t>> correctTable(const std::string& pat) {
    const std::string uniqs = KMP::getDistinct(pat);
    std::array<std::size_t, 256> row{};
    for (std::size_t k = 0; k < uniqs.size(); ++k) row[static_cast<unsigned char>(uniqs[k])] = k;
    auto at = [&](char c) { return row[static_cast<unsigned char>(c)]; };

    const std::size_t m = pat.size();
    std::vector<std::vector<std::int32_t>> dfa(uniqs.size(), std::vector<std::int32_t>(m, 0));
    dfa[at(pat[0])][0] = 1;
    // X is the state the automaton would be in on pat[1..j-1]: a mismatch
    // at j behaves as the same character seen from X.
    for (std::size_t X = 0, j = 1; j < m; ++j) {
        for (auto& r : dfa) r[j] = r[X];
        dfa[at(pat[j])][j] = static_cast<std::int32_t>(j + 1);
        X = static_cast<std::size_t>(dfa[at(pat[j])][X]);
    }
    return dfa;
}

// The same table as the user would type it.
inline std::string tableInput(const std::string& pat) {
    std::string s;
    for (const auto& r : correctTable(pat))
        for (std::int32_t v : r) (s += std::to_string(v)) += ' ';
    return s + "\n";
}

#endif
