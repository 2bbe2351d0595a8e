// On a real terminal each prompt must be on screen while the program waits:
// the test answers a prompt only after it has seen it through a pty.
#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Terminal {
public:
    Terminal() {
        pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            execl(KMP_DFA_EXE, KMP_DFA_EXE, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Terminal() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }

    // Waits, at most a few seconds, until the screen shows text after what
    // earlier waits consumed.
    bool waitFor(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const std::size_t at = screen.find(text, seen);
            if (at != std::string::npos) {
                seen = at + text.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{master, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buf[4096];
            const ssize_t got = read(master, buf, sizeof buf);
            if (got <= 0) return false;
            screen.append(buf, static_cast<std::size_t>(got));
        }
    }
    void type(const std::string& keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size())); }
    // Exit status once the program has ended by itself, or -1 when it is
    // still running after a few seconds. The terminal reports end of file
    // once the program has let go of it.
    int exitStatus() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{master, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return -1;
            char buf[4096];
            const ssize_t got = read(master, buf, sizeof buf);
            if (got <= 0) break;
            screen.append(buf, static_cast<std::size_t>(got));
        }
        int st = 0;
        if (waitpid(pid, &st, 0) != pid) return -1;
        reaped = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string screen;

private:
    int master = -1;
    pid_t pid = -1;
    std::size_t seen = 0;
    bool reaped = false;
};

TEST(Terminal, EachPromptIsShownBeforeTheRead) {
    Terminal t;
    ASSERT_TRUE(t.waitFor("what pattern are you searching for? ")) << t.screen;
    t.type("ababac\n");
    ASSERT_TRUE(t.waitFor("Unique letters in pattern are: abc")) << t.screen;
    ASSERT_TRUE(t.waitFor("each separated by a space: ")) << t.screen;
    t.type("1 1 3 1 5 1\n0 2 0 4 0 4\n0 0 0 0 0 6\n");
    ASSERT_TRUE(t.waitFor("c:     0  0  0  0  0  6 ")) << t.screen;
    ASSERT_TRUE(t.waitFor("using that patttern? ")) << t.screen;
    t.type("abababac\n");
    ASSERT_TRUE(t.waitFor("Your M+N worse case limit was = 14")) << t.screen;
    ASSERT_TRUE(t.waitFor("using that patttern? ")) << t.screen;
    t.type("\x04");  // end of input at the text prompt ends the session
    ASSERT_TRUE(t.waitFor("The DFA matrix is the KMP automaton of ababac.")) << t.screen;
    EXPECT_EQ(t.exitStatus(), 0) << t.screen;
}

TEST(Terminal, ShortTableEndsWithStatusTwo) {
    Terminal t;
    ASSERT_TRUE(t.waitFor("what pattern are you searching for? ")) << t.screen;
    t.type("ab\n1 1\n");
    ASSERT_TRUE(t.waitFor("each separated by a space: ")) << t.screen;
    t.type("\x04");
    ASSERT_TRUE(t.waitFor("** input ended after 2 of the 4 DFA values")) << t.screen;
    EXPECT_EQ(t.exitStatus(), 2) << t.screen;
}

}  // namespace
