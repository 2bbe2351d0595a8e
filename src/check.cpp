// check: tables in files held against the KMP automaton, a line or a JSON
// object each; see modes.h.
//
// Every file is graded the same way, whichever form it is written in: what
// the lenient reader gave (table_reader.h), then the core's Report
// (report.h) of the comparison with the automaton, or of the values read
// when the table did not come out whole. The line and the JSON object are
// two writings of one Report, so that they cannot disagree.
#include "automaton.h"
#include "class_modes.h"
#include "json.h"
#include "modes.h"
#include "report.h"
#include "shown.h"
#include "table_files.h"
#include "table_reader.h"
#include "verdict.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int isAutomaton = status::automaton;

int statusOf(TableResult r) {
    using R = TableResult;
    return r == R::automaton ? isAutomaton : r == R::trouble ? status::trouble : status::differs;
}

// The table a file is checked into, the buffer it is read through and the
// line made on it: one of each serves every file, the tables being all of
// one size.
struct Space {
    std::string letters;
    std::vector<std::int32_t> cells;  // letters x m, and one more for a value past the table
    std::vector<char> buffer;
    std::string line;
    bool room = false, reading = false;
    struct stat output;  // of standard output, when outputKnown
    bool outputKnown = fstat(STDOUT_FILENO, &output) == 0;
    // Space for the tables of pat, and with reads the buffer to read files
    // through (a source of its own brings its own).
    Space(std::string_view pat, bool reads) : letters(distinctLetters(pat)) {
        room = had([&] { cells.assign(letters.size() * pat.size() + 1, 0); });
        reading = room && reads && had([&] { buffer.resize(std::size_t{1} << 20); });
    }
};

// fitClause: what the count trouble's values fit, as its line says it after
// the count.
std::string fitClause(const Fit& f, std::string_view letters, std::size_t m) {
    switch (f.kind) {
    case Fit::Kind::right:
        if (f.at == 0) return "";
        return f.at == 1 ? ": the first is right" : ": the first " + std::to_string(f.at) + " are right";
    case Fit::Kind::missing:
        return ": a value is missing at " + valueAt(letters, m, f.at);
    case Fit::Kind::tooMany:
        return ": one value too many at " + valueAt(letters, m, f.at);
    case Fit::Kind::none:
        break;
    }
    return "";
}

// grade reads the table from source and reports on it; atEnd says whether
// the source was read to its end. Without compareWhole a table read whole
// is not compared: its result is automaton, meaning only that it was read.
Report grade(std::string_view pat, TableSource& source, Space& s, bool& atEnd, bool compareWhole = true) {
    TableRead read = readTable(source, s.letters, pat.size(), s.cells);
    atEnd = read.atEnd;
    const TableView t{pat, s.letters, s.cells.data()};
    if (read.trouble.kind != TableTrouble::Kind::none) {
        Report r = troubleReport(t, read);
        r.trouble = troubleText(read.trouble, s.letters, pat.size(), fitClause(r.fit, s.letters, pat.size()));
        return r;
    }
    Report r;
    if (!compareWhole)
        r.result = TableResult::automaton;
    else if (!had([&] { r = reportOf(t, compare(t)); }))
        r.trouble = "not enough memory to compare the table with the KMP automaton";
    r.absent = std::move(read.absent);
    return r;
}

// The short clauses of the slip, and of the rows an echo left out, that end
// a line on a table read whole.
void appendClauses(std::string& to, const Report& r) {
    const Slip& slip = r.slip;
    switch (slip.kind) {
    case Slip::Kind::rowsPermuted:
        to += "; rows in the letter order " + spelled(r.letters, slip.rows);
        break;
    case Slip::Kind::stateByState:
        to += "; values typed state by state";
        break;
    case Slip::Kind::oneTooMany:
        to += "; one value too many at " + valueAt(r.letters, r.m(), slip.at);
        break;
    case Slip::Kind::oneMissing:
        to += "; a value is missing at " + valueAt(r.letters, r.m(), slip.at);
        break;
    case Slip::Kind::none:
        break;
    }
    if (r.absent.empty()) return;
    to += r.absent.size() == 1 ? "; row " : "; rows ";
    for (std::size_t k = 0; k < r.absent.size(); ++k)
        (to += k ? ", " : "") += letterShown(static_cast<unsigned char>(r.absent[k]));
    to += " absent from the echo, all 0";
}

// appendLine appends the line of report r, on the file named name, to to.
void appendLine(std::string& to, std::string_view name, const Report& r) {
    nameInto(to, name);  // the name as a line shows it
    to += ": ";
    using R = TableResult;
    switch (r.result) {
    case R::trouble:
        to += "** " + r.trouble + "\n";
        return;
    case R::automaton:
        to += "the KMP automaton";
        break;
    case R::renumbered:
        to += "renumbered; every text is searched alike";
        break;
    case R::differs:
    case R::gaveUp: {
        to += "differs in " + std::to_string(r.differing) + " of " + std::to_string(r.entries()) + " entries: ";
        const char* between = "";
        for (const ReportEntry& d : r.wrong) {
            to += between + letterShown(d.letter) + " at " + std::to_string(d.state) + " is " +
                  std::to_string(d.value) + ", should be " + std::to_string(d.should);
            between = "; ";
        }
        if (r.result == R::gaveUp) {
            to += "; no shortest text found";
        } else {
            to += "; shortest text ";
            escapeInto(to, r.shortest);
        }
        break;
    }
    }
    appendClauses(to, r);
    to += '\n';
}

