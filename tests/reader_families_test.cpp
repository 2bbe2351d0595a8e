// The reader's families beyond rows of values: transition lists, JSON and
// Python, JFLAP's .jff, Graphviz drawings, and files that are no text. A
// generator here writes every form from one table, for random tables of
// random patterns (of digits and marks too), and each must read back as
// that table and get its line; every form is then cut and mutated, and a
// cut file is never graded as another table.
#include "automaton.h"
#include "check.h"
#include "checked.h"
#include "jff.h"
#include "jflap.h"
#include "output.h"
#include "read_bytes.h"
#include "scratch.h"
#include "session.h"
#include "table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A table to write: its pattern, letters, m and entries.
struct Table {
    std::string pat, letters;
    std::size_t m = 0;
    std::vector<std::int32_t> cells;
    std::int32_t at(std::size_t k, std::size_t j) const { return cells[k * m + j]; }
};

std::string num(std::int64_t v) { return std::to_string(v); }

// A letter as each notation writes it.
std::string hex2(unsigned char c) {
    const char* d = "0123456789ABCDEF";
    return std::string{d[c >> 4], d[c & 15]};
}
std::string jsonLetter(char c, char quote) {
    const auto u = static_cast<unsigned char>(c);
    if (c == quote || c == '\\') return std::string{'\\', c};
    if (u < 0x20 || u >= 0x7f) return "\\u00" + hex2(u);
    return std::string(1, c);
}
std::string xmlLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '<') return "&lt;";
    if (c == '&') return "&amp;";
    if (c == '>') return "&gt;";
    if (u < 0x20 || u >= 0x7f) return "&#x" + hex2(u) + ";";
    return std::string(1, c);
}
std::string dotLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') return std::string{'\\', c};
    if (u < 0x20 || u >= 0x7f || c == ',' || c == ' ') return "0x" + hex2(u);
    return std::string(1, c);
}
// In a transition list: quoted where the notation's marks or blanks could
// take it for something else.
std::string listLetter(char c) {
    if (std::string(" \t,()-:>'\"=#/").find(c) != std::string::npos || (c >= '0' && c <= '9'))
        return c == '\'' ? "\"'\"" : "'" + std::string(1, c) + "'";
    return std::string(1, c);
}

// The edges of t, each (state, letter row, target), in a random order, the
// edges to state 0 left out at random (all of them, or none, or some).
struct Edge {
    std::size_t from, k;
    std::int32_t to;
};
std::vector<Edge> edgesOf(const Table& t, std::mt19937& rng, bool mayLeaveOut) {
    std::vector<Edge> e;
    const int leave = mayLeaveOut ? static_cast<int>(rng() % 3) : 0;  // 0 none, 1 all, 2 some
    for (std::size_t j = 0; j < t.m; ++j)
        for (std::size_t k = 0; k < t.letters.size(); ++k) {
            if (t.at(k, j) == 0 && (leave == 1 || (leave == 2 && rng() % 2))) continue;
            e.push_back({j, k, t.at(k, j)});
        }
    if (e.empty()) e.push_back({0, 0, t.at(0, 0)});  // a file of no edge is empty
    std::shuffle(e.begin(), e.end(), rng);
    return e;
}

using Writer = std::string (*)(const Table&, std::mt19937&);

struct Form {
    const char* name;
    Writer write;
    bool leavesOut;              // may leave edges to state 0 out (and say so)
    bool (*fits)(const Table&);  // whether the form can hold t's letters
};

bool any(const Table&) { return true; }
bool printableLetters(const Table& t) {
    return std::all_of(t.letters.begin(), t.letters.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}
bool valuesAreStates(const Table& t) {
    return std::all_of(t.cells.begin(), t.cells.end(),
                       [&](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) <= t.m; });
}

std::string prefixOf(std::mt19937& rng) {
    static const char* const p[] = {"", "q", "s"};
    return p[rng() % 3];
}

std::string listOf(const Table& t, std::mt19937& rng, int notation) {
    const std::string p = prefixOf(rng);
    std::string s = rng() % 2 ? "# transitions of " + t.pat + "\n" : "";
    for (const Edge& e : edgesOf(t, rng, true)) {
        const std::string f = p + num(static_cast<std::int64_t>(e.from)), to = (e.to < 0 ? "" : p) + num(e.to);
        const std::string a = listLetter(t.letters[e.k]);
        switch (notation) {
        case 0:
            s += f + " --" + a + "--> " + to;
            break;
        case 1:
            s += "(" + f + ", " + a + ") -> " + to;
            break;
        case 2:
            s += "\xCE\xB4(" + f + "," + a + ") = " + to;
            break;
        case 3:
            s += f + " " + a + " " + to;
            break;
        default:
            s += f + ":" + a + ">" + to;
            break;
        }
        s += rng() % 4 ? "\n" : "\r\n";
    }
    return s;
}

std::string rowsJson(const Table& t, char quote, bool assign, bool byLetter) {
    std::string s = assign ? "dfa = " : "";
    s += byLetter ? "{" : "[";
    for (std::size_t k = 0; k < t.letters.size(); ++k) {
        s += k ? ", " : "";
        if (byLetter) s += std::string(1, quote) + jsonLetter(t.letters[k], quote) + quote + ": ";
        s += "[";
        for (std::size_t j = 0; j < t.m; ++j) s += (j ? "," : "") + num(t.at(k, j));
        s += "]";
    }
    return s + (byLetter ? "}\n" : "]\n");
}

std::string edgesJson(const Table& t, std::mt19937& rng, bool python) {
    std::string s = python ? "delta = {\n" : "{\n";
    const char q = python ? '\'' : '"';
    bool first = true;
    for (const Edge& e : edgesOf(t, rng, true)) {
        s += first ? "  " : ",\n  ";
        first = false;
        const std::string letter = std::string(1, q) + jsonLetter(t.letters[e.k], q) + q;
        if (python)
            s += "(" + num(static_cast<std::int64_t>(e.from)) + ", " + letter + "): " + num(e.to);
        else
            s += "\"" + num(static_cast<std::int64_t>(e.from)) + "," + jsonLetter(t.letters[e.k], '"') +
                 "\": " + num(e.to);
    }
    return s + "\n}\n";
}

