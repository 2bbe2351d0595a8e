// A matcher built the way a user builds one, its table typed row by row, and
// the random words the property tests feed it.
#ifndef KMP_DFA_TESTS_ENTER_H
#define KMP_DFA_TESTS_ENTER_H

#include "KMP.h"

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Table = std::vector<std::vector<std::int32_t>>;  // [distinct letter][state]

// enter types table's values, one row per distinct letter of pat in
// ascending order, into a new matcher for pat.
inline KMP enter(const std::string& pat, const Table& table) {
    std::ostringstream values, sink;
    for (const auto& row : table)
        for (std::int32_t v : row) values << v << ' ';
    std::istringstream in(values.str());
    return KMP(pat, in, sink);
}

// randomWord returns len bytes drawn from sigma.
inline std::string randomWord(std::mt19937& rng, const std::string& sigma, std::size_t len) {
    std::string w;
    for (std::size_t k = 0; k < len; ++k) w += sigma[rng() % sigma.size()];
    return w;
}

#endif
