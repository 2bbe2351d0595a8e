// table_files: tables read from files, and their trouble lines; see table_files.h.
#include "table_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// Set by every read of a table from standard input: standard input is one
// per process, and so is what was left of it.
bool leftOfStandardInput = false;

// Closes a descriptor the mode opened, however the read ends.
struct Opened {
    int fd;
    bool own;
    ~Opened() {
        if (own && fd >= 0) close(fd);
    }
};

}  // namespace

int noMemory(std::string_view name, std::string_view what, Output& out) {
    if (!name.empty()) out << name << ": ";
    out << "** not enough memory " << what << eol;
    return status::trouble;
}

bool isStandardOutput(int fd) {
    struct stat in, out;
    if (fstat(fd, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
    return S_ISREG(in.st_mode) && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool standardInputLeft() { return leftOfStandardInput; }

void noteStandardInput(bool left) { leftOfStandardInput = left; }
