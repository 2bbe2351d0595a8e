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
    int status = -1;  // exit status, or -1 when killed
    int signal = 0;   // the signal that ended it, if any
    bool timedOut = false;
};

// Resource limits set in a child before it runs the program.
struct Limits {
    std::uint64_t addressSpace = 0;  // RLIMIT_AS in bytes; 0 leaves it alone
    std::uint64_t stack = 0;         // RLIMIT_STACK in bytes; 0 leaves it alone
    std::uint64_t fileSize = 0;      // RLIMIT_FSIZE in bytes; 0 leaves it alone
    bool noCore = false;             // RLIMIT_CORE 0: a crash leaves no core file
};

struct ChildOptions : Limits {
    int timeoutSeconds = 60;
    std::vector<std::string> args;  // after the program's name
};

// runChild starts the program on three pipes under opt's limits, with no
// core file, and collects it: input is written to its standard input, which
// is then closed.
ChildResult runChild(const std::string& input, const ChildOptions& opt = {});

// runArgs runs the program with args, no input and the default limits.
ChildResult runArgs(const std::vector<std::string>& args);

// How spawn sets up one of the child's standard streams.
struct Stream {
    enum class Kind {
        pipe,      // a pipe, whose other end the parent gets back
        noReader,  // a pipe whose read end is closed: writes fail with EPIPE or raise SIGPIPE
        closed,    // the descriptor is closed
        file,      // path opened with flags (a file it creates gets mode 0666 less the umask)
        asStdout,  // standard error only: the same as standard output
    };
    Kind kind = Kind::pipe;
    std::string path;
    int flags = 0;
    bool nonBlocking = false;  // O_NONBLOCK on the child's end
    // Standard input as a pipe only: bytes in the pipe before the child
    // starts (they must fit it), and whether the parent keeps the write end
    // or closes it, so that end of file follows them.
    std::string preload;
    bool keepOpen = true;

    static Stream file(std::string path, int flags) {
        Stream s;
        s.kind = Kind::file;
        s.path = std::move(path);
        s.flags = flags;
        return s;
    }
    static Stream of(Kind kind) {
        Stream s;
        s.kind = kind;
        return s;
    }
};

// A signal's disposition in the child, SIG_IGN or SIG_DFL. Without one the
// child keeps the test process's, and an ignored signal stays ignored.
struct Disposition {
    int signal;
    void (*handler)(int);
};

struct SpawnOptions {
    Stream in, out, err;
    bool pty = false;  // all three on a new pseudo-terminal instead (forkpty)
    Limits limits;
    std::vector<Disposition> signals;
    std::vector<std::string> args;  // after the program's name
    std::string program;            // what runs; empty for kmp-dfa itself
};

// Standard streams of a child already started: in is the write end of its
// input, out and err the read ends of its output; -1 where the caller keeps
// the stream to itself, or where there is no pipe. On a pty, in and out are
// both its master.
struct ChildPipes {
    int in = -1, out = -1, err = -1;
};

struct Spawned {
    int pid = -1;  // -1 when the child could not be started
    ChildPipes pipes;
};

// spawn starts the program as opts describe and returns at once; the caller
// owns the pipes it gets back and reaps the child, by collect or itself.
Spawned spawn(const SpawnOptions& opts);

// collect writes input to the child's in (over and over when endless, until
// the child stops reading), reads what it writes on out and err until both
// end, and reaps it. At the deadline the child is killed and timedOut set.
// The pipes it is given are closed when it returns; in is made non-blocking.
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
