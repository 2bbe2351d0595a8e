// What one search reports on one path: its offset, its compares and the line
// it prints, so that a fast path can be held to the plain walk in one compare.
#ifndef KMP_DFA_TESTS_OUTCOME_H
#define KMP_DFA_TESTS_OUTCOME_H

#include "KMP.h"
#include "enter.h"

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

struct Searched {
    std::int64_t offset, compares;
    std::string line;
    bool operator==(const Searched& o) const { return offset == o.offset && compares == o.compares && line == o.line; }
};
inline void PrintTo(const Searched& o, std::ostream* os) {
    *os << o.offset << " after " << o.compares << ": " << o.line;
}

inline Searched run(Matcher& kmp, const std::string& txt, Matcher::Path path) {
    const Found f = kmp.search(txt, path);
    return {f.offset, f.steps, "KMP::search(): performed " + std::to_string(f.steps) + " compares.\n"};
}

#endif