// The JSON of a slip: its kind and what it names, or null.
void appendJsonSlip(std::string& to, Slip::Kind kind, std::size_t at, const Report& r) {
    switch (kind) {
    case Slip::Kind::none:
        to += "null";
        break;
    case Slip::Kind::rowsPermuted:
        to += "{\"kind\":\"rows_permuted\",\"rows\":";
        jsonLetters(to, lettersOf(r.letters, r.slip.rows));
        to += "}";
        break;
    case Slip::Kind::stateByState:
        to += "{\"kind\":\"state_by_state\"}";
        break;
    case Slip::Kind::oneTooMany:
        to += "{\"kind\":\"one_too_many\",\"at\":" + std::to_string(at + 1) + "}";
        break;
    case Slip::Kind::oneMissing:
        to += "{\"kind\":\"one_missing\",\"at\":" + std::to_string(at + 1) + "}";
        break;
    }
}

// appendJson appends the JSON object of report r, on the file named name,
// and a line end (JSON Lines), to to.
void appendJson(std::string& to, std::string_view name, const Report& r) {
    to += "{\"file\":";
    jsonName(to, name);
    (to += ",\"result\":\"") += resultName(r.result);
    to +=
        "\",\"entries\":" + std::to_string(r.entries()) + ",\"right\":" + std::to_string(r.right) + ",\"differing\":[";
    const char* between = "";
    for (const ReportEntry& d : r.wrong) {
        (to += between) += "{\"letter\":";
        const char letter = static_cast<char>(d.letter);
        jsonLetters(to, std::string_view(&letter, 1));
        to += ",\"state\":" + std::to_string(d.state) + ",\"value\":" + std::to_string(d.value) +
              ",\"should\":" + std::to_string(d.should) + "}";
        between = ",";
    }
    to += "],\"slip\":";
    // A table not read whole has no slip of its own; the fit of its values
    // is written as the slip it would be.
    if (r.fit.kind == Fit::Kind::missing)
        appendJsonSlip(to, Slip::Kind::oneMissing, r.fit.at, r);
    else if (r.fit.kind == Fit::Kind::tooMany)
        appendJsonSlip(to, Slip::Kind::oneTooMany, r.fit.at, r);
    else
        appendJsonSlip(to, r.slip.kind, r.slip.at, r);
    to += ",\"shortest\":";
    if (r.result == TableResult::differs)
        jsonLetters(to, r.shortest);
    else
        to += "null";
    to += ",\"trouble\":";
    if (r.result != TableResult::trouble)
        to += "null";
    else
        jsonLetters(to, r.trouble);  // ASCII already: its tokens are quoted
    to += "}\n";
}

// noLine writes, without allocating, the line of a file whose line could
// not be made for want of memory.
void noLine(std::string_view name, bool json, Output& out) {
    if (json) {
        // Only the name's escapes are left out of reach: it is given as
        // the line gives it, which is ASCII and valid in a JSON string but
        // for its quotes and backslashes, themselves escaped here.
        out << "{\"file\":\"";
        for (const char b : name) {
            const auto u = static_cast<unsigned char>(b);
            if (isPrintable(u) && u != '"' && u != '\\')
                out << b;
            else
                out << "\\u00" << hexDigits[u >> 4] << static_cast<char>(hexDigits[u & 15] | 0x20);
        }
        out << "\",\"result\":\"trouble\",\"entries\":0,\"right\":0,\"differing\":[],\"slip\":null,"
               "\"shortest\":null,\"trouble\":\"not enough memory to write the line\"}"
            << eol;
        return;
    }
    writeName(out, name);
    out << ": ** not enough memory to write the line" << eol;
}

// report writes the line or the object of r and returns its status. The
// line is made whole before its first byte is written, so that a want of
// memory never cuts it.
int report(std::string_view name, std::string_view pat, Space& s, Report& r, bool json, Output& out) {
    r.pat = pat;  // a trouble found before reading names no table of its own
    r.letters = s.letters;
    if (!had([&] {
            s.line.clear();
            (json ? appendJson : appendLine)(s.line, name, r);
        })) {
        noLine(name, json, out);
        return status::trouble;
    }
    out << std::string_view(s.line.data(), s.line.size() - 1) << eol;
    return statusOf(r.result);
}

// troubleOnly: the report of a file that is only trouble.
Report troubleOnly(std::string text) {
    Report r;
    r.trouble = std::move(text);
    return r;
}

