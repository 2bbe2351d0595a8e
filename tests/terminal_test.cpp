// Each prompt must be out while the program waits, on a terminal and to a
// partner program on plain pipes alike: the test answers a prompt only after
// it has seen it, through a pty or through pipes, so a prompt left in a
// buffer would stall it (for a few seconds, then fail).
#include "child.h"
#include "scratch.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Link { pty, pipes };

// terminal: a session of the program alone on a terminal or on pipes, or
// of sh -c command there.
Screen terminal(Link how, const std::string& command = "") {
    SpawnOptions opts;
    if (!command.empty()) opts = onShell("/bin/sh", command, false);
    opts.pty = how == Link::pty;
    opts.err = Stream::of(Stream::Kind::asStdout);
    return Screen(opts);
}

// One turn of a conversation: what is typed (nothing for a turn that only
// waits), then what must show on the screen after it. endInput as typed
// text ends the input instead.
struct Turn {
    std::string type, expect;
};
const std::string endInput = "<end of input>";

// play takes the turns in order, stopping at the first screen that does not
// show what it should.
void play(Screen& t, const std::vector<Turn>& turns) {
    for (const Turn& turn : turns) {
        if (turn.type == endInput)
            t.endInput();
        else if (!turn.type.empty())
            t.type(turn.type);
        ASSERT_TRUE(t.waitFor(turn.expect)) << "waiting for " << turn.expect << " in\n" << t.screen;
    }
}

TEST(Terminal, EachPromptIsShownBeforeTheRead) {
    for (const Link link : {Link::pty, Link::pipes}) {
        SCOPED_TRACE(link == Link::pty ? "pty" : "pipes");
        Screen t = terminal(link);
        play(t, {
                    {"", "what pattern are you searching for? "},
                    {"ababac\n", "Unique letters in pattern are: abc"},
                    {"", "each separated by a space: "},
                    // The values in two pieces: the program waits in the middle of the table.
                    {"1 1 3 1 5 1\n0 2 0 4 ", ""},
                    {"0 4\n0 0 0 0 0 6\n", "c:     0  0  0  0  0  6 "},
                    {"", "using that patttern? "},
                    {"abababac\n", "Your M+N worse case limit was = 14"},
                    {"", "using that patttern? "},
                    // Two texts on one line: both reports, then the third prompt.
                    {"xq ababac\n", "in text xq"},
                    {"", "Your M+N worse case limit was = 12"},
                    {"", "using that patttern? "},
                    // End of input at the text prompt ends the session.
                    {endInput, "The DFA matrix is the KMP automaton of ababac."},
                });
        EXPECT_EQ(t.exitStatus(), 0) << t.screen;
    }
}

TEST(Terminal, ShortTableEndsWithStatusTwo) {
    for (const Link link : {Link::pty, Link::pipes}) {
        SCOPED_TRACE(link == Link::pty ? "pty" : "pipes");
        Screen t = terminal(link);
        play(t, {
                    {"", "what pattern are you searching for? "},
                    {"ab\n1 1\n", "each separated by a space: "},
                    {endInput, "** input ended after 2 of the 4 DFA values"},
                });
        EXPECT_EQ(t.exitStatus(), 2) << t.screen;
    }
}

// A session that ends while a paste is still pending drops the rest of it,
// which the shell would otherwise run as commands: cat, run after the
// program on the same terminal, must not see the lines pasted after the
// refused value, only what is typed once it runs.
TEST(Terminal, PasteLeftOverWhenTheSessionEndsIsDropped) {
    Screen t = terminal(Link::pty, std::string(KMP_DFA_EXE) + "; echo cat-starts; exec cat");
    play(t, {
                {"", "what pattern are you searching for? "},
                {"ab\na: 1 1\nb: 0 2\nleftover line\n", "is not a 32-bit integer: \"a:\""},
                {"", "cat-starts"},
                // Typed now, a line shows twice: the terminal's echo, then cat's copy.
                {"typed after\n", "typed after"},
                {"", "typed after"},
                {endInput, ""},
            });
    EXPECT_EQ(t.exitStatus(), 0) << t.screen;
    // The pasted line was echoed as it was typed, and never again.
    const std::size_t first = t.screen.find("leftover line");
    ASSERT_NE(first, std::string::npos) << t.screen;
    EXPECT_EQ(t.screen.find("leftover line", first + 1), std::string::npos) << t.screen;
}

// writesOf: the write calls that process pid has made, from its
// /proc/PID/io, or -1 where the system does not count them.
long writesOf(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        long n = -1;
        if (!(io >> n)) break;
        if (key == "syscw:") return n;
    }
    return -1;
}

// Whether output goes line by line is for standard output to say: to a
// terminal, each line is written as it ends even when the input is a file
// that is all there at once (which a program choosing by its input would
// answer in one write at exit). The writes are counted by the system, as
// the child ends and before it is reaped.
TEST(Terminal, OutputToATerminalIsWrittenLineByLineWhateverTheInput) {
    std::string input = "ab\n1 1 0 2\n";
    for (int k = 0; k < 50; ++k) input += "xab\n";
    const TempFile file(input);
    const std::string& path = file.path;
    SpawnOptions opts;
    opts.pty = true;
    opts.program = "/bin/sh";
    opts.args = {"-c", std::string("exec ") + KMP_DFA_EXE + " < " + path};
    const Spawned child = spawn(opts);
    ASSERT_GT(child.pid, 0);
    std::string screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (readSome(child.pipes.out, deadline, screen)) {}
    close(child.pipes.out);
    siginfo_t info{};
    const bool ended = waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOWAIT) == 0;
    const long writes = ended ? writesOf(child.pid) : -1;
    int st = 0;
    waitpid(child.pid, &st, 0);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << screen;
    EXPECT_NE(screen.find("The DFA matrix is the KMP automaton of ab."), std::string::npos) << screen;
    if (writes < 0) GTEST_SKIP() << "this system does not count a process's writes in /proc/PID/io";
    // Each text's report is five lines and a prompt: a write for each at
    // the least, where one buffer written at exit would be a write or two.
    long lines = 0;
    for (char c : screen) lines += c == '\n';
    EXPECT_GE(lines, 250) << screen;
    EXPECT_GE(writes, lines) << screen;
}

}  // namespace
