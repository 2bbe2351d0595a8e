// --check's reader over every form a table is handed in: each form made in
// the test from random tables and read back cell for cell, each trouble of
// a form with the line it gets, and the slips of labelled rows placed.
#include "automaton.h"
#include "check.h"
#include "fair_grade.h"
#include "modes.h"
#include "output.h"
#include "read_bytes.h"
#include "session.h"
#include "table_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The forms, each a writing of the table cells of m states over letters,
// as a student or a program writes it. The model of each is its own text.
std::string joined(const std::vector<std::int32_t>& cells, std::size_t from, std::size_t m,
                   const std::string& between) {
    std::string s;
    for (std::size_t j = 0; j < m; ++j) s += (j ? between : "") + std::to_string(cells[from + j]);
    return s;
}

std::string states(std::size_t m, const std::string& between) {
    std::string s;
    for (std::size_t j = 0; j < m; ++j) s += (j ? between : "") + std::to_string(j);
    return s;
}

struct Form {
    const char* name;
    std::string (*write)(const std::string& letters, std::size_t m, const std::vector<std::int32_t>& cells);
};

// Each row as lead + letter + mark + the values joined by between, then end.
std::string rowsWith(const std::string& letters, std::size_t m, const std::vector<std::int32_t>& cells,
                     const std::string& lead, const std::string& mark, const std::string& between,
                     const std::string& end) {
    std::string s;
    for (std::size_t k = 0; k < letters.size(); ++k)
        s += lead + letters[k] + mark + joined(cells, k * m, m, between) + end;
    return s;
}

std::string utf16(const std::string& ascii, bool big) {
    std::string s = big ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) s += big ? std::string{'\0', c} : std::string{c, '\0'};
    return s;
}

const Form forms[] = {
    {"bare",
     [](auto& l, auto m, auto& c) {
         std::string s;
         for (std::size_t k = 0; k < l.size(); ++k) s += joined(c, k * m, m, " ") + "\n";
         return s;
     }},
    {"a:", [](auto& l, auto m, auto& c) { return rowsWith(l, m, c, "", ": ", " ", "\n"); }},
    {"a :", [](auto& l, auto m, auto& c) { return rowsWith(l, m, c, "", " : ", " ", "\n"); }},
    {"a =", [](auto& l, auto m, auto& c) { return rowsWith(l, m, c, "", " = ", " ", "\n"); }},
    {"a ->", [](auto& l, auto m, auto& c) { return rowsWith(l, m, c, "", " -> ", " ", "\n"); }},
    {"row a:", [](auto& l, auto m, auto& c) { return rowsWith(l, m, c, "row ", ": ", " ", "\n"); }},
    {"a:1,1", [](auto& l, auto m, auto& c) { return rowsWith(l, m, c, "", ":", ",", "\n"); }},
    {"CSV",
     [](auto& l, auto m, auto& c) { return "," + states(m, ",") + "\r\n" + rowsWith(l, m, c, "", ",", ",", "\r\n"); }},
    {"CSV with state",
     [](auto& l, auto m, auto& c) {
         return "state," + states(m, ",") + "\r\n" + rowsWith(l, m, c, "", ",", ",", "\r\n");
     }},
    {"TSV",
     [](auto& l, auto m, auto& c) { return "\t" + states(m, "\t") + "\n" + rowsWith(l, m, c, "", "\t", "\t", "\n"); }},
    {"header above labels",
     [](auto& l, auto m, auto& c) { return "   " + states(m, " ") + "\n" + rowsWith(l, m, c, "", ": ", " ", "\n"); }},
    {"Markdown",
     [](auto& l, auto m, auto& c) {
         std::string rule = "|---";
         for (std::size_t j = 0; j < m; ++j) rule += "|:-:";
         return "| | " + states(m, " | ") + " |\n" + rule + "|\n" + rowsWith(l, m, c, "| ", " | ", " | ", " |\n");
     }},
    {"LaTeX",
     [](auto& l, auto m, auto& c) {
         return "\\begin{tabular}{c|" + std::string(m, 'c') + "}\n\\hline\n & " + states(m, " & ") +
                " \\\\\n\\hline\n" + rowsWith(l, m, c, "", " & ", " & ", " \\\\\n") + "\\hline\n\\end{tabular}\n";
     }},
    {"LaTeX glued", [](auto& l, auto m, auto& c) { return rowsWith(l, m, c, "", "&", "&", "\\\\ \\hline\n"); }},
    {"// comments",
     [](auto& l, auto m, auto& c) { return "// Ann Smith\n" + rowsWith(l, m, c, "", ": ", " ", " // a row\n"); }},
    {"UTF-16 LE", [](auto& l, auto m, auto& c) { return utf16(rowsWith(l, m, c, "", ": ", " ", "\r\n"), false); }},
    {"UTF-16 BE",
     [](auto& l, auto m, auto& c) { return utf16("# x\n" + rowsWith(l, m, c, "", ", ", ",", "\n"), true); }},
};

