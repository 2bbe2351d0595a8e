// kmp-dfa: the entry point. It wires the dialogue to the standard
// descriptors and is the one place that writes to standard error.
#include "console.h"
#include "dialogue.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The status of a process that could not do its work.
constexpr int trouble = 2;

// says writes one line to standard error; nothing else is ever written there.
void says(const std::string& line) {
    const std::string whole = "kmp-dfa: " + line + "\n";
    [[maybe_unused]] const ssize_t told = write(STDERR_FILENO, whole.data(), whole.size());
}

}  // namespace

int main() {
    // Descriptors, not the standard streams: the dialogue needs to know when
    // it is about to wait, and what a failed read or write was.
    const bool terminal = isatty(STDOUT_FILENO);
    Output out(STDOUT_FILENO, terminal);
    Input in(STDIN_FILENO, &out, terminal);
    const int status = dialogue(in, out);
    if (out.error()) {
        says(std::string("cannot write standard output: ") + std::strerror(out.error()));
        return trouble;
    }
    return status;
}