std::string statesJson(const Table& t, std::mt19937&) {
    std::string s = "{\"transitions\": {";
    for (std::size_t j = 0; j < t.m; ++j) {
        s += (j ? ", " : "") + std::string("\"q") + num(static_cast<std::int64_t>(j)) + "\": {";
        for (std::size_t k = 0; k < t.letters.size(); ++k)
            s += (k ? ", " : "") + std::string("\"") + jsonLetter(t.letters[k], '"') + "\": \"" +
                 (t.at(k, j) < 0 ? "" : "q") + num(t.at(k, j)) + "\"";
        s += "}";
    }
    return s + "}}\n";
}

// The names of states 0 to m and of the values that are no state, for a
// drawing or a JFLAP file: their numbers, or (with renamed) names that are
// no numbers, shuffled, which only the pattern's path numbers.
std::map<std::int32_t, std::string> namesOf(const Table& t, std::mt19937& rng, bool renamed) {
    std::map<std::int32_t, std::string> names;
    for (std::size_t j = 0; j <= t.m; ++j) names[static_cast<std::int32_t>(j)] = num(static_cast<std::int64_t>(j));
    for (const std::int32_t v : t.cells) names[v] = num(v);
    if (!renamed) return names;
    std::vector<std::string> fresh;
    for (std::size_t j = 0; j < names.size(); ++j)
        fresh.push_back("n" + std::string(1, static_cast<char>('a' + j % 26)) + num(static_cast<std::int64_t>(j)));
    std::shuffle(fresh.begin(), fresh.end(), rng);
    std::size_t n = 0;
    for (auto& [v, name] : names) name = fresh[n++];
    return names;
}

// Whether t's states can be renamed: its path along the pattern is right,
// so that it numbers them, and every value is a state.
bool renamable(const Table& t) {
    if (!valuesAreStates(t)) return false;
    for (std::size_t j = 0; j < t.m; ++j) {
        const auto k = static_cast<std::size_t>(t.letters.find(t.pat[j]));
        if (t.at(k, j) != static_cast<std::int32_t>(j + 1)) return false;
    }
    return true;
}

std::string jflapFile(const Table& t, std::mt19937& rng) {
    const bool renamed = renamable(t) && rng() % 2;
    const std::map<std::int32_t, std::string> names = namesOf(t, rng, renamed);
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><!--a student's-->\n<structure>\n"
        "  <type>fa</type>\n  <automaton>\n";
    for (const auto& [v, name] : names) {
        s += "    <state id=\"" + name + "\" name=\"q" + num(v) + "\"><x>" + num(v * 90) + ".0</x><y>50.0</y>";
        if (v == 0) s += "<initial/>";
        if (static_cast<std::size_t>(v) == t.m) s += "<final/>";
        s += "</state>\n";
    }
    for (const Edge& e : edgesOf(t, rng, true))
        s += "    <transition>\n      <from>" + names.at(static_cast<std::int32_t>(e.from)) + "</from>\n      <to>" +
             names.at(e.to) + "</to>\n      <read>" + xmlLetter(t.letters[e.k]) + "</read>\n    </transition>\n";
    return s + "  </automaton>\n</structure>\n";
}

std::string dotFile(const Table& t, std::mt19937& rng) {
    const bool renamed = renamable(t) && rng() % 2;
    const std::map<std::int32_t, std::string> names = namesOf(t, rng, renamed);
    std::string s = "digraph dfa {\n  rankdir=LR; // left to right\n  node [shape=circle];\n";
    if (renamed) s += "  start [shape=point];\n  start -> \"" + names.at(0) + "\";\n";
    // The edges of one state and target together, their letters in one label.
    std::map<std::pair<std::size_t, std::int32_t>, std::string> label;
    for (const Edge& e : edgesOf(t, rng, true)) {
        std::string& l = label[{e.from, e.to}];
        l += (l.empty() ? "" : ",") + dotLetter(t.letters[e.k]);
    }
    for (const auto& [ft, l] : label)
        s += "  \"" + names.at(static_cast<std::int32_t>(ft.first)) + "\" -> \"" + names.at(ft.second) +
             "\" [label=\"" + l + "\"];\n";
    return s + "}\n";
}

std::string ownJflap(const Table& t, std::mt19937&) {
    const std::vector<std::int32_t> key = kmpAutomaton(t.pat, t.letters);
    return jflapOf(t.pat, t.letters, t.cells.data(), key.data());
}

// The bare values of t, a row a line: the form every other is held to.
std::string bareRows(const Table& t) {
    std::string s;
    for (std::size_t k = 0; k < t.letters.size(); ++k)
        for (std::size_t j = 0; j < t.m; ++j) s += num(t.at(k, j)) + (j + 1 < t.m ? " " : "\n");
    return s;
}

// The text layouts: a letter column under a header, labels of many kinds.
std::string statesLine(const Table& t, const std::string& lead, const std::string& between, const std::string& end) {
    std::string s = lead;
    for (std::size_t j = 0; j < t.m; ++j) s += (j ? between : "") + num(static_cast<std::int64_t>(j));
    return s + end;
}

std::string rowsOf(const Table& t, const std::string& lead, const std::string& mark, const std::string& between,
                   const std::string& end, std::string (*letter)(char) = nullptr) {
    std::string s;
    for (std::size_t k = 0; k < t.letters.size(); ++k) {
        s += lead + (letter ? letter(t.letters[k]) : std::string(1, t.letters[k])) + mark;
        for (std::size_t j = 0; j < t.m; ++j) s += (j ? between : "") + num(t.at(k, j));
        s += end;
    }
    return s;
}

std::string csvCell(char c) { return c == ',' || c == '"' ? std::string("\"") + c + "\"" : std::string(1, c); }
std::string quotedCell(char c) { return std::string("\"") + c + "\""; }
std::string curlyQuoted(char c) { return "\xE2\x80\x9C" + std::string(1, c) + "\xE2\x80\x9D"; }
std::string upper(char c) { return std::string(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c); }

