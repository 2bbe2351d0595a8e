// kmp-dfa: the entry point. It wires the dialogue to the standard
// descriptors and is the one place that writes to standard error.
#include "console.h"
#include "dialogue.h"

#include <csignal>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The status of a process that could not do its work.
constexpr int trouble = 2;

// says writes one line to standard error; nothing else is ever written there.
void says(const std::string& line) {
    const std::string whole = "kmp-dfa: " + line + "\n";
    [[maybe_unused]] const ssize_t told = write(STDERR_FILENO, whole.data(), whole.size());
}

// readsItsOwnOutput: whether standard input is the regular file standard
// output writes, with input left to read, as in kmp-dfa < f >> f. The
// reports would be read back as texts, and the file would grow until the
// disk is full. The test is cat's.
bool readsItsOwnOutput() {
    struct stat in, out;
    if (fstat(STDIN_FILENO, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
    if (!S_ISREG(in.st_mode) || in.st_dev != out.st_dev || in.st_ino != out.st_ino) return false;
    return lseek(STDIN_FILENO, 0, SEEK_CUR) < in.st_size;
}

}  // namespace

int main() {
    if (readsItsOwnOutput()) {
        says("standard input is standard output");
        return trouble;
    }
    // A file-size limit then fails the write with EFBIG, which is said,
    // instead of killing the process silently.
    std::signal(SIGXFSZ, SIG_IGN);

    // Descriptors, not the standard streams: the dialogue needs to know when
    // it is about to wait, and what a failed read or write was.
    const bool terminal = isatty(STDOUT_FILENO);
    Output out(STDOUT_FILENO, terminal);
    Input in(STDIN_FILENO, &out, terminal);
    const int status = dialogue(in, out);
    // A session that ended before its input did (a refused value in a pasted
    // table, say) leaves the rest of a paste in the terminal's queue, where
    // the shell would run it as commands.
    if (!in.eof() && isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
    if (out.error()) {
        says(std::string("cannot write standard output: ") + std::strerror(out.error()));
        return trouble;
    }
    return status;
}
