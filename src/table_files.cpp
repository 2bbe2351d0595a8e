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

bool readTable(Input& in, std::string_view name, std::vector<std::int32_t>& cells, Output& out) {
    const std::uint64_t N = cells.size();
    std::uint64_t count = 0;  // every value, those past the table's too
    for (std::int32_t extra;; ++count) {
        const Read r = in.readValue(count < N ? cells[count] : extra);
        if (r == Read::taken) continue;
        if (r == Read::refused)
            out << name << ": ** value " << count + 1 << " is not a 32-bit integer: " << Refused{in.refusedToken()}
                << eol;
        else if (r == Read::unreadable)
            out << name << ": ** cannot read: " << std::strerror(in.error()) << eol;
        else if (count != N)
            out << name << ": ** " << count << (count == 1 ? " value" : " values") << ", the table has " << N << eol;
        return r == Read::ended && count == N;
    }
}

bool loadTable(const std::string& name, std::vector<std::int32_t>& cells, Output& out) {
    const bool standard = name == "-";
    const Opened file{standard ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC), !standard};
    if (file.fd < 0) {
        out << name << ": ** cannot read: " << std::strerror(errno) << eol;
        return false;
    }
    // Lines read back would be graded as values, and a table read from the
    // file its lines go to would grow as it is read.
    if (isStandardOutput(file.fd)) {
        out << name << ": ** " << (standard ? "standard input" : "the file") << " is standard output" << eol;
        return false;
    }
    if (standard) leftOfStandardInput = true;  // until it is read to its end
    bool whole = false;
    // The input flushes the lines before it waits, so a partner on a pipe
    // has every earlier file's line by then.
    Input in(file.fd, flushing(out), false);
    if (!had([&] { whole = readTable(in, name, cells, out); })) noMemory(name, forReading, out);
    if (standard) leftOfStandardInput = !in.eof();
    return whole;
}

bool standardInputLeft() { return leftOfStandardInput; }

void noteStandardInput(bool left) { leftOfStandardInput = left; }
