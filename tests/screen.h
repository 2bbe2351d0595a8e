// A child driven as a user drives a program at a terminal: keys typed into
// its terminal (or its input pipe), what it writes read off the screen.
#ifndef KMP_DFA_TESTS_SCREEN_H
#define KMP_DFA_TESTS_SCREEN_H

#include "child.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <string>

class Screen {
public:
    // Screen spawns the child of opts; with opts.pty the keys and the screen
    // are its terminal, else its input and output pipes.
    explicit Screen(const SpawnOptions& opts) : pty(opts.pty) {
        const Spawned child = spawn(opts);
        pid = child.pid;
        keys = child.pipes.in;
        master = child.pipes.out;
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
        if (keys >= 0 && keys != master) close(keys);
    }

    // waitFor waits, at most a few seconds, until the screen shows text
    // after what earlier waits consumed.
    bool waitFor(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const std::size_t at = screen.find(text, seen);
            if (at != std::string::npos) {
                seen = at + text.size();
                return true;
            }
            if (!readSome(master, deadline, screen)) return false;
        }
    }
    void type(const std::string& text) { ASSERT_EQ(write(keys, text.data(), text.size()), ssize_t(text.size())); }
    // endInput ends the input: Ctrl-D on a terminal, closing the pipe
    // otherwise.
    void endInput() {
        if (pty) return type("\x04");
        close(keys);
        keys = -1;
    }
    // exitStatus: the child's exit status once it has ended by itself, or -1
    // when it is still running after a few seconds. The terminal reports end
    // of file (or an error) once the child has let go of it.
    int exitStatus() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (readSome(master, deadline, screen)) {}
        if (millisecondsLeft(deadline) == 0) return -1;
        int st = 0;
        if (waitpid(pid, &st, 0) != pid) return -1;
        reaped = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string screen;

private:
    bool pty;
    int master = -1;  // what the child writes
    int keys = -1;    // what it reads
    pid_t pid = -1;
    std::size_t seen = 0;
    bool reaped = false;
};

// onShell: the options of shell -c script, on a terminal of its own when
// pty, its standard error on its screen too.
inline SpawnOptions onShell(const std::string& shell, const std::string& script, bool pty) {
    SpawnOptions opts;
    opts.pty = pty;
    opts.program = shell;
    opts.args = {"-c", script};
    opts.err = Stream::of(Stream::Kind::asStdout);
    return opts;
}

#endif
