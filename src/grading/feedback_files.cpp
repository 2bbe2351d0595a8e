// feedback_files: the feedback files named and written; see feedback_files.h.
#include "feedback_files.h"

#include "exercise.h"
#include "feedback.h"
#include "shown.h"
#include "utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <tuple>

namespace {

constexpr std::string_view ending = ".feedback.txt";
constexpr std::size_t longestName = 255;  // NAME_MAX of every common file system, in bytes
constexpr std::size_t hashLength = 9;     // "-" and eight hex digits

// hashed: "-" and eight hex digits of a hash of s.
std::string hashed(std::string_view s) {
    const std::uint64_t h = fnv1a64(s);
    std::string t = "-";
    for (int shift = 28; shift >= 0; shift -= 4) t += static_cast<char>(hexDigits[(h >> shift) & 15] | 0x20);
    return t;
}

// safePart: s as a part of a file's name, as feedback_files.h says.
std::string safePart(std::string_view s) {
    std::string to;
    auto escape = [&](std::string_view bytes) {
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            ((to += '%') += hexDigits[u >> 4]) += hexDigits[u & 15];
        }
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                               c == '_' || c == '+' || c == '@' || (c == '.' && i > 0);
            if (plain)
                to += static_cast<char>(c);
            else if (c == ' ')
                to += '_';
            else
                escape(s.substr(i, 1));
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t n = validUtf8At(s.substr(i), code);
        if (n > 0 && isSafeCharacter(code))
            to.append(s, i, n);
        else
            escape(s.substr(i, std::max<std::size_t>(n, 1)));
        i += std::max<std::size_t>(n, 1);
    }
    return to;
}

// fileCandidates: the names a file's feedback may take, each telling more
// of it apart than the one before: its stem, then with its extension, then
// each with the folders above it, one more at a time, and last a hash of
// the path and of what else makes the submission (more).
std::vector<std::string> fileCandidates(const std::string& file, const std::string& more) {
    std::vector<std::string> parts;
    if (file == "-") parts.emplace_back("standard-input");
    for (std::size_t at = 0; file != "-" && at <= file.size();) {
        std::size_t slash = file.find('/', at);
        if (slash == std::string::npos) slash = file.size();
        const std::string part = file.substr(at, slash - at);
        if (!part.empty() && part != "." && part != "..") parts.push_back(part);
        at = slash + 1;
    }
    if (parts.empty()) parts.emplace_back("submission");
    const std::string& last = parts.back();
    const std::size_t dot = last.rfind('.');
    const std::string stem = safePart(dot != std::string::npos && dot > 0 ? last.substr(0, dot) : last);
    std::vector<std::string> names = {stem, safePart(last)};
    std::string folders;
    for (std::size_t k = parts.size() - 1; k-- > 0;) {
        folders.insert(0, safePart(parts[k]) + "-");
        names.push_back(folders + stem);
        names.push_back(folders + safePart(last));
    }
    names.push_back(stem + hashed(file + '\n' + more));
    return names;
}

// candidates: the names a submission's feedback may take: with an id, the
// id, then the id and the file's names.
std::vector<std::string> candidates(const Submission& s) {
    if (!s.hasId || s.id.empty()) return fileCandidates(s.file, s.id + '\n' + s.pattern);
    const std::string id = safePart(s.id);
    std::vector<std::string> names = {id};
    for (const std::string& n : fileCandidates(s.file, s.id + '\n' + s.pattern)) {
        names.push_back(id + '-');
        names.back() += n;
    }
    return names;
}

// fitted: name, with the ending, cut to the longest a file system takes:
// its end, at a character's start, replaced by a hash of the whole.
std::string fitted(const std::string& name) {
    if (name.size() + ending.size() <= longestName) return name + std::string(ending);
    std::size_t cut = longestName - ending.size() - hashLength;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) --cut;  // inside a UTF-8 character
    for (std::size_t back = 1; back <= 2 && cut >= back; ++back)
        if (name[cut - back] == '%') cut -= back;  // inside a %HH
    return name.substr(0, cut) + hashed(name) + std::string(ending);
}

}  // namespace

