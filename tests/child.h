// Runs the kmp-dfa executable as a child process, feeding it input and
// collecting what it writes, for the tests that need a real process.
#ifndef KMP_DFA_TESTS_CHILD_H
#define KMP_DFA_TESTS_CHILD_H

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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
    std::vector<std::string> args;   // the arguments after the program's name
};

ChildResult runChild(const std::string& input, const ChildOptions& opt = {});

// Standard streams of a child already started: in is the write end of its
// input, out and err the read ends of its output; -1 where the caller keeps
// the stream to itself.
struct ChildPipes {
    int in = -1, out = -1, err = -1;
};

// collect writes input to the child's in (over and over when endless, until
// the child stops reading), reads what it writes on out and err until both
// end, and reaps it. At the deadline the child is killed and timedOut set.
// The pipes it is given are closed when it returns.
ChildResult collect(int pid, ChildPipes pipes, const std::string& input, bool endless, int timeoutSeconds);

using Deadline = std::chrono::steady_clock::time_point;

// Milliseconds from now until deadline, at least 0, for poll.
int millisecondsLeft(Deadline deadline);

// Waits until fd has something to read or the deadline passes, then appends
// what one read gives to into. Returns false on timeout, end of file or an
// error.
bool readSome(int fd, Deadline deadline, std::string& into);

// The last line of out without its line end, or, when out does not end with
// a whole line, a text that says so and cannot match a line.
std::string lastLine(const std::string& out);

// Reads a whole file as bytes.
std::string slurp(const std::string& path);

#endif