// A random table of m states over letters, each value from -1 to m + 1.
std::vector<std::int32_t> randomTable(std::mt19937& rng, std::size_t entries, std::size_t m) {
    std::uniform_int_distribution<std::int32_t> value(-1, static_cast<std::int32_t>(m) + 1);
    std::vector<std::int32_t> cells(entries);
    for (auto& v : cells) v = value(rng);
    return cells;
}

TEST(ReaderForms, EveryFormReadsBackItsTableCellForCell) {
    std::mt19937 rng(31);
    for (const std::string pat : {"ab", "ababac", "aaabbaaaabbb", "xyz", "a"}) {
        const std::string letters = distinctLetters(pat);
        const std::size_t m = pat.size();
        for (int round = 0; round < 40; ++round) {
            std::vector<std::int32_t> cells = randomTable(rng, letters.size() * m, m);
            if (round == 0) cells = kmpAutomaton(pat, letters);
            for (const Form& f : forms) {
                const std::string bytes = f.write(letters, m, cells);
                for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{5}}) {
                    const ReadBack r = readBytes(pat, bytes, piece);
                    ASSERT_EQ(r.read.trouble.kind, TableTrouble::Kind::none)
                        << f.name << " " << pat << ": " << troubleText(r.read.trouble, letters, m) << "\n"
                        << bytes;
                    EXPECT_EQ(r.cells, cells) << f.name << " " << pat << "\n" << bytes;
                }
            }
            // A pattern's line before, and the whole session pasted.
            const std::string values = forms[0].write(letters, m, cells);
            for (const std::string& bytes : {pat + "\n" + values, converse(pat + "\n" + values + "abab\n").out}) {
                const ReadBack r = readBytes(pat, bytes);
                EXPECT_EQ(r.read.trouble.kind, TableTrouble::Kind::none) << bytes;
                EXPECT_EQ(r.cells, cells) << bytes;
            }
        }
    }
}

