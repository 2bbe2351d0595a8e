// modes: checking table files, printing the automaton, drawing a table, help
// and version; see modes.h.
#include "modes.h"

#include "input.h"
#include "automaton.h"
#include "rules.h"
#include "verdict.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>

#ifndef KMP_DFA_VERSION
#error "KMP_DFA_VERSION must be defined by the build, from project()"
#endif

namespace {

constexpr int isAutomaton = status::automaton, differs = status::differs, trouble = status::trouble;

constexpr std::string_view helpText =
    "usage: kmp-dfa\n"
    "       kmp-dfa --check PATTERN [FILE...]\n"
    "       kmp-dfa --automaton PATTERN\n"
    "       kmp-dfa --dot PATTERN [FILE]\n"
    "       kmp-dfa --help | --version\n"
    "\n"
    "Without arguments, the dialogue on standard input: a pattern, its DFA\n"
    "table and texts to search, and at the end whether the table is the\n"
    "pattern's KMP automaton.\n"
    "\n"
    "  --check      check the table in each FILE against the KMP automaton\n"
    "               of PATTERN, one line per FILE\n"
    "  --automaton  print the KMP automaton of PATTERN as table values\n"
    "  --dot        draw the table in FILE as a Graphviz digraph, the\n"
    "               entries that differ from the automaton in red\n"
    "  --help       print this help\n"
    "  --version    print the version\n"
    "\n"
    "A FILE holds a table's values only, row by row, one row per distinct\n"
    "letter; - or no FILE is standard input. A PATTERN that starts with -\n"
    "goes after --.\n"
    "\n"
    "Exit status: 0 when every table is the KMP automaton (for the other\n"
    "forms, when done), 1 when a table differs, 2 on trouble. See kmp-dfa(1).\n";

// finished flushes out and returns status, or trouble when out has failed:
// the end of every mode.
template <class Mode>
int finished(Output& out, Mode mode) {
    try {
        const int status = mode();
        out.flush();
        return status;
    } catch (const Output::Gone&) {
        return trouble;  // out.error() says why
    }
}

// had: whether make got the memory it allocates.
template <class Make>
bool had(Make make) {
    try {
        make();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// What memory could not be had for, in the words of a trouble line.
constexpr std::string_view forTable = "for the DFA table of the pattern",
                           forAutomaton = "for the KMP automaton of the pattern";

// noMemory writes the trouble line on the table named name (no name for
// none) for which memory could not be had, and returns trouble.
int noMemory(std::string_view name, std::string_view what, Output& out) {
    if (!name.empty()) out << name << ": ";
    out << "** not enough memory " << what << eol;
    return trouble;
}

// A file's table, read into cells (letters x m of them, sized already).
// Returns false after writing the line that says why it was not, named name.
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

// loadTable opens name ("-" is standard input) and reads its table into
// cells; false after the line that says why not.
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

// The line of a table that is not the automaton, after its name.
void writeDifference(const TableView& t, const Comparison& c, Output& out) {
    if (c.result == Comparison::Result::alike) {
        out << "renumbered; every text is searched alike" << eol;
        return;
    }
    const std::size_t m = t.m();
    out << "differs in " << c.differing << " of " << t.entries() << " entries: ";
    const char* between = "";
    for (std::size_t e = 0; e < t.entries(); ++e) {
        if (t.cells[e] == c.A[e]) continue;
        out << between << t.letters[e / m] << " at " << e % m << " is " << t.cells[e] << ", should be " << c.A[e];
        between = "; ";
    }
    if (c.result == Comparison::Result::gaveUp) {
        out << "; no shortest text found" << eol;
        return;
    }
    out << "; shortest text ";
    for (const std::size_t k : c.text) out << t.letters[k];
    out << eol;
}

// judge writes the line on a table read whole, named name, and returns its
// status.
int judge(const TableView& t, std::string_view name, Output& out) {
    Comparison c;
    if (!had([&] { c = compare(t); })) return noMemory(name, "to compare the table with the KMP automaton", out);
    out << name << ": ";
    if (c.result == Comparison::Result::automaton) {
        out << "the KMP automaton" << eol;
        return isAutomaton;
    }
    writeDifference(t, c, out);
    return differs;
}

// writeLetter writes byte c as a DOT string shows it: a printable ASCII
// byte as itself, " and \ escaped, any other byte as 0xHH, so that the
// graph stays ASCII whatever the pattern.
void writeLetter(unsigned char c, Output& out) {
    if (c >= 0x20 && c < 0x7f) {
        if (c == '"' || c == '\\') out << '\\';
        out << static_cast<char>(c);
        return;
    }
    constexpr char hex[] = "0123456789ABCDEF";
    out << "0x" << hex[c >> 4] << hex[c & 15];
}

// How an edge is drawn: an entry of the table that is right, one that is
// wrong, and the automaton's entry where the table's is wrong. The order is
// the order in which a state's edges are written.
enum class Ink { right, wrong, automaton };

struct Arc {
    Ink ink;
    std::int32_t to;
    std::size_t k;  // the letter's row
};

// drawEdges writes the edges out of state j: one per ink and target, its
// letters in order, with the match edge of the automaton (j to j + 1 on
// pat[j]) weighted so that the pattern's spine stays straight.
void drawEdges(const TableView& t, const std::vector<std::int32_t>& A, std::size_t j, std::vector<Arc>& arcs,
               Output& out) {
    const std::size_t m = t.m();
    const std::size_t spine = t.letters.find(t.pat[j]);
    arcs.clear();
    for (std::size_t k = 0; k < t.letters.size(); ++k) {
        const std::int32_t v = t.cells[k * m + j], a = A[k * m + j];
        if (v != a) {
            arcs.push_back({Ink::wrong, v, k});
            arcs.push_back({Ink::automaton, a, k});
        } else if (v != 0) {
            arcs.push_back({Ink::right, v, k});
        }
    }
    auto key = [](const Arc& x) { return std::tie(x.ink, x.to, x.k); };
    std::sort(arcs.begin(), arcs.end(), [&](const Arc& x, const Arc& y) { return key(x) < key(y); });
    for (std::size_t from = 0; from < arcs.size();) {
        const Arc& head = arcs[from];
        out << "  \"" << j << "\" -> \"" << head.to << "\" [label=\"";
        bool isSpine = false;
        std::size_t to = from;
        for (; to < arcs.size() && arcs[to].ink == head.ink && arcs[to].to == head.to; ++to) {
            if (to > from) out << ',';
            writeLetter(static_cast<unsigned char>(t.letters[arcs[to].k]), out);
            isSpine |= arcs[to].k == spine && head.ink != Ink::wrong && head.to == static_cast<std::int32_t>(j + 1);
        }
        out << '"';
        if (head.ink == Ink::wrong) out << ", color=red, fontcolor=red";
        if (head.ink == Ink::automaton) out << ", style=dashed, color=darkgreen, fontcolor=darkgreen";
        if (isSpine) out << ", weight=10";
        out << "];" << eol;
        from = to;
    }
}

// drawGraph writes the digraph of table t against the automaton A.
void drawGraph(const TableView& t, const std::vector<std::int32_t>& A, Output& out) {
    const std::size_t m = t.m();
    out << "digraph kmp {" << eol << "  rankdir=LR;" << eol << "  label=\"";
    for (const char c : t.pat) writeLetter(static_cast<unsigned char>(c), out);
    out << ": edges to state 0 are left out but for wrong entries\";" << eol;
    out << "  node [shape=circle];" << eol;
    for (std::size_t j = 0; j < m; ++j) out << "  \"" << j << "\";" << eol;
    out << "  \"" << m << "\" [shape=doublecircle];" << eol;
    std::vector<std::int32_t> strays;
    for (std::size_t e = 0; e < t.entries(); ++e)
        if (t.cells[e] < 0 || static_cast<std::size_t>(t.cells[e]) > m) strays.push_back(t.cells[e]);
    std::sort(strays.begin(), strays.end());
    strays.erase(std::unique(strays.begin(), strays.end()), strays.end());
    for (const std::int32_t s : strays) out << "  \"" << s << "\" [shape=box, color=red, fontcolor=red];" << eol;
    std::vector<Arc> arcs;
    arcs.reserve(2 * t.letters.size());
    for (std::size_t j = 0; j < m; ++j) drawEdges(t, A, j, arcs, out);
    out << "}" << eol;
}

}  // namespace

std::string patternTrouble(std::string_view pat) {
    if (pat.empty()) return "the PATTERN is empty";
    if (std::any_of(pat.begin(), pat.end(), isSpace))
        return "the PATTERN '" + std::string(pat) + "' holds whitespace; a pattern is one word";
    if (pat.size() > maxPattern)
        return "the PATTERN has " + std::to_string(pat.size()) + " characters; at most " + std::to_string(maxPattern) +
               " fit the 32-bit states";
    return "";
}

int checkInput(std::string_view pat, std::string_view name, Input& in, Output& out) {
    const std::string letters = distinctLetters(pat);
    std::vector<std::int32_t> cells;
    if (!had([&] { cells.assign(letters.size() * pat.size(), 0); })) return noMemory(name, forTable, out);
    if (!readTable(in, name, cells, out)) return trouble;
    return judge({pat, letters, cells.data()}, name, out);
}

int checkTables(std::string_view pat, const std::vector<std::string>& files, Output& out) {
    return finished(out, [&] {
        const std::string letters = distinctLetters(pat);
        // One buffer serves every file: the tables are all of one size.
        std::vector<std::int32_t> cells;
        const bool room = had([&] { cells.assign(letters.size() * pat.size(), 0); });
        int status = isAutomaton;
        for (const std::string& name : files.empty() ? std::vector<std::string>{"-"} : files) {
            int one = trouble;
            if (!room)
                noMemory(name, forTable, out);
            else if (loadTable(name, cells, out))
                one = judge({pat, letters, cells.data()}, name, out);
            status = std::max(status, one);
        }
        return status;
    });
}

int printAutomaton(std::string_view pat, Output& out) {
    return finished(out, [&] {
        const std::string letters = distinctLetters(pat);
        std::vector<std::int32_t> A;
        if (!had([&] { A = kmpAutomaton(pat, letters); })) return noMemory("", forAutomaton, out);
        const std::size_t m = pat.size();
        for (std::size_t k = 0; k < letters.size(); ++k) {
            for (std::size_t j = 0; j < m; ++j) (j ? out << ' ' : out) << A[k * m + j];
            out << eol;
        }
        return isAutomaton;
    });
}

int drawTable(std::string_view pat, const std::string& file, Output& out) {
    return finished(out, [&] {
        const std::string letters = distinctLetters(pat);
        std::vector<std::int32_t> cells, A;
        if (!had([&] { cells.assign(letters.size() * pat.size(), 0); })) return noMemory(file, forTable, out);
        if (!loadTable(file, cells, out)) return trouble;
        if (!had([&] { A = kmpAutomaton(pat, letters); })) return noMemory(file, forAutomaton, out);
        drawGraph({pat, letters, cells.data()}, A, out);
        return isAutomaton;
    });
}

int printHelp(Output& out) {
    return finished(out, [&] {
        out << helpText;
        return 0;
    });
}

int printVersion(Output& out) {
    return finished(out, [&] {
        out << "kmp-dfa " << KMP_DFA_VERSION << eol;
        return 0;
    });
}
