// check: tables in files held against the KMP automaton, a line each; see modes.h.
#include "automaton.h"
#include "modes.h"
#include "table_files.h"
#include "verdict.h"

#include <algorithm>

namespace {

constexpr int isAutomaton = status::automaton, differs = status::differs, trouble = status::trouble;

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

}  // namespace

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

