// table_files: what the modes share: their memory lines, and what they know of the standard descriptors; see
// table_files.h.
#include "table_files.h"

#include "shown.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// Set by every read of a table from standard input: standard input is one
// per process, and so is what was left of it.
bool leftOfStandardInput = false;

}  // namespace

void writeName(Output& out, std::string_view name) {
    escapeName(name, [&out](std::string_view piece) { out << piece; });
}

int noMemory(std::string_view name, std::string_view what, Output& out) {
    if (!name.empty()) {
        writeName(out, name);
        out << ": ";
    }
    out << "** not enough memory " << what << eol;
    return status::trouble;
}

TableSource::Take readingFrom(int fd, Input::BeforeWait before) {
    return [fd, wait = std::move(before)](char* into, std::size_t room) -> std::ptrdiff_t {
        if (wait) wait();
        for (;;) {
            const ssize_t got = ::read(fd, into, room);
            if (got >= 0) return got;
            if (errno != EINTR) return -static_cast<std::ptrdiff_t>(errno ? errno : EIO);
        }
    };
}

bool isStandardOutput(int fd) {
    struct stat in, out;
    if (fstat(fd, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
    return S_ISREG(in.st_mode) && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool standardInputLeft() { return leftOfStandardInput; }

void noteStandardInput(bool left) { leftOfStandardInput = left; }