TEST(ReaderForms, EachFormOfTheClassGetsItsLine) {
    // Every form that a class handed in, with the line it gets now.
    const std::string pat = "ababac";
    const std::string A = "1 1 3 1 5 1\n0 2 0 4 0 4\n0 0 0 0 0 6\n";
    const std::string automaton = "the KMP automaton";
    const std::string session = converse(pat + "\n" + A + "abababac\n").out;
    const struct {
        std::string form, bytes, line;
    } cases[] = {
        {"a =", "a = 1 1 3 1 5 1\nb = 0 2 0 4 0 4\nc = 0 0 0 0 0 6\n", automaton},
        {"a :", "a : 1 1 3 1 5 1\nb : 0 2 0 4 0 4\nc : 0 0 0 0 0 6\n", automaton},
        {"a ->", "a -> 1 1 3 1 5 1\nb -> 0 2 0 4 0 4\nc -> 0 0 0 0 0 6\n", automaton},
        {"row a:", "row a: 1 1 3 1 5 1\nrow b: 0 2 0 4 0 4\nrow c: 0 0 0 0 0 6\n", automaton},
        {"a:1,1", "a:1,1,3,1,5,1\nb:0,2,0,4,0,4\nc:0,0,0,0,0,6\n", automaton},
        {"CSV", ",0,1,2,3,4,5\r\na,1,1,3,1,5,1\r\nb,0,2,0,4,0,4\r\nc,0,0,0,0,0,6\r\n", automaton},
        {"header above labels", "   0 1 2 3 4 5\na: 1 1 3 1 5 1\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 6\n", automaton},
        {"header above bare rows", "0 1 2 3 4 5\n" + A, automaton},
        {"Markdown",
         "|   | 0 | 1 | 2 | 3 | 4 | 5 |\n|---|---|---|---|---|---|---|\n| a | 1 | 1 | 3 | 1 | 5 | 1 |\n"
         "| b | 0 | 2 | 0 | 4 | 0 | 4 |\n| c | 0 | 0 | 0 | 0 | 0 | 6 |\n",
         automaton},
        {"LaTeX",
         "\\begin{tabular}{c|cccccc}\n & 0 & 1 & 2 & 3 & 4 & 5 \\\\ \\hline\na & 1 & 1 & 3 & 1 & 5 & 1 \\\\\n"
         "b & 0 & 2 & 0 & 4 & 0 & 4 \\\\\nc & 0 & 0 & 0 & 0 & 0 & 6 \\\\\n\\end{tabular}\n",
         automaton},
        {"the pattern first", "ababac\n" + A, automaton},
        {"another pattern first", "abcabd\n" + A, "** this is a table for abcabd"},
        {"a pasted session", session, automaton},
        {"// comments", "// Zoe\n" + A + "// done\n", automaton},
        {"UTF-16 LE", utf16("a: 1 1 3 1 5 1\r\nb: 0 2 0 4 0 4\r\nc: 0 0 0 0 0 6\r\n", false), automaton},
        {"UTF-16 BE", utf16(A, true), automaton},
        {"UTF-16 without its mark", utf16(A, false).substr(2), "** looks like UTF-16 without a byte-order mark"},
        {"empty", "", "** empty"},
        {"blanks and comments", "\n  \n# nothing\n", "** empty"},
        // Refusals name the form they saw.
        {"Markdown, a row short",
         "| | 0 | 1 | 2 | 3 | 4 | 5 |\n|---|---|---|---|---|---|---|\n| a | 1 | 1 | 3 | 1 | 5 | 1 |\n"
         "| b | 0 | 2 | 0 | 4 |\n",
         "** looks like a Markdown table, but row b has 4 values, the table's rows have 6"},
        {"Markdown, a word", "| a | 1 | 1 | x | 1 | 5 | 1 |\n",
         "** looks like a Markdown table, but value 3 of row a is not a 32-bit integer: \"x\""},
        {"LaTeX, a row twice", "\\begin{tabular}{ccc}\na & 1 & 1 & 3 & 1 & 5 & 1 \\\\\na & 1 \\\\\n",
         "** looks like a LaTeX tabular, but row a is given twice"},
        {"CSV, a row missing", ",0,1,2,3,4,5\r\na,1,1,3,1,5,1\r\nc,0,0,0,0,0,6\r\n",
         "** looks like a CSV export, but row b is missing"},
        {"a session, cut before the echo", session.substr(0, session.find("Here is")),
         "** looks like a pasted session, but it holds no matrix echo"},
        {"an echo, a row long", "Here is your DFA matrix:\na:     1  1  3  1  5  9  9\n",
         "** looks like the program's matrix echo, but row a has 7 values, the table's rows have 6"},
        // Slips in labelled rows placed, by the fit of bare values, and
        // graded as mended when every other row was read and is right.
        {"a row, a value missing", "a: 1 1 3 1 5 1\nb: 0 2 0 4 4\nc: 0 0 0 0 0 6\n",
         "differs: row b: a value is missing at state 4; graded as mended"},
        {"a row, one too many", "a: 1 1 3 1 5 1\nb: 0 2 9 0 4 0 4\nc: 0 0 0 0 0 6\n",
         "differs: row b: one value too many at state 2; graded as mended"},
        {"a row, two too many", "a: 1 1 3 1 5 1\nb: 0 2 9 9 0 4 0 4\n",
         "** row b has 8 values, the table's rows have 6"},
        {"a row, a value missing and one wrong", "a: 1 1 3 1 5 1\nb: 0 2 0 4 5\n",
         "** row b has 5 values, the table's rows have 6"},
        {"a Markdown row, a value missing", "| a | 1 | 1 | 3 | 1 | 5 |\n",
         "** looks like a Markdown table, but row a: a value is missing at state 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(lineOf(pat, c.bytes), c.line) << c.form << ":\n" << c.bytes;
}

TEST(ReaderForms, QuotedCsvCellsReadAsRfc4180HasThem) {
    // Spreadsheet exports written by hand, each from the table beside it,
    // read back cell for cell at every cut of the takes.
    const std::vector<std::int32_t> A = {1, 1, 3, 1, 5, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 6};
    const std::vector<std::int32_t> W = {1, 0, 3, 1, 5, 1, 0, 9, 0, 4, 0, 4, 0, 0, 0, 0, 0, -1};
    const struct {
        std::string form, pat, bytes;
        std::vector<std::int32_t> table;
    } cases[] = {
        {"every cell quoted, CRLF", "ababac",
         "\"state\",\"0\",\"1\",\"2\",\"3\",\"4\",\"5\"\r\n\"a\",\"1\",\"1\",\"3\",\"1\",\"5\",\"1\"\r\n"
         "\"b\",\"0\",\"2\",\"0\",\"4\",\"0\",\"4\"\r\n\"c\",\"0\",\"0\",\"0\",\"0\",\"0\",\"6\"\r\n",
         A},
        {"blanks inside quotes", "ababac",
         "\" state \",\" 0 \",\" 1\",\"2 \",\"  3\",\"4\",\"5\"\r\n\" a \",\"1\",\" 0 \",\"3\",\"1\",\"5\",\"1\"\r\n"
         "\"b \",\" 0\",\"9 \",\"0\",\"4\",\"0\",\"4\"\r\n\"  c\",\"0\",\"0\",\"0\",\"0\",\"0\",\" -1 \"\r\n",
         W},
        {"tabs inside quotes", "ababac",
         "\"state\",\"\t0\",\"1\t\",\"2\",\"3\",\"4\",\"5\"\n\"a\",\"\t1\",\"0\",\"3\",\"1\",\"5\",\"1\"\n"
         "\"b\",\"0\",\"9\",\"0\",\"4\",\"0\",\"4\"\n\"c\",\"0\",\"0\",\"0\",\"0\",\"0\",\"-1\t\"\n",
         W},
        {"the corner empty, quoted, no last line end", "ababac",
         "\"\",\"0\",\"1\",\"2\",\"3\",\"4\",\"5\"\n\"a\",\"1\",\"1\",\"3\",\"1\",\"5\",\"1\"\n"
         "\"b\",\"0\",\"2\",\"0\",\"4\",\"0\",\"4\"\n\"c\",\"0\",\"0\",\"0\",\"0\",\"0\",\"6\"",
         A},
        {"the corner blank", "ababac",
         "\"  \",\" 0\",\"1\",\"2\",\"3\",\"4\",\"5\"\r\n\"a\",\"1\",\"0\",\"3\",\"1\",\"5\",\"1\"\r\n"
         "\"b\",\"0\",\"9\",\"0\",\"4\",\"0\",\"4\"\r\n\"c\",\"0\",\"0\",\"0\",\"0\",\"0\",\"-1\"\r\n",
         W},
        {"a corner c\\q quoted", "ababac",
         "\"c\\q\",\"0\",\"1\",\"2\",\"3\",\"4\",\"5\"\r\n\"a\",\"1\",\"1\",\"3\",\"1\",\"5\",\"1\"\r\n"
         "\"b\",\"0\",\"2\",\"0\",\"4\",\"0\",\"4\"\r\n\"c\",\"0\",\"0\",\"0\",\"0\",\"0\",\"6\"\r\n",
         A},
        {"labels holding their quotes, doubled", "ababac",
         "\"state\",\"0\",\"1\",\"2\",\"3\",\"4\",\"5\"\r\n\"\"\"a\"\"\",\"1\",\"0\",\"3\",\"1\",\"5\",\"1\"\r\n"
         "\" \"\"b\"\" \",\"0\",\"9\",\"0\",\"4\",\"0\",\"4\"\r\n\"c\",\"0\",\"0\",\"0\",\"0\",\"0\",\"-1\"\r\n",
         W},
        {"labels a:, quoted, no header", "ababac",
         "\"a:\",\"1\",\"1\",\"3\",\"1\",\"5\",\"1\"\r\n\"b:\",\" 0\",\"2\",\"0\",\"4\",\"0\",\"4\"\r\n"
         "\"c:\",\"0\",\"0\",\"0\",\"0\",\"0\",\"6 \"\r\n",
         A},
        {"some cells quoted, some not", "ababac",
         "state,\"0\",1,\" 2\",3,4,5\na,\" 1\",0,3,1,5,1\n\" b\",0,\"9\",0,4,0,4\nc,0,0,0,0,0,\"-1\"\n", W},
        {"bare rows, every value quoted", "ababac",
         "\"1\",\" 1\",\"3\",\"1\",\"5\",\"1\"\n\"0\",\"2\",\"0\",\"4\",\"0\",\"4\"\n\"0\",\"0\",\"0\",\"0\",\"0\",\"6 "
         "\"\n",
         A},
        {"a comma that is a letter, blanks around it",
         "a,a",
         "\"state\",\"0\",\"1\",\"2\"\r\n\" , \",\"0\",\" 2 \",\"0\"\r\n\"a\",\"1\",\"1\",\"3\"\r\n",
         {0, 2, 0, 1, 1, 3}},
        {"a quote that is a letter, doubled",
         "a\"a",
         "\"state\",\"0\",\"1\",\"2\"\r\n\"\"\"\",\"0\",\"2\",\"0\"\r\n\"a\",\"1\",\"1\",\"3\"\r\n",
         {0, 2, 0, 1, 1, 3}},
        {"a quote that is a letter, blanks around it",
         "a\"a",
         "\"\",\"0\",\"1\",\"2\"\r\n\" \"\" \",\"0\",\"1\",\"0\"\r\n\"a\",\"1\",\" 1\",\"3\"\r\n",
         {0, 1, 0, 1, 1, 3}},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {SIZE_MAX, std::size_t{1}, std::size_t{3}}) {
            const ReadBack r = readBytes(c.pat, c.bytes, piece);
            EXPECT_EQ(r.read.trouble.kind, TableTrouble::Kind::none)
                << c.form << ": " << troubleText(r.read.trouble, distinctLetters(c.pat), c.pat.size());
            EXPECT_EQ(r.cells, c.table) << c.form << ":\n" << c.bytes;
        }
    }
}

TEST(ReaderForms, AQuotedCsvCellThatIsNoValueNorLabelIsRefusedInWords) {
    // The line of each, the cell named as it is written; and quotes in a
    // file that is no CSV read as they always have.
    const std::string pat = "ababac", head = "\"state\",\"0\",\"1\",\"2\",\"3\",\"4\",\"5\"\r\n";
    const struct {
        std::string form, bytes, line;
    } cases[] = {
        {"a comma in a value", head + "\"a\",\"1\",\"1,2\",\"3\",\"1\",\"5\",\"1\"\r\n",
         "** looks like a CSV export, but value 2 of row a is not a 32-bit integer: \"\\\"1,2\\\"\""},
        {"a doubled quote in a value", head + "\"a\",\"1\",\"1\"\"\",\"3\",\"1\",\"5\",\"1\"\r\n",
         "** looks like a CSV export, but value 2 of row a is not a 32-bit integer: \"\\\"1\\\"\\\"\\\"\""},
        {"two values in one cell", head + "\"a\",\"1\",\"1 3\",\"1\",\"5\",\"1\"\r\n",
         "** looks like a CSV export, but value 2 of row a is not a 32-bit integer: \"\\\"1 3\\\"\""},
        {"a value in quotes of its own", head + "\"a\",\"\"\"1\"\"\",\"1\",\"3\",\"1\",\"5\",\"1\"\r\n",
         "** looks like a CSV export, but value 1 of row a is not a 32-bit integer: \"\\\"\\\"\\\"1\\\"\\\"\\\"\""},
        {"a comma in a bare value", "\"1\",\"1,3\",\"1\"\n",
         "** looks like a CSV export, but value 2 is not a 32-bit integer: \"\\\"1,3\\\"\""},
        {"a label of no letter, holding a comma", head + "\"a,b\",\"1\",\"1\",\"3\",\"1\",\"5\",\"1\"\r\n",
         "** looks like a CSV export, but value 1 is not a 32-bit integer: \"\\\"a,b\\\"\""},
        {"no CSV: a value in quotes with blanks", "a: \" 1 \" 1 3 1 5 1\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 6\n",
         "** value 1 of row a is not a 32-bit integer: \"\\\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(lineOf(pat, c.bytes), c.line) << c.form << ":\n" << c.bytes;
}

TEST(ReaderForms, ARowSlipIsPlacedAtEveryState) {
    // Every value dropped from or added to every row, against the model of
    // the fit: the first state that differs is where the slip is.
    const std::string pat = "aaabbaaaabbb", letters = distinctLetters(pat);
    const std::size_t m = pat.size();
    const std::vector<std::int32_t> A = kmpAutomaton(pat, letters);
    for (std::size_t k = 0; k < letters.size(); ++k) {
        for (std::size_t j = 0; j <= m; ++j) {
            for (const bool add : {false, true}) {
                if (!add && j == m) continue;
                std::vector<std::int32_t> row(A.begin() + static_cast<std::ptrdiff_t>(k * m),
                                              A.begin() + static_cast<std::ptrdiff_t>((k + 1) * m));
                if (add)
                    row.insert(row.begin() + static_cast<std::ptrdiff_t>(j), 99);
                else
                    row.erase(row.begin() + static_cast<std::ptrdiff_t>(j));
                // The model: the first state where the typed row and the
                // automaton's part, or where the shorter one ends.
                std::size_t at = 0;
                while (at < row.size() && at < m && row[at] == A[k * m + at]) ++at;
                std::string bytes;
                for (std::size_t r = 0; r < letters.size(); ++r) {
                    bytes += std::string(1, letters[r]) + ":";
                    if (r == k)
                        for (const std::int32_t v : row) bytes += " " + std::to_string(v);
                    else
                        bytes += " " + joined(A, r * m, m, " ");
                    bytes += "\n";
                }
                const std::string line = lineOf(pat, bytes);
                // Every other row read and right: graded as mended, the
                // rows after one short read too (it stopped the reading).
                const std::string placed = "differs: row " + std::string(1, letters[k]) +
                                           (add ? ": one value too many at state " : ": a value is missing at state ") +
                                           std::to_string(at) + "; graded as mended";
                // A value dropped at the end of a row is placed where the
                // row stops, which is the end; the same state either way.
                EXPECT_EQ(line, placed) << bytes;
            }
        }
    }
}

// The status and the line after "f: " of --check, and its JSON score.
struct Graded {
    std::string line;
    int status;
    std::string score;
};

Graded gradedOf(const std::string& pat, const std::string& bytes) {
    Graded g;
    for (const bool json : {false, true}) {
        std::ostringstream written;
        int status;
        {
            Output out(*written.rdbuf());
            std::vector<char> buffer;
            TableSource source(bytes, buffer);
            status = checkInput(pat, "f", source, out, json);
            out.flush();
        }
        const std::string s = written.str();
        if (json) {
            const std::size_t at = s.find("\"score\":") + 8;
            g.score = s.substr(at, s.find(',', at) - at);
        } else {
            g.line = s.substr(3, s.size() - 4);
            g.status = status;
        }
    }
    return g;
}

TEST(ReaderForms, StatesNumberedFromOneAreGradedOneLess) {
    // A table each of whose values is one more, so that some value is
    // m + 1, which no state is: graded as the table one less, the line
    // saying so, its status that table's and its score one entry less; the reader's
    // convention says it. The model: the line of the table one less, with
    // the clause before the root mistakes' (the last clause) when there is
    // one.
    std::mt19937 rng(7);
    int taken = 0, left = 0;
    const std::string clause = "; the states look numbered from 1";
    for (const std::string pat : {"ababac", "aab", "a", "abcabd"}) {
        const std::string letters = distinctLetters(pat);
        const std::size_t m = pat.size(), N = letters.size() * m;
        for (int round = 0; round < 30; ++round) {
            std::vector<std::int32_t> cells = kmpAutomaton(pat, letters);
            for (int k = 0; k < round % 3; ++k) cells[rng() % N] = static_cast<std::int32_t>(rng() % (m + 1));
            std::vector<std::int32_t> more = cells;
            for (auto& v : more) ++v;
            const std::string written = forms[0].write(letters, m, more);
            if (std::find(more.begin(), more.end(), static_cast<std::int32_t>(m + 1)) == more.end()) continue;
            EXPECT_EQ(readBytes(pat, written).read.convention, TableConvention::fromOne) << written;
            const Graded asRead = gradedOf(pat, forms[0].write(letters, m, cells)), g = gradedOf(pat, written);
            // The convention is taken when it scores more, its one entry
            // counted, than the values as typed (a fair grader's score,
            // fair_grade.h): never for one entry, nor on a tie.
            const std::uint64_t shifted = fair::typed(pat, cells, false).points,
                                typed = fair::typed(pat, more, false).points;
            const bool take = N >= 2 && (fair::oneMoreEach(more, fair::Cells(kmpAutomaton(pat, letters))) ||
                                         (shifted > 0 && shifted - 1 > typed));
            if (!take) {
                EXPECT_EQ(g.line.find(clause), std::string::npos) << written;
                ++left;
                continue;
            }
            ++taken;
            std::string expected = asRead.line;
            const std::size_t roots = expected.rfind("; root mistake");
            expected.insert(roots == std::string::npos ? expected.size() : roots, clause);
            EXPECT_EQ(g.line, expected) << written;
            EXPECT_EQ(g.status, asRead.status) << written;
            if (asRead.status == 0) {
                std::ostringstream less;
                less << static_cast<double>(N - 1) / static_cast<double>(N);
                EXPECT_EQ(g.score.substr(0, 6), less.str().substr(0, 6)) << written;
            }
        }
    }
    EXPECT_GT(taken, 20);
    EXPECT_GT(left, 5);
    // Without a value m + 1 the values are the states they say.
    const std::string ones = "1 1 3 1 5 1\n1 2 1 4 1 4\n1 1 1 1 1 6\n";
    EXPECT_EQ(readBytes("ababac", ones).read.convention, TableConvention::none);
    EXPECT_EQ(gradedOf("ababac", ones).line.find(clause), std::string::npos);
    // Nor when the table one less checks no better.
    EXPECT_EQ(readBytes("ab", "1 3 1 1\n").read.convention, TableConvention::fromOne);
    const Graded worse = gradedOf("ab", "1 3 1 1\n");  // 3 entries differ either way
    EXPECT_EQ(worse.line.find(clause), std::string::npos) << worse.line;
}

TEST(ReaderForms, ACountOfRowsWithAColumnForStateMIsNamed) {
    const std::string pat = "ababac";
    // ReadBack whole, such a table is graded (AColumnForStateMIsGradedAsTheMatchState);
    // a count that only looks so is named.
    EXPECT_EQ(lineOf(pat, "1 1 3 1 5 1 1\n0 2 0 4 0 4 0\n0 0 0 0 0 6 0"),
              "the KMP automaton; read with a column for state 6, the state of the full match");
    // Not when the lines do not hold it.
    EXPECT_EQ(lineOf(pat, "1 1 3 1 5 1 1 0 2 0 4 0 4 0 0 0 0 0 0 6 0\n"), "** 21 values, the table has 18");
    EXPECT_EQ(lineOf(pat, "1 1 3 1 5 1 1\n0 2 0 4 0 4 0\n0 0 0 0 0 6\n0\n"), "** 21 values, the table has 18");
    // Labelled rows of m + 1 each, in any order; one such row among rows
    // of m is that row's slip, wherever it comes.
    EXPECT_EQ(lineOf(pat, "c: 0 0 0 0 0 6 0\na: 1 1 3 1 5 1 1\nb: 0 2 0 4 0 4 0\n"),
              "the KMP automaton; read with a column for state 6, the state of the full match");
    EXPECT_EQ(lineOf(pat, "a: 1 1 3 1 5 1 1\nb: 0 2 0 4 0 4\nc: 0 0 0 0 0 6\n"),
              "differs: row a: one value too many at state 6; graded as mended");
    EXPECT_EQ(lineOf(pat, "a: 1 1 3 1 5 1\nb: 0 2 0 4 0 4\nc: 0 0 9 0 0 0 6\n"),
              "differs: row c: one value too many at state 2; graded as mended");
    // Another row's trouble before the end is that row's.
    EXPECT_EQ(lineOf(pat, "a: 1 1 3 1 5 1 1\nb: 0 2 0 4\n"), "** row b has 4 values, the table's rows have 6");
}

// The automaton of pat with a state for the full match, brute force over
// the definition: from state j on letter c, the longest prefix of pat, of
// at most m letters, that ends pat's first j letters and c. Row-major,
// rows of m + 1.
std::vector<std::int32_t> matchModel(const std::string& pat, const std::string& letters) {
    const std::size_t m = pat.size();
    std::vector<std::int32_t> t;
    for (const char c : letters)
        for (std::size_t j = 0; j <= m; ++j) {
            const std::string read = pat.substr(0, j) + c;
            std::size_t k = std::min(m, read.size());
            while (k > 0 && read.compare(read.size() - k, k, pat, 0, k) != 0) --k;
            t.push_back(static_cast<std::int32_t>(k));
        }
    return t;
}

// What checkInput writes on bytes, as a line or JSON, read from memory or
// through a pipe.
std::string checkedOf(const std::string& pat, const std::string& bytes, bool json, bool pipe) {
    std::ostringstream written;
    Output out(*written.rdbuf());
    std::vector<char> buffer;
    if (!pipe) {
        TableSource source(bytes, buffer);
        checkInput(pat, "f", source, out, json);
    } else {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        TableSource source([&](char* into, std::size_t room) { return ::read(ends[0], into, room); }, buffer);
        checkInput(pat, "f", source, out, json);
        ::close(ends[0]);
    }
    out.flush();
    return written.str();
}

TEST(ReaderForms, AColumnForStateMIsGradedAsTheMatchState) {
    // Bare lines and labelled rows of m + 1 values, right and with one
    // entry wrong (in state m's column or before it), from memory and from
    // a pipe: each graded as the automaton with a state for the match.
    struct Case {
        std::string pat;
        std::size_t row, state;  // the entry made wrong, when wrong
        bool wrong, labelled;
    };
    const std::vector<Case> cases = {
        {"ababac", 0, 6, false, false}, {"ababac", 0, 6, false, true}, {"ababac", 1, 6, true, false},
        {"ababac", 2, 6, true, true},   {"ababac", 0, 2, true, false}, {"ababac", 1, 3, true, true},
        {"aab", 0, 3, true, false},     {"aab", 1, 3, true, true},     {"aaaa", 0, 4, false, false},
        {"aaaa", 0, 4, true, true},     {"abcab", 2, 5, true, false},  {"abcab", 0, 1, true, true},
    };
    for (const Case& c : cases) {
        const std::string letters = distinctLetters(c.pat);
        const std::size_t m = c.pat.size(), states = m + 1;
        const std::vector<std::int32_t> right = matchModel(c.pat, letters);
        std::vector<std::int32_t> table = right;
        const std::size_t at = c.row * states + c.state;
        if (c.wrong) table[at] = right[at] == 0 ? 1 : 0;
        std::string bytes;
        for (std::size_t k = 0; k < letters.size(); ++k) {
            if (c.labelled) bytes += std::string(1, letters[k]) + ": ";
            bytes += joined(table, k * states, states, " ") + "\n";
        }
        const std::string clause =
            "; read with a column for state " + std::to_string(m) + ", the state of the full match";
        std::string head = "f: the KMP automaton";
        if (c.wrong)
            head = "f: differs in 1 of " + std::to_string(right.size()) + " entries: " + letters[c.row] + " at " +
                   std::to_string(c.state) + " is " + std::to_string(table[at]) + ", should be " +
                   std::to_string(right[at]);
        for (const bool pipe : {false, true}) {
            const std::string line = checkedOf(c.pat, bytes, false, pipe);
            EXPECT_EQ(line.rfind(head, 0), 0u) << line << bytes;
            EXPECT_EQ(line.substr(line.size() - clause.size() - 1), clause + "\n") << line << bytes;
            if (!c.wrong) {
                EXPECT_EQ(line, head + clause + "\n") << bytes;
            }
            const std::string json = checkedOf(c.pat, bytes, true, pipe);
            for (const std::string& part : {std::string("\"result\":\"") + (c.wrong ? "differs" : "automaton") + "\"",
                                            "\"entries\":" + std::to_string(right.size()),
                                            "\"right\":" + std::to_string(right.size() - (c.wrong ? 1 : 0)),
                                            std::string("\"trouble\":null"), std::string("\"form\":\"dfa-match\"")})
                EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json << bytes;
        }
    }
}

}  // namespace