std::vector<std::string> feedbackNames(const std::vector<Submission>& rows) {
    // The distinct submissions, each with its names.
    std::map<std::tuple<bool, std::string, std::string, std::string>, std::size_t> distinct;
    std::vector<std::size_t> of(rows.size());
    std::vector<std::vector<std::string>> names;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Submission& s = rows[r];
        const auto [at, added] = distinct.try_emplace({s.hasId, s.id, s.file, s.pattern}, names.size());
        if (added) names.push_back(candidates(s));
        of[r] = at->second;
    }
    // Each takes its first name that no other submission's name of the
    // same rank is; then the names taken that still meet take their last.
    const std::size_t n = names.size();
    std::vector<std::string> chosen(n);
    std::vector<bool> done(n, false);
    std::size_t ranks = 0;
    for (const auto& c : names) ranks = std::max(ranks, c.size());
    for (std::size_t rank = 0; rank < ranks; ++rank) {
        auto at = [&](std::size_t i) -> const std::string& { return names[i][std::min(rank, names[i].size() - 1)]; };
        std::map<std::string, std::size_t> count;
        for (std::size_t i = 0; i < n; ++i) ++count[at(i)];
        for (std::size_t i = 0; i < n; ++i)
            if (!done[i] && (count[at(i)] == 1 || rank + 1 == ranks)) {
                chosen[i] = at(i);
                done[i] = true;
            }
    }
    std::map<std::string, std::size_t> taken;
    for (const std::string& c : chosen) ++taken[c];
    for (std::size_t i = 0; i < n; ++i)
        if (taken[chosen[i]] > 1) chosen[i] = names[i].back();
    std::vector<std::string> files(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) files[r] = fitted(chosen[of[r]]);
    return files;
}

