// Streams that fail under the real executable: each must end the session in
// order, with its one line, its status and no hang.
#include "child.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

enum class In { given, stalls, stallsNonBlocking, directory, closed, endless };
enum class Out { pipe, full, closed, readerGone, readerGoneIgnored, nonBlockingUnread, fileLimitedBy5 };

struct Fault {
    const char* what;
    In in;
    std::string input;  // in the pipe before the program starts
    Out out;
    std::string lastLine;  // the last line of standard output, when it is read
    std::string err;
    int status;  // -1 when a signal ends it
    int signal = 0;
};

const std::string worked = slurp(KMP_DFA_EXAMPLES "/worked.in");
const std::string workedOut = slurp(KMP_DFA_EXAMPLES "/worked.out");

// Starts the program with the streams the fault calls for, feeds an endless
// input if asked, and collects what it writes, for at most ten seconds.
ChildResult run(const Fault& f, const TempFile& file = TempFile()) {
    SpawnOptions opts;
    // Small inputs fit the pipe, so they are all there before the program
    // reads; a stalling input keeps its write end open.
    opts.in.preload = f.input;
    opts.in.keepOpen = f.in != In::given;
    switch (f.in) {
    case In::directory:
        opts.in = Stream::file("/", O_RDONLY | O_DIRECTORY);
        break;
    case In::closed:
        opts.in = Stream::of(Stream::Kind::closed);
        break;
    case In::stallsNonBlocking:
        opts.in.nonBlocking = true;
        break;
    default:
        break;
    }
    switch (f.out) {
    case Out::full:
        opts.out = Stream::file("/dev/full", O_WRONLY);
        break;
    case Out::closed:
        opts.out = Stream::of(Stream::Kind::closed);
        break;
    case Out::readerGone:
    case Out::readerGoneIgnored:
        opts.out = Stream::of(Stream::Kind::noReader);  // a reader gone, or never there
        break;
    case Out::nonBlockingUnread:
        opts.out.nonBlocking = true;
        break;
    case Out::fileLimitedBy5:
        // Every write but the last fits: the one at exit fails.
        opts.out = Stream::file(file.path, O_WRONLY | O_TRUNC);
        opts.limits.fileSize = workedOut.size() - 5;
        break;
    default:
        break;
    }
    opts.signals = {{SIGPIPE, f.out == Out::readerGoneIgnored ? SIG_IGN : SIG_DFL}};
    const Spawned child = spawn(opts);
    if (child.pid < 0) return {};
    const bool endlessIn = f.in == In::endless, readOut = f.out == Out::pipe;

    // The pattern, its value, then text after text.
    std::string endless;
    while (endless.size() < (1 << 16)) endless += "1\n";
    const ChildResult r =
        collect(child.pid, {endlessIn ? child.pipes.in : -1, readOut ? child.pipes.out : -1, child.pipes.err}, endless,
                endlessIn, 10);
    // A stalling input, and an output never read, stay open to the end.
    for (const int fd : {endlessIn ? -1 : child.pipes.in, readOut ? -1 : child.pipes.out})
        if (fd >= 0) close(fd);
    return r;
}

const std::string table = "ab\n1 1 0 2\n";
const std::string cannotRead = "** cannot read standard input: ";
const std::string cannotWrite = "kmp-dfa: cannot write standard output: ";

TEST(Fault, EachEndsTheSessionWithItsLineAndStatus) {
    const Fault faults[] = {
        // Read errors close the open prompt, then say what failed.
        {"stdin is a directory", In::directory, "", Out::pipe, cannotRead + "Is a directory", "", 2},
        {"stdin is closed", In::closed, "", Out::pipe, cannotRead + "Bad file descriptor", "", 2},
        // A non-blocking stdin that runs dry fails its read with EAGAIN: a
        // value cut by it is not stored, and the matrix still comes first.
        {"stalls inside a number", In::stallsNonBlocking, "ab\n12", Out::pipe,
         cannotRead + "Resource temporarily unavailable", "", 2},
        {"stalls between values", In::stallsNonBlocking, "ab\n1 1 ", Out::pipe,
         cannotRead + "Resource temporarily unavailable", "", 2},
        {"stalls after a whole text", In::stallsNonBlocking, table + "abab\n", Out::pipe,
         cannotRead + "Resource temporarily unavailable", "", 2},
        // The same input, whole: the session ends as usual.
        {"input given in full", In::given, table + "abab\n", Out::pipe, "The DFA matrix is the KMP automaton of ab.",
         "", 0},
        // Output that cannot be written: one line on stderr, status 2.
        {"stdout is /dev/full", In::given, table + "abab\n", Out::full, "", cannotWrite + "No space left on device\n",
         2},
        {"stdout is closed", In::given, table + "abab\n", Out::closed, "", cannotWrite + "Bad file descriptor\n", 2},
        {"reader gone, SIGPIPE ignored", In::given, table + "abab\n", Out::readerGoneIgnored, "",
         cannotWrite + "Broken pipe\n", 2},
        {"reader gone, SIGPIPE as it is", In::given, table + "abab\n", Out::readerGone, "", "", -1, SIGPIPE},
        // Input that never ends must not keep the program going once its
        // output is dead.
        {"endless input into /dev/full", In::endless, "", Out::full, "", cannotWrite + "No space left on device\n", 2},
        {"endless input, reader gone", In::endless, "", Out::readerGoneIgnored, "", cannotWrite + "Broken pipe\n", 2},
        {"endless input, nobody reads a non-blocking stdout", In::endless, "", Out::nonBlockingUnread, "",
         cannotWrite + "Resource temporarily unavailable\n", 2},
        // A file-size limit fails the write instead of killing the program
        // by SIGXFSZ, even when only the last write crosses it.
        {"only the write at exit fails", In::given, worked, Out::fileLimitedBy5, "", cannotWrite + "File too large\n",
         2},
    };
    for (const Fault& f : faults) {
        const ChildResult r = run(f);
        EXPECT_FALSE(r.timedOut) << f.what;
        EXPECT_EQ(r.status, f.status) << f.what;
        EXPECT_EQ(r.signal, f.signal) << f.what;
        EXPECT_EQ(r.err, f.err) << f.what;
        if (f.out == Out::pipe) {
            EXPECT_EQ(lastLine(r.out), f.lastLine) << f.what << "\n" << r.out;
        }
    }
}

