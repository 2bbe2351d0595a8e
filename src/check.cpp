// check: tables in files held against the KMP automaton, a line or a JSON
// object each; see modes.h.
//
// Every file is graded the same way (Grade), whichever form it is written
// in: what the lenient reader gave (table_reader.h), then the comparison
// with the automaton, or the fit of the values read to it when the table
// did not come out whole. The line and the JSON object are two writings of
// one Grade, so that they cannot disagree.
#include "automaton.h"
#include "json.h"
#include "modes.h"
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

// Grade: what a file's line says.
struct Grade {
    enum class Result { automaton, differs, renumbered, gaveUp, trouble } result = Result::trouble;
    std::string trouble;  // the trouble line's words after "** "
    Comparison c;         // when the table was read whole
    std::uint64_t right = 0;
    // The slip that the differences or the values read show: compare's, or
    // for a count of values not the table's, the fit of them.
    Slip::Kind slip = Slip::Kind::none;
    std::size_t at = 0;  // value at + 1 is where a value is missing or one too many
    std::string absent;  // the rows an echo left out, read as all 0
};

int statusOf(Grade::Result r) {
    using R = Grade::Result;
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

// troubleGrade: the grade of a table that was not read whole, its values
// held against the automaton where the memory for it can be had: right
// counts the entries placed that are the automaton's, and a count of bare
// values gets their fit.
Grade troubleGrade(const TableRead& r, std::string_view pat, const Space& s) {
    Grade g;
    const std::size_t m = pat.size(), L = s.letters.size() * m;
    std::vector<std::int32_t> A;
    const bool placed = r.placed > 0 || std::find(r.rows.begin(), r.rows.end(), true) != r.rows.end();
    if (placed && !had([&] { A = kmpAutomaton(pat, s.letters); })) A.clear();
    std::string clause;
    if (!A.empty()) {
        if (r.labelled) {
            for (std::size_t k = 0; k < r.rows.size(); ++k)
                if (r.rows[k])
                    for (std::size_t e = k * m; e < (k + 1) * m; ++e) g.right += s.cells[e] == A[e];
        } else {
            for (std::size_t e = 0; e < r.placed; ++e) g.right += s.cells[e] == A[e];
        }
        if (r.trouble.kind == TableTrouble::Kind::count) {
            // One value past the table is kept: more than one over cannot
            // be one too many.
            const std::uint64_t k = r.trouble.count;
            Fit f = fitOf(s.cells.data(), static_cast<std::size_t>(std::min<std::uint64_t>(k, L + 1)), A);
            if (f.kind == Fit::Kind::tooMany && k > L + 1) f = {};
            clause = fitClause(f, s.letters, m);
            if (f.kind == Fit::Kind::missing) g.slip = Slip::Kind::oneMissing;
            if (f.kind == Fit::Kind::tooMany) g.slip = Slip::Kind::oneTooMany;
            g.at = f.at;
        }
    }
    g.trouble = troubleText(r.trouble, s.letters, m, clause);
    return g;
}

// wholeGrade: the grade of a table read whole; false when the memory to
// compare it cannot be had.
bool wholeGrade(const TableView& t, Grade& g) {
    if (!had([&] { g.c = compare(t); })) return false;
    using R = Comparison::Result;
    const Comparison& c = g.c;
    g.result = c.result == R::automaton ? Grade::Result::automaton
               : c.result == R::found   ? Grade::Result::differs
               : c.result == R::alike   ? Grade::Result::renumbered
                                        : Grade::Result::gaveUp;
    g.right = t.entries() - c.differing;
    g.slip = c.slip.kind;
    g.at = c.slip.at;
    return true;
}

// grade reads the table from source and grades it; atEnd says whether the
// source was read to its end. Without compareWhole a table read whole is
// not compared: its grade is automaton, meaning only that it was read.
Grade grade(std::string_view pat, TableSource& source, Space& s, bool& atEnd, bool compareWhole = true) {
    TableRead r = readTable(source, s.letters, pat.size(), s.cells);
    atEnd = r.atEnd;
    if (r.trouble.kind != TableTrouble::Kind::none) return troubleGrade(r, pat, s);
    Grade g;
    if (!compareWhole) {
        g.result = Grade::Result::automaton;
    } else if (!wholeGrade({pat, s.letters, s.cells.data()}, g))
        g.trouble = "not enough memory to compare the table with the KMP automaton";
    g.absent = std::move(r.absent);
    return g;
}

// The short clauses of the slip, and of the rows an echo left out, that end
// a line on a table read whole.
void appendClauses(std::string& to, const TableView& t, const Grade& g) {
    switch (g.slip) {
    case Slip::Kind::rowsPermuted:
        to += "; rows in the letter order " + spelled(t.letters, g.c.slip.rows);
        break;
    case Slip::Kind::stateByState:
        to += "; values typed state by state";
        break;
    case Slip::Kind::oneTooMany:
        to += "; one value too many at " + valueAt(t.letters, t.m(), g.at);
        break;
    case Slip::Kind::oneMissing:
        to += "; a value is missing at " + valueAt(t.letters, t.m(), g.at);
        break;
    case Slip::Kind::none:
        break;
    }
    if (g.absent.empty()) return;
    to += g.absent.size() == 1 ? "; row " : "; rows ";
    for (std::size_t k = 0; k < g.absent.size(); ++k)
        (to += k ? ", " : "") += letterShown(static_cast<unsigned char>(g.absent[k]));
    to += " absent from the echo, all 0";
}

// lineOf appends the line of grade g on the table t, named name, to to.
void appendLine(std::string& to, std::string_view name, const TableView& t, const Grade& g) {
    escapeInto(to, name);  // the name as a line shows it
    to += ": ";
    using R = Grade::Result;
    const Comparison& c = g.c;
    switch (g.result) {
    case R::trouble:
        to += "** " + g.trouble + "\n";
        return;
    case R::automaton:
        to += "the KMP automaton";
        break;
    case R::renumbered:
        to += "renumbered; every text is searched alike";
        break;
    case R::differs:
    case R::gaveUp: {
        const std::size_t m = t.m();
        to += "differs in " + std::to_string(c.differing) + " of " + std::to_string(t.entries()) + " entries: ";
        const char* between = "";
        for (std::size_t e = 0; e < t.entries(); ++e) {
            if (t.cells[e] == c.A[e]) continue;
            to += between + letterShown(static_cast<unsigned char>(t.letters[e / m])) + " at " + std::to_string(e % m) +
                  " is " + std::to_string(t.cells[e]) + ", should be " + std::to_string(c.A[e]);
            between = "; ";
        }
        if (g.result == R::gaveUp) {
            to += "; no shortest text found";
        } else {
            to += "; shortest text ";
            escapeInto(to, lettersOf(t.letters, c.text));
        }
        break;
    }
    }
    appendClauses(to, t, g);
    to += '\n';
}

const char* resultName(Grade::Result r) {
    using R = Grade::Result;
    switch (r) {
    case R::automaton:
        return "automaton";
    case R::differs:
        return "differs";
    case R::renumbered:
        return "renumbered";
    case R::gaveUp:
        return "gave_up";
    case R::trouble:
        break;
    }
    return "trouble";
}

// appendJson appends the JSON object of grade g on the table t, named name,
// and a line end (JSON Lines), to to.
void appendJson(std::string& to, std::string_view name, const TableView& t, const Grade& g) {
    using R = Grade::Result;
    const Comparison& c = g.c;
    const bool whole = g.result != R::trouble;
    to += "{\"file\":";
    jsonName(to, name);
    (to += ",\"result\":\"") += resultName(g.result);
    to +=
        "\",\"entries\":" + std::to_string(t.entries()) + ",\"right\":" + std::to_string(g.right) + ",\"differing\":[";
    if (whole && g.result != R::automaton) {
        const std::size_t m = t.m();
        const char* between = "";
        for (std::size_t e = 0; e < t.entries(); ++e) {
            if (t.cells[e] == c.A[e]) continue;
            (to += between) += "{\"letter\":";
            jsonLetters(to, t.letters.substr(e / m, 1));
            to += ",\"state\":" + std::to_string(e % m) + ",\"value\":" + std::to_string(t.cells[e]) +
                  ",\"should\":" + std::to_string(c.A[e]) + "}";
            between = ",";
        }
    }
    to += "],\"slip\":";
    switch (g.slip) {
    case Slip::Kind::none:
        to += "null";
        break;
    case Slip::Kind::rowsPermuted:
        to += "{\"kind\":\"rows_permuted\",\"rows\":";
        jsonLetters(to, lettersOf(t.letters, c.slip.rows));
        to += "}";
        break;
    case Slip::Kind::stateByState:
        to += "{\"kind\":\"state_by_state\"}";
        break;
    case Slip::Kind::oneTooMany:
        to += "{\"kind\":\"one_too_many\",\"at\":" + std::to_string(g.at + 1) + "}";
        break;
    case Slip::Kind::oneMissing:
        to += "{\"kind\":\"one_missing\",\"at\":" + std::to_string(g.at + 1) + "}";
        break;
    }
    to += ",\"shortest\":";
    if (g.result == R::differs)
        jsonLetters(to, lettersOf(t.letters, c.text));
    else
        to += "null";
    to += ",\"trouble\":";
    if (whole)
        to += "null";
    else
        jsonLetters(to, g.trouble);  // ASCII already: its tokens are quoted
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

// report writes the line or the object of g and returns its status. The
// line is made whole before its first byte is written, so that a want of
// memory never cuts it.
int report(std::string_view name, std::string_view pat, Space& s, const Grade& g, bool json, Output& out) {
    const TableView t{pat, s.letters, s.cells.data()};
    if (!had([&] {
            s.line.clear();
            (json ? appendJson : appendLine)(s.line, name, t, g);
        })) {
        noLine(name, json, out);
        return status::trouble;
    }
    out << std::string_view(s.line.data(), s.line.size() - 1) << eol;
    return statusOf(g.result);
}

// troubleOnly: the grade of a file that is only trouble.
Grade troubleOnly(std::string text) {
    Grade g;
    g.trouble = std::move(text);
    return g;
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

// gradeFile: the grade of the table in the file name (as grade gives it).
Grade gradeFile(std::string_view pat, const std::string& name, Space& s, Output& out, bool compareWhole = true) {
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
    Grade g;
    bool atEnd = false;
    if (!had([&] { g = grade(pat, source, s, atEnd, compareWhole); }))
        g = troubleOnly("not enough memory " + std::string(forReading));
    if (standard) noteStandardInput(!atEnd);
    return g;
}

}  // namespace

int checkInput(std::string_view pat, std::string_view name, TableSource& in, Output& out, bool json) {
    Space s(pat, false);
    if (!s.room) return report(name, pat, s, troubleOnly("not enough memory " + std::string(forTable)), json, out);
    bool atEnd = false;
    return report(name, pat, s, grade(pat, in, s, atEnd), json, out);
}

bool readTableFile(std::string_view pat, const std::string& name, std::vector<std::int32_t>& cells, Output& out) {
    Space s(pat, true);
    const Grade g = gradeFile(pat, name, s, out, false);
    if (g.result == Grade::Result::trouble) {
        report(name, pat, s, g, false, out);
        return false;
    }
    s.cells.pop_back();  // the room for a value past the table
    cells = std::move(s.cells);
    return true;
}

int checkTables(std::string_view pat, const std::vector<std::string>& files, Output& out, bool json) {
    return finished(out, [&] {
        Space s(pat, true);
        int status = isAutomaton;
        for (const std::string& name : files.empty() ? std::vector<std::string>{"-"} : files)
            status = std::max(status, report(name, pat, s, gradeFile(pat, name, s, out), json, out));
        return status;
    });
}
