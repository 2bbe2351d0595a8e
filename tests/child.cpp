#include "child.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string lastLine(const std::string& out) {
    if (out.empty() || out.back() != '\n') return "(no whole last line) " + out;
    const std::size_t from = out.rfind('\n', out.size() - 2);
    const std::size_t start = from == std::string::npos ? 0 : from + 1;
    return out.substr(start, out.size() - 1 - start);
}

int millisecondsLeft(Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

bool readSome(int fd, Deadline deadline, std::string& into) {
    pollfd p{fd, POLLIN, 0};
    const int left = millisecondsLeft(deadline);
    if (left == 0 || poll(&p, 1, left) <= 0) return false;
    char buf[4096];
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got <= 0) return false;
    into.append(buf, static_cast<std::size_t>(got));
    return true;
}

ChildResult runChild(const std::string& input, const ChildOptions& opt) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return {};
    // Made before the fork: the child only execs.
    std::vector<char*> argv{const_cast<char*>(KMP_DFA_EXE)};
    for (const std::string& a : opt.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (opt.addressSpace) {
            const rlimit lim{opt.addressSpace, opt.addressSpace};
            setrlimit(RLIMIT_AS, &lim);
        }
        if (opt.stack) {
            const rlimit lim{opt.stack, opt.stack};
            setrlimit(RLIMIT_STACK, &lim);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        execv(KMP_DFA_EXE, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    return collect(pid, {in[1], out[0], err[0]}, input, false, opt.timeoutSeconds);
}

ChildResult collect(int pid, ChildPipes pipes, const std::string& input, bool endless, int timeoutSeconds) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end the test
    ChildResult r;
    std::size_t sent = 0;
    auto closeIn = [&pipes] {
        if (pipes.in >= 0) close(pipes.in);
        pipes.in = -1;
    };
    if (input.empty()) closeIn();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool outOpen = pipes.out >= 0, errOpen = pipes.err >= 0;
    char buf[1 << 16];
    while (outOpen || errOpen) {
        const int left = millisecondsLeft(deadline);
        if (left == 0) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3] = {{outOpen ? pipes.out : -1, POLLIN, 0},
                         {errOpen ? pipes.err : -1, POLLIN, 0},
                         {pipes.in, POLLOUT, 0}};
        if (poll(fds, 3, left) < 0) continue;
        if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
            const ssize_t w = write(pipes.in, input.data() + sent, input.size() - sent);
            if (w > 0) sent += static_cast<std::size_t>(w);
            if (w < 0 && errno != EAGAIN) endless = false, sent = input.size();  // the child stopped reading
            if (sent == input.size()) {
                if (endless) sent = 0;
                else closeIn();
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = read(fds[k].fd, buf, sizeof buf);
            if (got > 0) (k ? r.err : r.out).append(buf, static_cast<std::size_t>(got));
            else (k ? errOpen : outOpen) = false;
        }
    }
    closeIn();
    for (const int fd : {pipes.out, pipes.err})
        if (fd >= 0) close(fd);
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
    return r;
}