// A table file opened to be read: its descriptor, whether reading it may
// wait (anything but a regular file), and whether it is the regular file
// that standard output writes.
struct Opened {
    int fd = -1;
    bool mayWait = false, isOutput = false;
    int error = 0;
};

// openTable opens name ("-" is standard input) for reading. Every line
// already written is flushed before a file that is not a regular one is
// opened (a FIFO waits there for its writer) and before every read of it.
// The test is made on the name before the open, so that a FIFO is opened
// once: a writer that comes and goes before a second open would leave
// that open waiting for another. The same stat says whether the file is
// standard output, by isStandardOutput's test (table_files.h) on the
// standard output s.output that the run stated once: a file is one stat,
// one open, its reads and a close.
Opened openTable(const std::string& name, const Space& s, Output& out) {
    Opened o;
    struct stat st;
    const bool standard = name == "-";
    const bool known = standard ? fstat(STDIN_FILENO, &st) == 0 : stat(name.c_str(), &st) == 0;
    o.mayWait = !known || !S_ISREG(st.st_mode);
    o.isOutput =
        known && s.outputKnown && S_ISREG(st.st_mode) && st.st_dev == s.output.st_dev && st.st_ino == s.output.st_ino;
    if (standard) {
        o.fd = STDIN_FILENO;
        return o;
    }
    if (o.isOutput) return o;  // nothing is read of it
    if (o.mayWait) out.flush();
    o.fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (o.fd < 0) o.error = errno;
    return o;
}

// gradeFile: the report of the table in the file name (as grade gives it).
Report gradeFile(std::string_view pat, const std::string& name, Space& s, Output& out, bool compareWhole = true) {
    if (!s.room) return troubleOnly("not enough memory " + std::string(forTable));
    if (!s.reading) return troubleOnly("not enough memory " + std::string(forReading));
    const bool standard = name == "-";
    const Opened o = openTable(name, s, out);
    // Lines read back would be graded as values, and a table read from the
    // file its lines go to would grow as it is read.
    if (o.isOutput) return troubleOnly(standard ? "standard input is standard output" : "the file is standard output");
    if (o.fd < 0) return troubleOnly(std::string("cannot read: ") + std::strerror(o.error));
    struct Closing {
        int fd;
        ~Closing() {
            if (fd != STDIN_FILENO) close(fd);
        }
    } closing{o.fd};
    TableSource source(readingFrom(o.fd, o.mayWait ? flushing(out) : nullptr), s.buffer);
    Report r;
    bool atEnd = false;
    if (!had([&] { r = grade(pat, source, s, atEnd, compareWhole); }))
        r = troubleOnly("not enough memory " + std::string(forReading));
    if (standard) noteStandardInput(!atEnd);
    return r;
}

}  // namespace

int checkInput(std::string_view pat, std::string_view name, TableSource& in, Output& out, bool json) {
    Space s(pat, false);
    bool atEnd = false;
    Report r = s.room ? grade(pat, in, s, atEnd) : troubleOnly("not enough memory " + std::string(forTable));
    return report(name, pat, s, r, json, out);
}

bool readTableFile(std::string_view pat, const std::string& name, std::vector<std::int32_t>& cells, Output& out) {
    Space s(pat, true);
    Report r = gradeFile(pat, name, s, out, false);
    if (r.result == TableResult::trouble) {
        report(name, pat, s, r, false, out);
        return false;
    }
    s.cells.pop_back();  // the room for a value past the table
    cells = std::move(s.cells);
    return true;
}

// The checker of a class's files: a Space for the pattern of the file
// before, made again only when the pattern changes, its buffer kept.
struct FileChecker::Space : ::Space {
    std::string pat;
    Space(std::string_view p) : ::Space(p, true), pat(p) {}
};

FileChecker::FileChecker(Output& o) : out(o) {}
FileChecker::~FileChecker() = default;

const FileCheck& FileChecker::check(std::string_view pat, const std::string& path, std::string_view name, bool json) {
    if (!space || space->pat != pat) {
        std::vector<char> buffer;
        if (space) buffer = std::move(space->buffer);
        space.reset();
        space = std::make_unique<Space>(pat);
        if (!buffer.empty() && space->room) {
            space->buffer = std::move(buffer);
            space->reading = true;
        }
    }
    Space& s = *space;
    last.report = gradeFile(pat, path, s, out);
    last.report.pat = pat;
    last.report.letters = s.letters;
    last.read = last.report.cells != nullptr;
    last.line.clear();
    (json ? appendJson : appendLine)(last.line, name, last.report);
    last.line.pop_back();  // its line end
    last.status = statusOf(last.report.result);
    return last;
}

int checkTables(std::string_view pat, const std::vector<std::string>& files, Output& out, bool json) {
    return finished(out, [&] {
        Space s(pat, true);
        int status = isAutomaton;
        for (const std::string& name : files.empty() ? std::vector<std::string>{"-"} : files) {
            Report r = gradeFile(pat, name, s, out);
            status = std::max(status, report(name, pat, s, r, json, out));
        }
        return status;
    });
}
