// roster: a class's submissions from a roster file; see roster.h.
#include "roster.h"

#include "csv.h"
#include "decimal.h"
#include "modes.h"
#include "shown.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace {

// The names a gradebook exports its ids under, as column and idRank
// compare them, the first preferred: the roster's own, Moodle's, a
// student number's, Canvas's SIS id, a login.
constexpr std::string_view idNames[] = {"id", "idnumber", "studentid", "sisuserid", "username"};

// trimmed: s without blanks at its ends.
std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(s.substr(first, s.find_last_not_of(" \t") + 1 - first));
}

// column: the header's name s as compared: lower case, blanks at the ends
// dropped.
std::string column(std::string_view s) {
    std::string name = trimmed(s);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

bool emptyRecord(const std::vector<std::string>& record) {
    return std::all_of(record.begin(), record.end(), [](const std::string& f) { return f.empty(); });
}

// The identity of a file: its device and inode, or none.
using FileId = std::pair<dev_t, ino_t>;
bool identify(const std::string& path, FileId& id) {
    struct stat st;
    if (stat(path.empty() ? "." : path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

}  // namespace

namespace {

// Columns: where the header puts each column, none for one it lacks, and
// the id column's name as the header writes it.
struct Columns {
    static constexpr std::size_t none = SIZE_MAX;
    std::size_t id = none, file = none, pattern = none;
    std::string idName;
};

// idRank: where the column named name (as column gives it) stands among
// the names a gradebook exports its ids under, spaces dropped (the first
// preferred), or none for another name.
std::size_t idRank(std::string name) {
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    const auto* const at = std::find(std::begin(idNames), std::end(idNames), name);
    return at == std::end(idNames) ? Columns::none : static_cast<std::size_t>(at - std::begin(idNames));
}

Columns columnsOf(const std::vector<std::string>& header) {
    Columns c;
    std::size_t rank = Columns::none;
    for (std::size_t k = header.size(); k-- > 0;) {  // the first column of a name wins
        const std::string name = column(header[k]);
        if (const std::size_t r = idRank(name); r <= rank && r != Columns::none) {
            rank = r;
            c.id = k;
        }
        if (name == "file") c.file = k;
        if (name == "pattern") c.pattern = k;
    }
    if (c.id != Columns::none) c.idName = trimmed(header[c.id]);
    return c;
}

// submissionOf: the submission of a roster's record, its columns at c.
Submission submissionOf(const std::vector<std::string>& record, const Columns& c, const std::string& folder,
                        std::string_view pat) {
    // A ' that guards a formula in a spreadsheet's cell is no part of it.
    auto field = [&](std::size_t k) { return k < record.size() ? std::string(csvText(record[k])) : std::string(); };
    Submission s;
    s.hasId = true;
    s.id = field(c.id);
    s.file = field(c.file);
    s.pattern = c.pattern == Columns::none ? "" : field(c.pattern);
    if (s.pattern.empty()) s.pattern = pat;
    s.path = s.file.empty() || s.file[0] == '/' ? s.file : folder + s.file;
    if (s.file.empty())
        s.trouble = "the roster names no file";
    else if (s.pattern.empty())
        s.trouble = "the roster gives no pattern, and no PATTERN was given";
    else if (const std::string why = patternTrouble(s.pattern); !why.empty())
        s.trouble = "the roster's pattern cannot be graded: " + why;
    return s;
}

}  // namespace

Roster rosterOf(std::string_view text, const std::string& folder, std::string_view pat) {
    Roster r;
    r.folder = folder;
    CsvRead csv = readCsv(text);
    if (!csv.error.empty()) {
        r.trouble = "the roster's record " + decimal(csv.at) + ": " + csv.error;
        return r;
    }
    auto& records = csv.records;
    const auto header = std::find_if_not(records.begin(), records.end(), emptyRecord);
    if (header == records.end()) {
        r.trouble = "the roster is empty: its header names the columns id and file";
        return r;
    }
    const Columns c = columnsOf(*header);
    if (c.id == Columns::none) {
        r.trouble =
            "the roster's header has no id column (id, ID number, Student ID, SIS User ID or username): it names the "
            "columns id and file, and may name pattern";
        return r;
    }
    if (c.file == Columns::none) {
        r.trouble = "the roster's header has no file column: it names the columns id and file, and may name pattern";
        return r;
    }
    r.idColumn = c.idName;
    for (auto record = header + 1; record != records.end(); ++record)
        if (!emptyRecord(*record)) r.rows.push_back(submissionOf(*record, c, folder, pat));
    // The ids on more than one row: each id's first row, then its entry.
    std::map<std::string_view, std::size_t> firstRow, entry;
    for (std::size_t n = 0; n < r.rows.size(); ++n) {
        const std::string& id = r.rows[n].id;
        if (id.empty()) continue;
        const auto [at, added] = firstRow.try_emplace(id, n);
        if (added) continue;
        const auto [e, fresh] = entry.try_emplace(id, r.repeated.size());
        if (fresh) r.repeated.push_back({id, {at->second}});
        r.repeated[e->second].rows.push_back(n);
    }
    return r;
}

namespace {

// notATable: why the file at path cannot be read as a table without
// opening it, or "": it is not a regular file (a FIFO would block the
// class until a writer came, a device might never end), or it is the
// roster, whose identity is roster.
std::string notATable(const std::string& path, const FileId* roster) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "";  // missing, or said when it is opened
    if (S_ISREG(st.st_mode))
        return roster && FileId{st.st_dev, st.st_ino} == *roster ? "the file is the roster itself, not a table" : "";
    const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    return std::string("not read: the file is ") + kind + ", not a regular file";
}

// readBounded reads fd into text to its end, or stops at once where the
// text passes longestRoster or a field longestField: that trouble, or "".
// error gets the errno value of a failed read.
std::string readBounded(int fd, std::string& text, int& error) {
    char piece[1 << 16];
    std::size_t field = 0, line = 1;  // the bytes since a comma or a line end; the line they are on
    for (;;) {
        const ssize_t got = read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) return "";
        for (ssize_t i = 0; i < got; ++i) {
            const char c = piece[i];
            line += c == '\n';
            field = c == ',' || c == '\n' || c == '\r' ? 0 : field + 1;
            if (field > longestField)
                return "the roster's line " + decimal(line) + " holds a field longer than " + decimal(longestField) +
                       " bytes: it is no roster";
        }
        if (text.size() + static_cast<std::size_t>(got) > longestRoster)
            return "the roster is longer than " + decimal(longestRoster >> 20) + " MiB";
        text.append(piece, static_cast<std::size_t>(got));
    }
}

}  // namespace

Roster readRoster(const std::string& path, std::string_view pat) {
    const bool standard = path == "-";
    const std::size_t slash = path.rfind('/');
    const std::string folder = standard || slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const int fd = standard ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text, trouble;
    int error = fd < 0 ? errno : 0;
    struct stat st;
    FileId self{};
    const bool known = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (known) self = {st.st_dev, st.st_ino};
    if (fd >= 0) {
        trouble = readBounded(fd, text, error);
        if (!standard) close(fd);
    }
    Roster r;
    if (error != 0 && trouble.empty()) trouble = "cannot read the roster: " + std::string(std::strerror(error));
    if (!trouble.empty()) {
        r.trouble = std::move(trouble);
        return r;
    }
    r = rosterOf(text, folder, pat);
    for (Submission& s : r.rows) {
        if (!s.trouble.empty()) continue;
        s.trouble = notATable(s.path, known ? &self : nullptr);
        s.unreadable = !s.trouble.empty();
    }
    return r;
}

std::vector<std::string> unnamedFiles(const std::string& folder, const std::string& roster,
                                      const std::vector<Submission>& rows) {
    std::set<FileId> named;
    FileId id;
    for (const Submission& s : rows)
        if (!s.path.empty() && identify(s.path, id)) named.insert(id);
    if (roster != "-" && identify(roster, id)) named.insert(id);
    struct stat out;
    if (fstat(STDOUT_FILENO, &out) == 0) named.insert({out.st_dev, out.st_ino});
    std::vector<std::string> left;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return left;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        struct stat st;
        if (name[0] == '.' || stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (named.count({st.st_dev, st.st_ino}) == 0) left.push_back(name);
    }
    closedir(dir);
    std::sort(left.begin(), left.end());
    return left;
}