bool noMarks(const Table& t) { return t.letters.find_first_of(",;|&#") == std::string::npos; }
bool plainLetters(const Table& t) {
    return noMarks(t) && printableLetters(t) && t.letters.find('-') == std::string::npos;
}
bool lowerLetters(const Table& t) {
    return std::all_of(t.letters.begin(), t.letters.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string quotedCsv(const Table& t) {
    std::string s = "\"state\"";
    for (std::size_t j = 0; j < t.m; ++j) s += ",\"" + num(static_cast<std::int64_t>(j)) + "\"";
    s += "\r\n";
    for (std::size_t k = 0; k < t.letters.size(); ++k) {
        s += quotedCell(t.letters[k]);
        for (std::size_t j = 0; j < t.m; ++j) s += ",\"" + num(t.at(k, j)) + "\"";
        s += "\r\n";
    }
    return s;
}

// RFC 4180 as a spreadsheet exports it, every cell quoted and CRLF line
// ends: some cells with blanks inside their quotes (" 1 " is the value 1),
// the header's corner "state", empty or blank, a label sometimes its letter
// in quotes of its own (a cell holding "a", """a"""), and a quote, a letter
// too, doubled.
std::string rfcCell(const std::string& text, std::mt19937& rng) {
    std::string cell = "\"";
    for (const char c : text) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    cell += "\"";
    static const char* const pads[][2] = {{"", ""}, {" ", " "}, {"  ", ""}, {"", "\t"}};
    const auto* pad = pads[rng() % std::size(pads)];
    return cell.substr(0, 1) + pad[0] + cell.substr(1, cell.size() - 2) + pad[1] + cell.substr(cell.size() - 1);
}

std::string rfcCsv(const Table& t, std::mt19937& rng) {
    static const char* const corners[] = {"state", "", " ", "State"};
    std::string s = rfcCell(corners[rng() % std::size(corners)], rng);
    for (std::size_t j = 0; j < t.m; ++j) s += "," + rfcCell(num(static_cast<std::int64_t>(j)), rng);
    s += "\r\n";
    for (std::size_t k = 0; k < t.letters.size(); ++k) {
        const std::string letter(1, t.letters[k]);
        s += rfcCell(letter != "\"" && rng() % 3 == 0 ? "\"" + letter + "\"" : letter, rng);
        for (std::size_t j = 0; j < t.m; ++j) s += "," + rfcCell(num(t.at(k, j)), rng);
        s += "\r\n";
    }
    return s;
}

std::string markdown(const Table& t) {
    std::string rule = "|---";
    for (std::size_t j = 0; j < t.m; ++j) rule += j % 2 ? "|-:" : "|:-:";
    return statesLine(t, "| | ", " | ", " |\n") + rule + "|\n" + rowsOf(t, "| ", " | ", " | ", " |\n");
}

std::string latex(const Table& t) {
    return "\\begin{tabular}{c|" + std::string(t.m, 'c') + "}\n\\hline\n" + statesLine(t, " & ", " & ", " \\\\\n") +
           "\\hline\n" + rowsOf(t, "", " & ", " & ", " \\\\\n") + "\\end{tabular}\n";
}

std::string session(const Table& t, const std::string& prompt) {
    return prompt + converse(t.pat + "\n" + bareRows(t) + "x\n").out;
}

std::string statesAsRows(const Table& t) {
    std::string s = "state";
    for (const char c : t.letters) s += std::string(" ") + c;
    s += "\n";
    for (std::size_t j = 0; j < t.m; ++j) {
        s += "q" + num(static_cast<std::int64_t>(j));
        for (std::size_t k = 0; k < t.letters.size(); ++k) s += " " + num(t.at(k, j));
        s += "\n";
    }
    return s;
}

std::string twice(const Table& t) {
    Table first = t;
    for (auto& v : first.cells) v = v + 1;
    return rowsOf(first, "", ": ", " ", "\n") + "Corrected:\n" + rowsOf(t, "", ": ", " ", "\n");
}

// States as rows read a header of the letters: not one of digits that are
// also the states' numbers in order, which is a header of states.
bool letterHeader(const Table& t) {
    bool states = t.letters.size() == t.m;
    for (std::size_t j = 0; j < t.letters.size() && states; ++j) states = t.letters[j] == static_cast<char>('0' + j);
    return plainLetters(t) && !states;
}

const Form textForms[] = {
    {"states as rows", [](const Table& t, std::mt19937&) { return statesAsRows(t); }, false, letterHeader},
    {"the table twice", [](const Table& t, std::mt19937&) { return twice(t); }, false, plainLetters},
    {"a header of states q0, q1, ...",
     [](const Table& t, std::mt19937&) {
         std::string h;
         for (std::size_t j = 0; j < t.m; ++j) h += ",q" + num(static_cast<std::int64_t>(j));
         return h + "\n" + rowsOf(t, "", ",", ",", "\n", csvCell);
     },
     false, any},
    {"bare values twice",
     [](const Table& t, std::mt19937&) {
         Table first = t;
         for (auto& v : first.cells) v = -v;
         return "First try\n" + bareRows(first) + "Corrected:\n" + bareRows(t);
     },
     false, any},
    {"CSV with state",
     [](const Table& t, std::mt19937&) {
         return statesLine(t, "state,", ",", "\r\n") + rowsOf(t, "", ",", ",", "\r\n", csvCell);
     },
     false, any},
    {"CSV, its corner empty",
     [](const Table& t, std::mt19937&) {
         return statesLine(t, ",", ",", "\n") + rowsOf(t, "", ",", ",", "\n", csvCell);
     },
     false, any},
    {"CSV, every cell quoted", [](const Table& t, std::mt19937&) { return quotedCsv(t); }, false, any},
    // Its blanks drawn from the table itself, so that the other forms' draws
    // stay as they were.
    {"RFC 4180 CSV, blanks and doubled quotes in cells",
     [](const Table& t, std::mt19937&) {
         std::seed_seq seed(t.cells.begin(), t.cells.end());
         std::mt19937 own(seed);
         return rfcCsv(t, own);
     },
     false, any},
    {"TSV",
     [](const Table& t, std::mt19937&) { return statesLine(t, "\t", "\t", "\n") + rowsOf(t, "", "\t", "\t", "\n"); },
     false, any},
    {"Markdown", [](const Table& t, std::mt19937&) { return markdown(t); }, false, noMarks},
    {"LaTeX", [](const Table& t, std::mt19937&) { return latex(t); }, false, noMarks},
    {"curly quotes and no-break spaces",
     [](const Table& t, std::mt19937&) { return rowsOf(t, "", ":\xC2\xA0", "\xC2\xA0", "\xC2\xA0\n", curlyQuoted); },
     false, any},
    {"upper-case labels", [](const Table& t, std::mt19937&) { return rowsOf(t, "", ": ", " ", "\n", upper); }, false,
     lowerLetters},
    {"corner c\\q",
     [](const Table& t, std::mt19937&) { return statesLine(t, "c\\q ", " ", "\n") + rowsOf(t, "", " ", " ", "\n"); },
     false, plainLetters},
    {"a title line",
     [](const Table& t, std::mt19937&) { return "pattern: " + t.pat + "\n" + rowsOf(t, "", ": ", " ", "\n"); }, false,
     any},
    {"a prompt line above a session", [](const Table& t, std::mt19937&) { return session(t, "me@pc:~$ ./kmp-dfa\n"); },
     false, any},
    {"glued a=1", [](const Table& t, std::mt19937&) { return rowsOf(t, "", "=", " ", "\n"); }, false, any},
};

const Form forms[] = {
    {"0 --a--> 1", [](const Table& t, std::mt19937& r) { return listOf(t, r, 0); }, true, printableLetters},
    {"(0, a) -> 1", [](const Table& t, std::mt19937& r) { return listOf(t, r, 1); }, true, printableLetters},
    {"δ(0,a) = 1", [](const Table& t, std::mt19937& r) { return listOf(t, r, 2); }, true, printableLetters},
    {"0 a 1", [](const Table& t, std::mt19937& r) { return listOf(t, r, 3); }, true, printableLetters},
    {"s0:a>s1", [](const Table& t, std::mt19937& r) { return listOf(t, r, 4); }, true, printableLetters},
    {"JSON rows", [](const Table& t, std::mt19937&) { return rowsJson(t, '"', false, false); }, false, any},
    {"JSON letters", [](const Table& t, std::mt19937&) { return rowsJson(t, '"', false, true); }, false, any},
    {"Python dict", [](const Table& t, std::mt19937&) { return rowsJson(t, '\'', true, true); }, false, any},
    {"Python edges", [](const Table& t, std::mt19937& r) { return edgesJson(t, r, true); }, true, any},
    {"JSON edges", [](const Table& t, std::mt19937& r) { return edgesJson(t, r, false); }, true, printableLetters},
    {"JSON states", statesJson, false, any},
    {"JFLAP", jflapFile, true, any},
    {"JFLAP of --jff", ownJflap, false, printableLetters},
    {"DOT", dotFile, true, any},
};

// tableOver: a random pattern of up to 8 letters of the alphabet a, and a
// random table of it, each value -1 to m + 1, or its automaton, or its
// automaton with a few entries wrong.
Table tableOver(std::mt19937& rng, const std::string& a) {
    Table t;
    const std::size_t length = 1 + rng() % 8;
    for (std::size_t j = 0; j < length; ++j) t.pat += a[rng() % a.size()];
    t.letters = distinctLetters(t.pat);
    t.m = t.pat.size();
    t.cells = kmpAutomaton(t.pat, t.letters);
    const int kind = static_cast<int>(rng() % 3);
    std::uniform_int_distribution<std::int32_t> value(-1, static_cast<std::int32_t>(t.m) + 1);
    if (kind == 1)
        for (auto& v : t.cells) v = value(rng);
    if (kind == 2) t.cells[rng() % t.cells.size()] = value(rng);
    return t;
}

// randomTable: tableOver an alphabet of letters, digits or marks.
Table randomTable(std::mt19937& rng) {
    static const std::string alphabets[] = {"ab", "abc", "01", "012", "#a", "|&", ",;", "xY", "AB", "a-b", "q0"};
    const std::string& a = alphabets[rng() % std::size(alphabets)];
    return tableOver(rng, a);
}

// A line without the clauses that say how the file was read.
std::string withoutReading(std::string line) {
    static const std::regex said(
        "; (edges to state 0 left out|its states numbered along the pattern: [^;]*|the edge "
        "from [^;]* given twice|rows? [^;]* absent from the echo, all 0|a row for each state|the second of two "
        "tables)");
    return std::regex_replace(line, said, "");
}

TEST(ReaderFamilies, EveryFormOfOneTableGradesAsThatTable) {
    std::mt19937 rng(42);
    for (int round = 0; round < 300; ++round) {
        const Table t = randomTable(rng);
        const std::string key = lineOf(t.pat, bareRows(t));
        for (const Form& f : forms) {
            if (!f.fits(t)) continue;
            const std::string bytes = f.write(t, rng);
            SCOPED_TRACE(std::string(f.name) + " of " + t.pat + ":\n" + bytes);
            for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{7}}) {
                const ReadBack r = readBytes(t.pat, bytes, piece);
                ASSERT_EQ(r.read.trouble.kind, TableTrouble::Kind::none) << troubleText(r.read.trouble, t.letters, t.m);
                EXPECT_EQ(r.cells, t.cells);
            }
            const std::string line = lineOf(t.pat, bytes);
            EXPECT_EQ(withoutReading(line), key);
            // Saying an edge to 0 was left out only when one was.
            const bool leftOut = line.find("; edges to state 0 left out") != std::string::npos;
            if (!f.leavesOut) {
                EXPECT_FALSE(leftOut) << line;
            }
        }
    }
}

