// Runs the kmp-dfa executable as a child process, feeding it input and
// collecting what it writes, for the tests that need a real process.
#ifndef KMP_DFA_TESTS_CHILD_H
#define KMP_DFA_TESTS_CHILD_H

#include <cstdint>
#include <string>

struct ChildResult {
    std::string out, err;
    int status = -1;       // exit status, or -1 when killed
    int signal = 0;        // the signal that ended it, if any
    bool timedOut = false;
};

struct ChildOptions {
    std::uint64_t addressSpace = 0;  // RLIMIT_AS in bytes; 0 leaves it alone
    int timeoutSeconds = 60;
};

ChildResult runChild(const std::string& input, const ChildOptions& opt = {});

// Reads a whole file as bytes.
std::string slurp(const std::string& path);

#endif
