#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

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
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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

namespace {

// What the child's descriptor k is made of, set up before the fork: the
// child's end and the parent's end of a pipe, -1 where there is none.
struct Ends {
    int child = -1, parent = -1;
};

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Makes the pipe that s asks for, as descriptor k of the child (0 reads,
// 1 and 2 write), and preloads standard input. False when that fails.
bool makePipe(const Stream& s, int k, Ends& e) {
    if (s.kind != Stream::Kind::pipe && s.kind != Stream::Kind::noReader) return true;
    int p[2];
    if (pipe2(p, O_CLOEXEC)) return false;
    e = k == 0 ? Ends{p[0], p[1]} : Ends{p[1], p[0]};
    if (k == 0 && !s.preload.empty() &&
        write(e.parent, s.preload.data(), s.preload.size()) != static_cast<ssize_t>(s.preload.size()))
        return false;
    if ((k == 0 && !s.keepOpen) || s.kind == Stream::Kind::noReader) closeFd(e.parent);
    return true;
}

void setLimit(decltype(RLIMIT_AS) resource, rlim_t value) {
    const rlimit lim{value, value};
    setrlimit(resource, &lim);
}

// In the child, from the fork to the program: only calls that are safe there.
[[noreturn]] void becomeProgram(const SpawnOptions& opts, char* const* argv) {
    if (opts.limits.addressSpace) setLimit(RLIMIT_AS, opts.limits.addressSpace);
    if (opts.limits.stack) setLimit(RLIMIT_STACK, opts.limits.stack);
    if (opts.limits.fileSize) setLimit(RLIMIT_FSIZE, opts.limits.fileSize);
    if (opts.limits.noCore) setLimit(RLIMIT_CORE, 0);
    for (const Disposition& d : opts.signals) {
        struct sigaction a {};
        a.sa_handler = d.handler;
        sigaction(d.signal, &a, nullptr);
    }
    execv(argv[0], argv);
    _exit(127);
}

// In the child: makes descriptor k what s says, from the end made for it.
void setUp(const Stream& s, int k, int end) {
    int from = end;
    // A file that O_CREAT makes is readable and writable by its owner (0666
    // less the umask): without a mode it gets whatever the stack held, often
    // none, and only root could read it back.
    if (s.kind == Stream::Kind::file) from = open(s.path.c_str(), s.flags | O_CLOEXEC, 0666);
    if (s.kind == Stream::Kind::asStdout) from = 1;
    if (s.kind == Stream::Kind::closed || from < 0) {
        close(k);
        return;
    }
    if (from == k)
        fcntl(k, F_SETFD, 0);  // keep it across exec
    else if (dup2(from, k) < 0)
        close(k);  // standard error as a standard output that is closed
    if (s.nonBlocking) fcntl(k, F_SETFL, fcntl(k, F_GETFL) | O_NONBLOCK);
}

}  // namespace

Spawned spawn(const SpawnOptions& opts) {
    std::vector<std::string> words{opts.program.empty() ? KMP_DFA_EXE : opts.program};
    words.insert(words.end(), opts.args.begin(), opts.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    Spawned sp;
    if (opts.pty) {
        int master = -1;
        sp.pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (sp.pid == 0) becomeProgram(opts, argv.data());
        if (sp.pid > 0) sp.pipes = {master, master, -1};
        return sp;
    }
    const Stream* streams[3] = {&opts.in, &opts.out, &opts.err};
    Ends ends[3];
    auto closeAll = [&ends] {
        for (Ends& e : ends) closeFd(e.child), closeFd(e.parent);
    };
    for (int k = 0; k < 3; ++k)
        if (!makePipe(*streams[k], k, ends[k])) {
            closeAll();
            return sp;
        }
    sp.pid = fork();
    if (sp.pid == 0) {
        for (int k = 0; k < 3; ++k) setUp(*streams[k], k, ends[k].child);
        becomeProgram(opts, argv.data());
    }
    if (sp.pid < 0) {
        closeAll();
        return sp;
    }
    for (Ends& e : ends) closeFd(e.child);
    sp.pipes = {ends[0].parent, ends[1].parent, ends[2].parent};
    return sp;
}

ChildResult runChild(const std::string& input, const ChildOptions& opt) {
    SpawnOptions opts;
    opts.limits = opt;  // the limits part of opt
    opts.limits.noCore = true;
    opts.args = opt.args;
    const Spawned child = spawn(opts);
    if (child.pid < 0) return {};
    return collect(child.pid, child.pipes, input, false, opt.timeoutSeconds);
}

ChildResult collect(int pid, ChildPipes pipes, const std::string& input, bool endless, int timeoutSeconds) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end the test
    if (pipes.in >= 0) fcntl(pipes.in, F_SETFL, fcntl(pipes.in, F_GETFL) | O_NONBLOCK);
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
        pollfd fds[3] = {
            {outOpen ? pipes.out : -1, POLLIN, 0}, {errOpen ? pipes.err : -1, POLLIN, 0}, {pipes.in, POLLOUT, 0}};
        if (poll(fds, 3, left) < 0) continue;
        if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
            const ssize_t w = write(pipes.in, input.data() + sent, input.size() - sent);
            if (w > 0) sent += static_cast<std::size_t>(w);
            if (w < 0 && errno != EAGAIN) endless = false, sent = input.size();  // the child stopped reading
            if (sent == input.size()) {
                if (endless)
                    sent = 0;
                else
                    closeIn();
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = read(fds[k].fd, buf, sizeof buf);
            if (got > 0)
                (k ? r.err : r.out).append(buf, static_cast<std::size_t>(got));
            else
                (k ? errOpen : outOpen) = false;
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

ChildResult runArgs(const std::vector<std::string>& args) {
    ChildOptions opt;
    opt.args = args;
    return runChild("", opt);
}