// Every text layout of one table, letters that are digits and marks among
// them: read back as that table where the layout can hold its letters, and
// where it cannot (a mark that is the layout's own), refused, never read as
// another table.
TEST(ReaderFamilies, EveryTextLayoutOfOneTableGradesAsThatTableOrIsRefused) {
    std::mt19937 rng(43);
    for (int round = 0; round < 300; ++round) {
        const Table t = randomTable(rng);
        const std::string key = lineOf(t.pat, bareRows(t));
        for (const Form& f : textForms) {
            const std::string bytes = f.write(t, rng);
            SCOPED_TRACE(std::string(f.name) + " of " + t.pat + ":\n" + bytes);
            for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{7}}) {
                const ReadBack r = readBytes(t.pat, bytes, piece);
                if (f.fits(t)) {
                    ASSERT_EQ(r.read.trouble.kind, TableTrouble::Kind::none)
                        << troubleText(r.read.trouble, t.letters, t.m);
                }
                if (r.read.trouble.kind == TableTrouble::Kind::none) {
                    EXPECT_EQ(r.cells, t.cells);
                }
            }
            if (f.fits(t)) {
                EXPECT_EQ(withoutReading(lineOf(t.pat, bytes)), key);
            }
        }
    }
}

}  // namespace

namespace {

TEST(ReaderFamilies, AQuoteThatIsALetterIsDoubledInItsQuotedLabel) {
    // A pattern with the letter ", its label """" in a spreadsheet's CSV.
    std::mt19937 rng(4180);
    for (int round = 0; round < 200; ++round) {
        const Table t = tableOver(rng, round % 2 ? "\"a" : "\",");
        if (t.letters.find('"') == std::string::npos) continue;
        const std::string bytes = rfcCsv(t, rng);
        SCOPED_TRACE(t.pat + ":\n" + bytes);
        for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{7}}) {
            const ReadBack r = readBytes(t.pat, bytes, piece);
            ASSERT_EQ(r.read.trouble.kind, TableTrouble::Kind::none) << troubleText(r.read.trouble, t.letters, t.m);
            EXPECT_EQ(r.cells, t.cells);
        }
        EXPECT_EQ(withoutReading(lineOf(t.pat, bytes)), lineOf(t.pat, bareRows(t)));
    }
}

