// table_files: tables read from files, and their trouble lines; see table_files.h.
#include "table_files.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

int noMemory(std::string_view name, std::string_view what, Output& out) {
    if (!name.empty()) out << name << ": ";
    out << "** not enough memory " << what << eol;
    return status::trouble;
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
    const int fd = standard ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out << name << ": ** cannot read: " << std::strerror(errno) << eol;
        return false;
    }
    // The input flushes the lines before it waits, so a partner on a pipe
    // has every earlier file's line by then.
    Input in(fd, flushing(out), false);
    const bool whole = readTable(in, name, cells, out);
    if (!standard) close(fd);
    return whole;
}

