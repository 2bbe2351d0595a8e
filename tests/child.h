// Runs the kmp-dfa executable as a child process, feeding it input and
// collecting what it writes, for the tests that need a real process.
#ifndef KMP_DFA_TESTS_CHILD_H
#define KMP_DFA_TESTS_CHILD_H

#include <chrono>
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
    std::uint64_t stack = 0;         // RLIMIT_STACK in bytes; 0 leaves it alone
    int timeoutSeconds = 60;
};

ChildResult runChild(const std::string& input, const ChildOptions& opt = {});

using Deadline = std::chrono::steady_clock::time_point;

// Milliseconds from now until deadline, at least 0, for poll.
int millisecondsLeft(Deadline deadline);

// Waits until fd has something to read or the deadline passes, then appends
// what one read gives to into. Returns false on timeout, end of file or an
// error.
bool readSome(int fd, Deadline deadline, std::string& into);

// Reads a whole file as bytes.
std::string slurp(const std::string& path);

#endif