TEST(ReaderFamilies, EachFamilysTroubleAndEachKindOfFileGetsItsLine) {
    const std::string pat = "ababac";
    const std::string A = "a: 1 1 3 1 5 1\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 6\n";
    const std::string automaton = "the KMP automaton";
    const std::string spine = "0 --a--> 1\n1 --b--> 2\n2 --a--> 3\n3 --b--> 4\n4 --a--> 5\n5 --c--> 6\n";
    const std::string arcs = "1 --a--> 1\n3 --a--> 1\n5 --a--> 1\n5 --b--> 4\n";
    const std::string session = converse(pat + "\n1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0 6\nabab\n").out;
    const struct {
        std::string form, bytes, line;
    } cases[] = {
        // Files that are no text, by their first bytes.
        {"PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj", "** this is a PDF, not a text table"},
        {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR", "** this is a PNG image, not a text table"},
        {"JPEG", "\xFF\xD8\xFF\xE0\0\x10JFIF", "** this is a JPEG image, not a text table"},
        {"Word", std::string("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml....word/document.xml",
         "** this is a Word document, not a text table"},
        {"spreadsheet", std::string("PK\x03\x04\x14\0\x06\0", 8) + "xl/workbook.xml",
         "** this is a spreadsheet, not a text table"},
        {"zip", std::string("PK\x03\x04\x14\0\x06\0", 8) + "table.txt", "** this is a zip file, not a text table"},
        {"zip naming a part past the bytes that tell the kind",
         std::string("PK\x03\x04\x14\0\x06\0", 8) + std::string(600, '.') + "opendocument.text",
         "** this is a zip file, not a text table"},
        {"old Word", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest",
         "** this is a Word or Excel file of the old binary format, not a text table"},
        // A title line, a prompt line.
        {"title", "pattern: ababac\n" + A, automaton},
        {"title =", "Pattern = ababac\n" + A, automaton},
        {"DFA for", "DFA for ababac:\n\n" + A, automaton},
        {"another pattern's title", "DFA for abcabd\n" + A, "** this is a table for abcabd"},
        {"a prompt above a session", "me@pc:~$ ./kmp-dfa\n" + session, automaton},
        {"a prompt above a session and a title", "$ kmp-dfa < in.txt\n" + session, automaton},
        // Transition lists: entries left out are 0, and said once.
        {"the spine alone", spine,
         "differs in 4 of 18 entries: a at 1 is 0, should be 1; a at 3 is 0, should be 1; "
         "a at 5 is 0, should be 1; b at 5 is 0, should be 4; shortest text aababac; edges "
         "to state 0 left out; root mistakes a at 1, b at 5 (the other 2 follow from them)"},
        {"every edge", spine + arcs, automaton + "; edges to state 0 left out"},
        {"an edge twice", spine + arcs + "3 --a--> 1\n",
         automaton + "; edges to state 0 left out; the edge from \"3\" on a (line 8) given twice"},
        {"an edge that conflicts", spine + arcs + "3 --a--> 2\n",
         "** looks like a transition list, but the edges from \"3\" on a go to state 1 (line 8) and to state 2 "
         "(line 11)"},
        {"a line that is no edge", spine + "and then 1\n",
         "** looks like a transition list, but line 7 is no edge: \"and then 1\""},
        {"past the states", spine + "9 --a--> 1\n",
         "** looks like a transition list, but the state \"9\" (line 7) is past the pattern's states 0 to 6"},
        {"a letter outside the pattern", spine + "2 --x--> 1\n",
         "** looks like a transition list, but the edge from \"2\" on x (line 7) is on no letter of the pattern"},
        {"a letter outside the pattern back to 0", spine + arcs + "2 --x--> 0\n",
         automaton + "; edges to state 0 left out"},
        {"a row with a word of three values is no edge", "1 x 0\n", "** value 2 is not a 32-bit integer: \"x\""},
        // Names that are no numbers are numbered along the pattern, and said so.
        {"DOT of names",
         "digraph {\n start [shape=point]; start -> S;\n S -> A [label=\"a\"]; A -> B [label=\"b\"]; A -> A "
         "[label=\"a\"];\n B -> C [label=\"a\"]; C -> D [label=\"b\"]; C -> A [label=\"a\"]; D -> E [label=\"a\"];\n"
         " E -> F [label=\"c\"]; E -> A [label=\"a\"]; E -> D [label=\"b\"];\n}\n",
         automaton + "; its states numbered along the pattern: \"S\" is 0, \"A\" is 1, \"B\" is 2, \"C\" is 3, "
                     "\"D\" is 4, \"E\" is 5, \"F\" is 6; edges to state 0 left out"},
        {"DOT off the path", "digraph { 0 -> 1 [label=\"a\"]; 1 -> X [label=\"b\"]; }\n",
         "** looks like a Graphviz drawing, but its states cannot be numbered along the pattern: no edge on a from "
         "\"X\" (state 2)"},
        {"DOT cut short", "digraph { 0 -> 1 [label=\"a\"];\n",
         "** looks like a Graphviz drawing, but its graph has no end: a } is missing"},
        // JSON and Python.
        {"JSON rows", "[[1,1,3,1,5,1],[0,2,0,4,0,4],[0,0,0,0,0,6]]", automaton},
        {"JSON, a row short", "[[1,1,3,1,5,1],[0,2,0,4,0],[0,0,0,0,0,6]]",
         "** looks like JSON, but row b has 5 values, the table's rows have 6"},
        {"JSON, cut short", "{\"a\": [1,1,3,1,5,1], \"b\": [0,2", "** looks like JSON, but a list without its end"},
        {"Python, a letter missing", "dfa = {'a': [1,1,3,1,5,1], 'c': [0,0,0,0,0,6]}",
         "** looks like a Python value, but row b is missing"},
        {"JSON states as lists", "[[1,0,0],[1,2,0],[3,0,0],[1,4,0],[5,0,0],[1,4,6]]",
         automaton + "; a list for each state"},
        // JFLAP.
        {"JFLAP of another type", "<?xml version=\"1.0\"?><structure><type>pda</type></structure>",
         "** looks like a JFLAP file, but it is of type \"pda\", not fa (a finite automaton)"},
        {"JFLAP, an empty read",
         "<structure><type>fa</type><automaton><state id=\"0\"><initial/></state><transition><from>0</from><to>0</"
         "to><read/></transition></automaton></structure>",
         "** looks like a JFLAP file, but the <transition> of line 1 reads no letter (an empty edge), not one letter"},
        {"JFLAP, cut", "<structure><type>fa</type><automaton><state id=\"0\">",
         "** looks like a JFLAP file, but its XML cannot be read: the element <state> has no end (line 1)"},
    };
    for (const auto& c : cases) EXPECT_EQ(lineOf(pat, c.bytes), c.line) << c.form << ":\n" << c.bytes;
    // However the reads cut a file, the same line: a signature that holds a
    // line end (a PNG's) is read whole before it is named.
    for (const auto& c : cases)
        for (const std::size_t piece : {1, 2, 5, 6, 7, 13})
            EXPECT_EQ(checkBytes(pat, c.bytes, false, piece), checkBytes(pat, c.bytes))
                << c.form << " in pieces of " << piece;
}

// The program's own --dot and --jff of random tables read back as those
// tables: the drawing's right values beside wrong ones are not the table's.
TEST(ReaderFamilies, TheProgramsOwnJffReadsBack) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const Table t = randomTable(rng);
        if (!printableLetters(t)) continue;
        const std::vector<std::int32_t> key = kmpAutomaton(t.pat, t.letters);
        const std::string jff = jflapOf(t.pat, t.letters, t.cells.data(), key.data());
        const ReadBack r = readBytes(t.pat, jff, 1 + rng() % 9);
        ASSERT_EQ(r.read.trouble.kind, TableTrouble::Kind::none) << troubleText(r.read.trouble, t.letters, t.m) << jff;
        EXPECT_EQ(r.cells, t.cells) << jff;
    }
}

}  // namespace