namespace {

void addInput(std::set<std::pair<dev_t, ino_t>>& inputs, const struct stat& st) {
    inputs.insert({st.st_dev, st.st_ino});
}

// namesInFolder: the names in the folder open at fd that a row's file has,
// whether or not it is there yet: a feedback file of such a name, written
// before the row is graded, would be read as its submission.
std::set<std::string> namesInFolder(const std::vector<Submission>& rows, int fd) {
    std::set<std::string> found;
    struct stat self, st;
    if (fstat(fd, &self) != 0) return found;
    std::map<std::string, bool> isFolder;  // each row's folder, by the path it is reached by
    for (const Submission& s : rows) {
        const std::size_t slash = s.path.rfind('/');
        if (s.path.empty() || s.path == "-" || slash + 1 == s.path.size()) continue;
        const std::string parent = slash == std::string::npos ? "." : s.path.substr(0, slash + 1);
        const auto [at, added] = isFolder.try_emplace(parent, false);
        if (added) at->second = stat(parent.c_str(), &st) == 0 && st.st_dev == self.st_dev && st.st_ino == self.st_ino;
        if (at->second) found.insert(s.path.substr(slash + 1));
    }
    return found;
}

// temporaryName: the n-th temporary name of the process pid,
// ".kmp-dfa-PID-N.tmp": hidden, and never a feedback file's name.
std::string temporaryName(pid_t pid, unsigned long n) {
    return ".kmp-dfa-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

// leftoverOf: the process whose temporary name name is (temporaryName's
// form exactly, its numbers plain digits), or 0 when it is none.
pid_t leftoverOf(std::string_view name) {
    constexpr std::string_view head = ".kmp-dfa-", tail = ".tmp";
    if (name.size() <= head.size() + tail.size() || name.substr(0, head.size()) != head ||
        name.substr(name.size() - tail.size()) != tail)
        return 0;
    const std::string_view numbers = name.substr(head.size(), name.size() - head.size() - tail.size());
    const std::size_t dash = numbers.find('-');
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.size() <= 9 &&
               std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(numbers.substr(0, dash)) || !digits(numbers.substr(dash + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(numbers.substr(0, dash))));
}

// removeLeftovers unlinks, in the folder open at fd, the temporary files
// that a run interrupted before its rename left: only names of
// temporaryName's form, only regular files (never a link, nor a folder),
// none of the run's inputs, and none of a process still running (another
// run writing into the folder now). A name is unlinked in the folder
// itself, never followed.
void removeLeftovers(int fd, const std::set<std::pair<dev_t, ino_t>>& inputs) {
    const int listed = dup(fd);
    DIR* const list = listed < 0 ? nullptr : fdopendir(listed);
    if (!list) {
        if (listed >= 0) close(listed);
        return;
    }
    while (const dirent* e = readdir(list)) {
        const pid_t pid = leftoverOf(e->d_name);
        struct stat st;
        if (pid <= 0 || (pid != getpid() && (kill(pid, 0) == 0 || errno == EPERM))) continue;  // none, or running
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            inputs.count({st.st_dev, st.st_ino}))
            continue;
        unlinkat(fd, e->d_name, 0);
    }
    closedir(list);
}

// writeWhole writes text to fd: 0, or the errno value of the write that
// failed (ENOSPC for one that wrote nothing).
int writeWhole(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

}  // namespace

FeedbackFolder::FeedbackFolder(const std::string& d, int lvl, const std::vector<Submission>& rows,
                               const std::string& roster)
    : dir(d), level(lvl) {
    if (dir.empty()) return;
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        fail(dir, std::string("cannot make the folder: ") + std::strerror(errno));
        return;
    }
    if ((folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0) {
        fail(dir, std::string("cannot open the folder: ") + std::strerror(errno));
        return;
    }
    names = feedbackNames(rows);
    struct stat st;
    for (const Submission& s : rows)
        if (!s.path.empty() && s.path != "-" && stat(s.path.c_str(), &st) == 0) addInput(inputs, st);
    rowNames = namesInFolder(rows, folder);
    if (!roster.empty() && roster != "-" && stat(roster.c_str(), &st) == 0) addInput(inputs, st);
    if (fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) addInput(inputs, st);
    removeLeftovers(folder, inputs);
}

FeedbackFolder::~FeedbackFolder() {
    if (folder >= 0) close(folder);
}

void FeedbackFolder::fail(const std::string& name, const std::string& why) { failed.push_back({name, why}); }

void FeedbackFolder::write(const Marked& k, std::size_t row) {
    if (folder < 0 || row >= names.size()) return;
    const std::string& name = names[row];
    const std::string shown = dir + (dir.back() == '/' ? "" : "/") + name;
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && inputs.count({st.st_dev, st.st_ino})) {
        fail(shown, "not written: the file is one of this run's inputs");
        return;
    }
    if (rowNames.count(name)) {
        fail(shown, "not written: a submission of this run is a file of that name");
        return;
    }
    // A temporary name of the run's own, hidden, never one of the files.
    std::string temporary;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temporary = temporaryName(getpid(), temporaries++);
        fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        fail(shown, std::string("cannot write the feedback: ") + std::strerror(errno));
        return;
    }
    int error = writeWhole(fd, feedbackOf(k, level));
    if (close(fd) != 0 && error == 0) error = errno;
    // A file of the name from an earlier run goes first: renamed over, ext4
    // writes the new one to disk at once (auto_da_alloc), and a class's run
    // again took 20 times as long. The new one is whole before it goes.
    if (error == 0 && unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) error = errno;
    if (error == 0 && renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) error = errno;
    if (error != 0) {
        unlinkat(folder, temporary.c_str(), 0);
        fail(shown, std::string("cannot write the feedback: ") + std::strerror(error));
    }
}