// Where a read error falls decides what comes before its line: the matrix
// inside the table, the report of a text read whole.
TEST(Fault, WhatComesBeforeTheReadError) {
    const struct {
        std::string input, before;
    } cases[] = {
        // the guessed 1 stands: 12 was cut
        {"ab\n12", "Here is your DFA matrix:\nstate: 0  1 \n------------\na:     1  0 \n"},
        // the first value is stored, the second never came
        {"ab\n7 ", "a:     7  0 \n"},
        // the text is searched and reported, then the next prompt is closed
        {table + "abab\n",
         "Your M+N worse case limit was = 6\nWhat text you would like to search for using that patttern? \n"},
        // a pattern cut short is not taken
        {"abc", "what pattern are you searching for? \n"},
    };
    for (const auto& c : cases) {
        const Fault f{"", In::stallsNonBlocking, c.input, Out::pipe, "", "", 2};
        const ChildResult r = run(f);
        const std::string tail = c.before + cannotRead + "Resource temporarily unavailable\n";
        ASSERT_GE(r.out.size(), tail.size()) << c.input;
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << c.input;
        EXPECT_EQ(r.status, 2) << c.input;
    }
}

}  // namespace

namespace {

TEST(Fault, LastWriteFailingLeavesTheRestWritten) {
    const TempFile file;
    const ChildResult r = run({"", In::given, worked, Out::fileLimitedBy5, "", "", 2}, file);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(slurp(file.path), workedOut.substr(0, workedOut.size() - 5));
}

// kmp-dfa < f >> f would read its own reports back as texts and grow f
// until the disk is full: it refuses before writing anything. So it does
// when f is empty, or read to its end already: the dialogue writes its
// title and prompt before it reads, and would take its own title for the
// pattern.
TEST(Fault, StandardInputIsStandardOutput) {
    const struct {
        const char* what;
        std::string f;      // what f holds
        bool readToTheEnd;  // standard input starts at f's end
    } cases[] = {
        {"a whole session", worked, false},
        {"empty", "", false},
        {"a session read to its end", worked, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFile file;
        {
            std::FILE* f = std::fopen(file.path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(c.f.data(), 1, c.f.size(), f);
            std::fclose(f);
        }
        SpawnOptions opts;
        opts.in = Stream::file(file.path, O_RDONLY);
        opts.out = Stream::file(file.path, O_WRONLY | O_APPEND);
        opts.limits.fileSize = 1 << 20;  // a program that reads on stops soon
        if (c.readToTheEnd) {
            // cat shares the program's standard input, and leaves it at its end.
            opts.program = "/bin/sh";
            opts.args = {"-c", "cat >/dev/null && exec " KMP_DFA_EXE};
        }
        const Spawned child = spawn(opts);
        ASSERT_GT(child.pid, 0);
        const ChildResult r = collect(child.pid, child.pipes, "", false, 10);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "kmp-dfa: standard input is standard output\n");
        EXPECT_EQ(slurp(file.path), c.f);
    }
}

// The refused token is quoted up to the next blank however the input was
// cut into reads: here its last byte comes a while after the rest.
TEST(Fault, RefusedTokenDoesNotDependOnTiming) {
    SpawnOptions opts;
    opts.in.preload = "a xy";
    const Spawned child = spawn(opts);
    ASSERT_GT(child.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const ChildResult r = collect(child.pid, child.pipes, "z\n", false, 10);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lastLine(r.out), "** DFA value 1 of 1, for letter 'a' at state 0, is not a 32-bit integer: \"xyz\"");
}

}  // namespace