namespace {

// wellFormed: whether s is well-formed XML as --jff writes it, by a model
// of its own: a declaration and comments, elements properly nested and
// closed, attributes quoted, and no < or & loose in text; its elements'
// names, in order, in names.
bool wellFormed(const std::string& s, std::vector<std::string>& names, std::string& why) {
    std::vector<std::string> open;
    std::size_t at = 0;
    bool root = false;
    while (at < s.size()) {
        if (s.compare(at, 4, "<!--") == 0) {
            const std::size_t e = s.find("-->", at);
            if (e == std::string::npos) return (why = "a comment with no end"), false;
            at = e + 3;
        } else if (s.compare(at, 2, "<?") == 0) {
            const std::size_t e = s.find("?>", at);
            if (e == std::string::npos || at != 0) return (why = "a declaration not first"), false;
            at = e + 2;
        } else if (s[at] == '<') {
            const std::size_t e = s.find('>', at);
            if (e == std::string::npos) return (why = "a tag with no end"), false;
            std::string tag = s.substr(at + 1, e - at - 1);
            at = e + 1;
            if (tag[0] == '/') {
                if (open.empty() || open.back() != tag.substr(1)) return (why = "</" + tag + "> closes nothing"), false;
                open.pop_back();
                continue;
            }
            const bool empty = tag.back() == '/';
            if (empty) tag.pop_back();
            const std::string name = tag.substr(0, tag.find(' '));
            if (open.empty() && root) return (why = "two roots"), false;
            root = true;
            // Attributes: name="value", with no < or & but an entity's.
            static const std::regex attrs("( [a-z]+=\"[^\"<&]*\")*");
            if (!std::regex_match(tag.substr(name.size()), attrs)) return (why = "attributes of <" + tag + ">"), false;
            names.push_back(name);
            if (!empty) open.push_back(name);
        } else if (s[at] == '&') {
            static const std::regex entity("&(lt|gt|amp|quot|apos|#x[0-9A-F]{2});");
            const std::size_t e = s.find(';', at);
            if (e == std::string::npos || !std::regex_match(s.substr(at, e + 1 - at), entity))
                return (why = "an entity at byte " + std::to_string(at)), false;
            at = e + 1;
        } else {
            if (open.empty() && !std::isspace(static_cast<unsigned char>(s[at])))
                return (why = "text outside the root"), false;
            ++at;
        }
    }
    if (!open.empty()) return (why = "<" + open.back() + "> never closed"), false;
    return root;
}

std::string jffOf(const std::string& pat, const std::string& file) {
    std::ostringstream written;
    {
        Output out(*written.rdbuf());
        writeJff(pat, file, out);
    }
    return written.str();
}

// --jff of the automaton and of random tables: well-formed XML in JFLAP's
// schema, a state for each of 0 to m (and for each value that is no
// state), an edge for each entry and for state m's, the wrong entries
// named in their states' labels; and --check reads it back as the table.
TEST(ReaderFamilies, JffIsWellFormedAndReadsBackAsItsTable) {
    std::mt19937 rng(11);
    const Scratch scratch;
    for (int round = 0; round < 150; ++round) {
        const Table t = randomTable(rng);
        if (!printableLetters(t)) continue;
        const std::string file = scratch.dir + "/t.txt";
        std::ofstream(file) << bareRows(t);
        const std::string jff = round % 5 == 0 ? jffOf(t.pat, "") : jffOf(t.pat, file);
        const std::vector<std::int32_t> key = kmpAutomaton(t.pat, t.letters);
        const std::vector<std::int32_t>& table = round % 5 == 0 ? key : t.cells;
        SCOPED_TRACE(t.pat + ":\n" + jff);
        std::vector<std::string> names;
        std::string why;
        ASSERT_TRUE(wellFormed(jff, names, why)) << why;
        ASSERT_GE(names.size(), 3u);
        EXPECT_EQ(names[0], "structure");
        EXPECT_EQ(names[1], "type");
        EXPECT_EQ(names[2], "automaton");
        std::set<std::int32_t> states;
        for (std::size_t j = 0; j <= t.m; ++j) states.insert(static_cast<std::int32_t>(j));
        for (const std::int32_t v : table) states.insert(v);
        EXPECT_EQ(std::count(names.begin(), names.end(), "state"), static_cast<std::ptrdiff_t>(states.size()));
        EXPECT_EQ(std::count(names.begin(), names.end(), "transition"),
                  static_cast<std::ptrdiff_t>(t.letters.size() * (t.m + 1)));
        std::size_t wrong = 0;
        for (std::size_t k = 0; k < table.size(); ++k) wrong += table[k] != key[k];
        std::size_t named = 0;
        for (std::size_t at = 0; (at = jff.find("(should be ", at)) != std::string::npos; ++at) ++named;
        EXPECT_EQ(named, wrong);
        const ReadBack r = readBytes(t.pat, jff, 1 + rng() % 64);
        ASSERT_EQ(r.read.trouble.kind, TableTrouble::Kind::none) << troubleText(r.read.trouble, t.letters, t.m);
        EXPECT_EQ(r.cells, table);
    }
}

}  // namespace

