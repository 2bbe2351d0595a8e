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

constexpr int isAutomaton = status::automaton, differs = status::differs, trouble = status::trouble;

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
    return r == R::automaton ? isAutomaton : r == R::trouble ? trouble : differs;
}

// The table a file is checked into, and the buffer it is read through: one
// of each serves every file, the tables being all of one size.
struct Space {
    std::string letters;
    std::vector<std::int32_t> cells;  // letters x m, and one more for a value past the table
    std::vector<char> buffer;
    bool room = false;
    explicit Space(std::string_view pat) : letters(distinctLetters(pat)) {
        room = had([&] {
            cells.assign(letters.size() * pat.size() + 1, 0);
            buffer.resize(std::size_t{1} << 16);
        });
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

// grade reads the table from source and grades it.
Grade grade(std::string_view pat, TableSource& source, Space& s) {
    TableRead r = readTable(source, s.letters, pat.size(), s.cells);
    if (r.trouble.kind != TableTrouble::Kind::none) return troubleGrade(r, pat, s);
    Grade g;
    if (!wholeGrade({pat, s.letters, s.cells.data()}, g))
        g.trouble = "not enough memory to compare the table with the KMP automaton";
    g.absent = std::move(r.absent);
    return g;
}

// shownName: the file's name as a line shows it (escapeInto), written
// straight when it needs no escape.
void writeName(std::string_view name, Output& out) {
    const bool plain = std::all_of(name.begin(), name.end(), [](char b) {
        const auto c = static_cast<unsigned char>(b);
        return isPrintable(c) && c != '"' && c != '\\';
    });
    if (plain) {
        out << name;
        return;
    }
    std::string shown;
    escapeInto(shown, name);
    out << shown;
}

// The letters of a text, or of an order of rows, as the lines show them.
std::string lettersShown(std::string_view letters, const std::vector<std::size_t>& numbers) {
    std::string s;
    for (const std::size_t k : numbers) s += letterShown(static_cast<unsigned char>(letters[k]));
    return s;
}

// The short clause of the slip, and of the rows an echo left out, that end
// a line on a table read whole.
void writeClauses(const TableView& t, const Grade& g, Output& out) {
    switch (g.slip) {
    case Slip::Kind::rowsPermuted:
        out << "; rows in the letter order " << lettersShown(t.letters, g.c.slip.rows);
        break;
    case Slip::Kind::stateByState:
        out << "; values typed state by state";
        break;
    case Slip::Kind::oneTooMany:
        out << "; one value too many at " << valueAt(t.letters, t.m(), g.at);
        break;
    case Slip::Kind::oneMissing:
        out << "; a value is missing at " << valueAt(t.letters, t.m(), g.at);
        break;
    case Slip::Kind::none:
        break;
    }
    if (g.absent.empty()) return;
    out << (g.absent.size() == 1 ? "; row " : "; rows ");
    for (std::size_t k = 0; k < g.absent.size(); ++k)
        out << (k ? ", " : "") << letterShown(static_cast<unsigned char>(g.absent[k]));
    out << " absent from the echo, all 0";
}

// writeLine writes the line of grade g on the table t, named name.
void writeLine(std::string_view name, const TableView& t, const Grade& g, Output& out) {
    writeName(name, out);
    out << ": ";
    using R = Grade::Result;
    const Comparison& c = g.c;
    switch (g.result) {
    case R::trouble:
        out << "** " << g.trouble << eol;
        return;
    case R::automaton:
        out << "the KMP automaton";
        break;
    case R::renumbered:
        out << "renumbered; every text is searched alike";
        break;
    case R::differs:
    case R::gaveUp: {
        const std::size_t m = t.m();
        out << "differs in " << c.differing << " of " << t.entries() << " entries: ";
        const char* between = "";
        for (std::size_t e = 0; e < t.entries(); ++e) {
            if (t.cells[e] == c.A[e]) continue;
            out << between << letterShown(static_cast<unsigned char>(t.letters[e / m])) << " at " << e % m << " is "
                << t.cells[e] << ", should be " << c.A[e];
            between = "; ";
        }
        if (g.result == R::gaveUp) {
            out << "; no shortest text found";
        } else {
            std::string text;
            for (const std::size_t k : c.text) text += t.letters[k];
            std::string shown;
            escapeInto(shown, text);
            out << "; shortest text " << shown;
        }
        break;
    }
    }
    writeClauses(t, g, out);
    out << eol;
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

// writeJson writes the JSON object of grade g on the table t, named name,
// on a line of its own (JSON Lines).
void writeJson(std::string_view name, const TableView& t, const Grade& g, Output& out) {
    using R = Grade::Result;
    const Comparison& c = g.c;
    const bool whole = g.result != R::trouble;
    std::string s = "{\"file\":";
    jsonName(s, name);
    s += ",\"result\":\"";
    s += resultName(g.result);
    s += "\",\"entries\":";
    out << s << t.entries() << ",\"right\":" << g.right << ",\"differing\":[";
    if (whole && g.result != R::automaton) {
        const std::size_t m = t.m();
        const char* between = "";
        for (std::size_t e = 0; e < t.entries(); ++e) {
            if (t.cells[e] == c.A[e]) continue;
            s = between;
            s += "{\"letter\":";
            jsonLetters(s, t.letters.substr(e / m, 1));
            out << s << ",\"state\":" << e % m << ",\"value\":" << t.cells[e] << ",\"should\":" << c.A[e] << '}';
            between = ",";
        }
    }
    out << "],\"slip\":";
    switch (g.slip) {
    case Slip::Kind::none:
        out << "null";
        break;
    case Slip::Kind::rowsPermuted: {
        std::string rows;
        for (const std::size_t k : c.slip.rows) rows += t.letters[k];
        s = "{\"kind\":\"rows_permuted\",\"rows\":";
        jsonLetters(s, rows);
        out << s << '}';
        break;
    }
    case Slip::Kind::stateByState:
        out << "{\"kind\":\"state_by_state\"}";
        break;
    case Slip::Kind::oneTooMany:
        out << "{\"kind\":\"one_too_many\",\"at\":" << g.at + 1 << '}';
        break;
    case Slip::Kind::oneMissing:
        out << "{\"kind\":\"one_missing\",\"at\":" << g.at + 1 << '}';
        break;
    }
    out << ",\"shortest\":";
    if (g.result == R::differs) {
        std::string text;
        for (const std::size_t k : c.text) text += t.letters[k];
        s.clear();
        jsonLetters(s, text);
        out << s;
    } else {
        out << "null";
    }
    out << ",\"trouble\":";
    if (whole) {
        out << "null";
    } else {
        s.clear();
        jsonLetters(s, g.trouble);  // ASCII already: its tokens are quoted
        out << s;
    }
    out << '}' << eol;
}

// report writes the line or the object of g and returns its status.
int report(std::string_view name, std::string_view pat, const Space& s, const Grade& g, bool json, Output& out) {
    const TableView t{pat, s.letters, s.cells.data()};
    (json ? writeJson : writeLine)(name, t, g, out);
    return statusOf(g.result);
}

int noRoom(std::string_view name, std::string_view pat, const Space& s, bool json, Output& out) {
    Grade g;
    g.trouble = "not enough memory " + std::string(forTable);
    return report(name, pat, s, g, json, out);
}

// A table file opened to be read: its descriptor, and whether reading it
// may wait (anything but a regular file).
struct Opened {
    int fd = -1;
    bool mayWait = false;
    int error = 0;
};

// openTable opens name ("-" is standard input) for reading. Every line
// already written is flushed before a file that is not a regular one is
// opened (a FIFO waits there for its writer) and before every read of it.
// The test is made on the name before the open, so that a FIFO is opened
// once: a writer that comes and goes before a second open would leave
// that open waiting for another.
Opened openTable(const std::string& name, Output& out) {
    Opened o;
    struct stat st;
    if (name == "-") {
        o.fd = STDIN_FILENO;
        o.mayWait = fstat(o.fd, &st) != 0 || !S_ISREG(st.st_mode);
        return o;
    }
    o.mayWait = stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
    if (o.mayWait) out.flush();
    o.fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (o.fd < 0) o.error = errno;
    return o;
}

int checkFile(std::string_view pat, const std::string& name, Space& s, bool json, Output& out) {
    if (!s.room) return noRoom(name, pat, s, json, out);
    const Opened o = openTable(name, out);
    if (o.fd < 0) {
        Grade g;
        g.trouble = std::string("cannot read: ") + std::strerror(o.error);
        return report(name, pat, s, g, json, out);
    }
    TableSource source(o.fd, o.mayWait ? flushing(out) : nullptr, s.buffer);
    const Grade g = grade(pat, source, s);
    if (o.fd != STDIN_FILENO) close(o.fd);
    return report(name, pat, s, g, json, out);
}

}  // namespace

int checkInput(std::string_view pat, std::string_view name, TableSource& in, Output& out, bool json) {
    Space s(pat);
    if (!s.room) return noRoom(name, pat, s, json, out);
    return report(name, pat, s, grade(pat, in, s), json, out);
}

int checkTables(std::string_view pat, const std::vector<std::string>& files, Output& out, bool json) {
    return finished(out, [&] {
        Space s(pat);
        int status = isAutomaton;
        for (const std::string& name : files.empty() ? std::vector<std::string>{"-"} : files)
            status = std::max(status, checkFile(pat, name, s, json, out));
        return status;
    });
}
