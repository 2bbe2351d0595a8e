// Runs the whole dialogue in-process on a string, as the tests and the
// fuzzer do many times over.
#ifndef KMP_DFA_TESTS_SESSION_H
#define KMP_DFA_TESTS_SESSION_H

#include "dialogue.h"

#include <sstream>
#include <string>

struct Session {
    int status;
    std::string out;
};

inline Session converse(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    const int status = dialogue(in, out);
    return {status, out.str()};
}

#endif