namespace {

// The faults of the reader a class showed, each with its line now.
TEST(ReaderFamilies, TheReadersFaultsEachHaveTheirLine) {
    const std::string automaton = "the KMP automaton";
    const struct {
        std::string form, pat, bytes, line;
    } cases[] = {
        // A letter column of digits is letters, under a header or its corner.
        {"CSV of a digit pattern", "0110", "state,0,1,2,3\n0,1,1,1,4\n1,0,2,3,0\n", automaton},
        {"CSV, its corner empty", "0110", ",0,1,2,3\n0,1,1,1,4\n1,0,2,3,0\n", automaton},
        {"TSV", "0110", "\t0\t1\t2\t3\n0\t1\t1\t1\t4\n1\t0\t2\t3\t0\n", automaton},
        {"Markdown", "0110",
         "| | 0 | 1 | 2 | 3 |\n|---|---|---|---|---|\n| 0 | 1 | 1 | 1 | 4 |\n| 1 | 0 | 2 | 3 | 0 |\n", automaton},
        {"LaTeX", "0110", " & 0 & 1 & 2 & 3 \\\\\n0 & 1 & 1 & 1 & 4 \\\\\n1 & 0 & 2 & 3 & 0 \\\\\n", automaton},
        {"digits labelled apart", "0110", "0 : 1 1 1 4\n1 : 0 2 3 0\n", automaton},
        // A header over a table cut short is named, the cut as without it.
        {"a header over a table a row short", "ababac", "0 1 2 3 4 5\n1 1 3 1 5 1\n0 2 0 4 0 4\n",
         "** 12 values under a header of the states 0 to 5, the table has 18: the first 12 are right"},
        {"the same without the header", "ababac", "1 1 3 1 5 1\n0 2 0 4 0 4\n",
         "** 12 values, the table has 18: the first 12 are right"},
        {"a header over a table a value short", "ababac", "0 1 2 3 4 5\n1 1 3 1 5 1\n0 2 0 4 0 4\n0 0 0 0 0\n",
         "differs: 17 values under a header of the states 0 to 5, the table has 18: a value is missing at value 18 (c "
         "at state 5); graded as mended"},
        {"a first row 0 to 5 that is the table's", "ababac", "0 1 2 3 4 5\n0 2 0 4 0 4\n0 0 0 0 0 6\n",
         "differs in 5 of 18 entries: a at 0 is 0, should be 1; a at 2 is 2, should be 3; a at 3 is 3, should be 1; "
         "a at 4 is 4, should be 5; a at 5 is 5, should be 1; shortest text ababac"},
        // Marks that are letters: read, or refused in words.
        {"# and | in CSV", "#|#", "state,0,1,2\n#,1,1,3\n|,0,2,0\n", automaton},
        {"a comma quoted in CSV", "a,a", "state,0,1,2\na,1,1,3\n\",\",0,2,0\n", automaton},
        {"& glued", "a&a", "a=1 1 3\n&=0 2 0\n", automaton},
        {"| in Markdown is refused", "a|a",
         "| | 0 | 1 | 2 |\n|---|---|---|---|\n| a | 1 | 1 | 3 |\n| | | 0 | 2 | 0 |\n",
         "** looks like a Markdown table, but labelled and bare rows mixed: a bare value after row a"},
        // Nothing but the echo's scaffolding, or nothing at all, is empty.
        {"state: alone", "ababac", "state:\n", "** empty"},
        {"the title alone", "ababac", "Here is your DFA matrix:\n", "** empty"},
        {"the echo of a table of zeros", "ab", "Here is your DFA matrix:\nstate: 0  1\n------------\n",
         "differs in 3 of 4 entries: a at 0 is 0, should be 1; a at 1 is 0, should be 1; b at 1 is 0, should be 2; "
         "shortest text ab; a table of zeros; rows a, b absent from the echo, all 0; root mistakes a at 0, b at 1 (the "
         "other follows from them)"},
        // Markdown's rule cells of one colon, and a label glued to its =.
        {"Markdown's -:", "ab", "| | 0 | 1 |\n|-:|-:|:-|\n| a | 1 | 1 |\n| b | 0 | 2 |\n", automaton},
        {"glued a=1", "ababac", "a=1 1 3 1 5 1\nb=0 2 0 4 0 4\nc=0 0 0 0 0 6\n", automaton},
        {"glued a=1, a value wrong", "ababac", "a=1 1 3 1 5 1\nb=0 2 0 4 0 4\nc=0 0 0 0 0 5\n",
         "differs in 1 of 18 entries: c at 5 is 5, should be 6; shortest text ababac"},
        // The failure function with its label or an index line, named by form.
        {"pi:", "ababac", "pi: 0 0 1 2 3 0\n",
         "** 6 values, the table has 18; these 6 values are this pattern's failure function, \xCF\x80"},
        {"an index line and next:", "ababac", "j: 0 1 2 3 4 5\nnext: -1 0 0 1 2 3\n",
         "** 6 values, the table has 18; these 6 values are this pattern's next, 0-based"},
        // Upper-case labels, states as rows, the table twice.
        {"upper case", "ababac", "A: 1 1 3 1 5 1\nB: 0 2 0 4 0 4\nC: 0 0 0 0 0 6\n", automaton},
        {"upper case, both cases in the pattern", "abA", "a: 1 1 1\nB: 0 2 0\nA: 0 0 3\n",
         "** the label \"B:\" is not a letter of the pattern"},
        {"states as rows", "ababac", "state,a,b,c\n0,1,0,0\n1,1,2,0\n2,3,0,0\n3,1,4,0\n4,5,0,0\n5,1,4,6\n",
         automaton + "; a row for each state"},
        {"states as rows, one missing", "ababac", "state a b c\nq0 1 0 0\nq1 1 2 0\n",
         "** the row of state 2 is missing"},
        {"the table twice", "ababac",
         "a: 1 1 3 1 5 1\nb: 0 2 0 0 0 4\nc: 0 0 0 0 0 6\nCorrected:\na: 1 1 3 1 5 1\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 "
         "6\n",
         automaton + "; the second of two tables"},
        {"a row twice in one table", "ababac", "a: 1 1 3 1 5 1\na: 1 1 3 1 5 1\n", "** row a is given twice"},
        {"bare values twice, a heading between", "ababac",
         "First try:\n1 1 3 1 5 1 0 2 0 0 0 4 0 0 0 0 0 6\nCorrected:\n1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0 6\n",
         automaton + "; the second of two tables"},
        {"bare values twice, no heading between", "ababac",
         "1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0 6\n1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0 6\n",
         "** 36 values, the table has 18: the first 18 are right"},
    };
    for (const auto& c : cases) EXPECT_EQ(lineOf(c.pat, c.bytes), c.line) << c.form << ":\n" << c.bytes;
}

// A read is one of: trouble, the table itself, or (where the file's form
// says so: edges left out, an echo's rows absent) a table whose entries
// that differ from it are 0 and said so.
bool isTheTableOrSaysWhy(const ReadBack& r, const Table& t, std::string& why) {
    if (r.read.trouble.kind != TableTrouble::Kind::none || r.cells == t.cells) return true;
    const bool said = r.read.said.find("edges to state 0 left out") != std::string::npos || !r.read.absent.empty();
    for (std::size_t k = 0; k < t.cells.size(); ++k)
        if (r.cells[k] != t.cells[k] && (r.cells[k] != 0 || !said)) {
            why = "entry " + std::to_string(k) + " is " + std::to_string(r.cells[k]) + ", not " +
                  std::to_string(t.cells[k]);
            return false;
        }
    return true;
}

// Every form of random tables cut at every line's end (a file handed in
// short), and cut at random bytes of the forms that close (JSON, XML, a
// graph): never graded as another table. Mutated at random bytes: every
// read is the same however the file is cut into takes.
TEST(ReaderFamilies, ACutFileIsNeverGradedAsAnotherTable) {
    std::mt19937 rng(5);
    std::vector<const Form*> all;
    for (const Form& f : forms) all.push_back(&f);
    for (const Form& f : textForms) all.push_back(&f);
    for (int round = 0; round < 120; ++round) {
        const Table t = randomTable(rng);
        for (const Form* f : all) {
            // The table twice holds a whole table before its second: cut
            // there, it is that table.
            if (!f->fits(t) || std::string(f->name).find("twice") != std::string::npos) continue;
            const std::string bytes = f->write(t, rng);
            const bool closes =
                bytes.find_first_of("[{<") != std::string::npos &&
                (bytes.back() == '}' || bytes.find("}\n") != std::string::npos ||
                 bytes.find("</structure>") != std::string::npos || bytes.rfind("]\n") != std::string::npos);
            std::vector<std::size_t> cuts;
            for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
                cuts.push_back(at + 1);
            for (int n = 0; closes && n < 20; ++n) cuts.push_back(rng() % bytes.size());
            for (const std::size_t cut : cuts) {
                if (cut >= bytes.size()) continue;
                const std::string file = bytes.substr(0, cut);
                const ReadBack r = readBytes(t.pat, file);
                std::string why;
                EXPECT_TRUE(isTheTableOrSaysWhy(r, t, why))
                    << f->name << " of " << t.pat << " cut at " << cut << ": " << why << "\n"
                    << file;
            }
            // Mutated: a byte replaced, dropped or doubled.
            for (int n = 0; n < 6; ++n) {
                std::string file = bytes;
                const std::size_t at = rng() % file.size();
                const int how = static_cast<int>(rng() % 3);
                if (how == 0) file[at] = static_cast<char>(rng() % 256);
                if (how == 1) file.erase(at, 1);
                if (how == 2) file.insert(at, 1, file[at]);
                const ReadBack whole = readBytes(t.pat, file), cut = readBytes(t.pat, file, 1 + rng() % 9);
                EXPECT_EQ(whole.read.trouble.kind, cut.read.trouble.kind) << f->name << "\n" << file;
                EXPECT_EQ(troubleText(whole.read.trouble, t.letters, t.m),
                          troubleText(cut.read.trouble, t.letters, t.m));
                if (whole.read.trouble.kind == TableTrouble::Kind::none) {
                    EXPECT_EQ(whole.cells, cut.cells) << file;
                }
            }
        }
    }
}

}  // namespace
