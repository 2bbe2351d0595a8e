// Every output of one class says the same of each file: a generator here
// writes a class of every kind of hand-in (right, one entry wrong, one
// carried forward, rows swapped, a value missing or extra, a labelled row
// one short, the last state's column left out, a column for state m right
// and wrong, numbered from 1, renumbered, zeros, trouble, a file missing),
// each in several of the forms the reader takes (bare rows, labels, CSV,
// Markdown, a transition list, JSON, JFLAP, DOT, the last three leaving
// some edges to state 0 out), and grades it once per
// output: --json by both rules, --csv, --csv=moodle, --csv=canvas, the
// lines, --summary, --feedback, and --gradescope, --prairielearn and
// --coderunner for each file. Each file's result, points, max and score
// must be the same in all of them and the fair grader's (fair_grade.h,
// written from the definitions, sharing nothing with the program); its
// slip, renumbering and convention named alike; its status the same; and
// the summary a recount of the JSON.
#include "child.h"
#include "csv.h"
#include "fair_grade.h"
#include "json_parse.h"
#include "oracle.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Cells = std::vector<std::int32_t>;
using fair::lettersOf;

std::string num(std::int64_t v) { return std::to_string(v); }

// The forms a table is written in, each from its cells (columns values a
// row, INT32_MIN for a value left out at a row's end).
enum class Form { bare, labelled, csv, markdown, list, json, jflap, dot };
const char* const formNames[] = {"bare", "labelled", "CSV", "Markdown", "list", "JSON", "JFLAP", "DOT"};

std::string rowValues(const Cells& T, std::size_t k, std::size_t columns, const std::string& between) {
    std::string s;
    for (std::size_t j = 0; j < columns; ++j) {
        const std::int32_t v = T[k * columns + j];
        if (v != INT32_MIN) s += (j ? between : "") + num(v);
    }
    return s;
}

// forEdges calls edge(state, letter, target) for each entry of T as an
// edge, state by state, but for some of those to state 0, which a
// drawing or a list may leave out (every other one).
template <class Edge>
void forEdges(const Cells& T, const std::string& letters, std::size_t columns, Edge edge) {
    for (std::size_t j = 0; j < columns; ++j)
        for (std::size_t k = 0; k < letters.size(); ++k)
            if (T[k * columns + j] != 0 || (j + k) % 2 == 0)
                edge(num(static_cast<std::int64_t>(j)), letters[k], num(T[k * columns + j]));
}

std::string written(Form form, const std::string& letters, const Cells& T, std::size_t columns) {
    const std::size_t L = letters.size();
    std::string s;
    switch (form) {
    case Form::bare:
        for (std::size_t k = 0; k < L; ++k) s += rowValues(T, k, columns, " ") + "\n";
        return s;
    case Form::labelled:
        for (std::size_t k = 0; k < L; ++k)
            s += std::string(1, letters[k]) + ": " + rowValues(T, k, columns, " ") + "\n";
        return s;
    case Form::csv:
    case Form::markdown: {
        const bool md = form == Form::markdown;
        s = md ? "| |" : "state";
        for (std::size_t j = 0; j < columns; ++j)
            s += md ? " " + num(static_cast<std::int64_t>(j)) + " |" : "," + num(static_cast<std::int64_t>(j));
        s += "\n";
        if (md) {
            s += "|---|";
            for (std::size_t j = 0; j < columns; ++j) s += "---|";
            s += "\n";
        }
        for (std::size_t k = 0; k < L; ++k)
            s += md ? "| " + std::string(1, letters[k]) + " | " + rowValues(T, k, columns, " | ") + " |\n"
                    : std::string(1, letters[k]) + "," + rowValues(T, k, columns, ",") + "\n";
        return s;
    }
    case Form::json:
        s = "{";
        for (std::size_t k = 0; k < L; ++k)
            s += (k ? ", \"" : "\"") + std::string(1, letters[k]) + "\": [" + rowValues(T, k, columns, ", ") + "]";
        return s + "}\n";
    case Form::list:
        forEdges(T, letters, columns,
                 [&](const std::string& j, char c, const std::string& to) { s += j + " --" + c + "--> " + to + "\n"; });
        return s;
    case Form::jflap:
        s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<structure>\n  <type>fa</type>\n  "
            "<automaton>\n";
        for (std::size_t j = 0; j <= columns; ++j)
            s += "    <state id=\"" + num(static_cast<std::int64_t>(j)) + "\" name=\"q" +
                 num(static_cast<std::int64_t>(j)) + "\"><x>" + num(static_cast<std::int64_t>(90 * j)) +
                 ".0</x><y>50.0</y>" + (j == 0 ? "<initial/>" : "") + (j == columns ? "<final/>" : "") + "</state>\n";
        forEdges(T, letters, columns, [&](const std::string& j, char c, const std::string& to) {
            s += "    <transition><from>" + j + "</from><to>" + to + "</to><read>" + c + "</read></transition>\n";
        });
        return s + "  </automaton>\n</structure>\n";
    case Form::dot:
        s = "digraph dfa {\n  rankdir=LR;\n";
        forEdges(T, letters, columns, [&](const std::string& j, char c, const std::string& to) {
            s += "  " + j + " -> " + to + " [label=\"" + c + "\"];\n";
        });
        return s + "}\n";
    }
    return s;
}

// HandIn: one student's file and what a fair grader gives it.
struct HandIn {
    std::string id, pattern, kind, form, bytes;
    bool present = true;
    std::string result;  // automaton, differs, renumbered, trouble or missing
    std::uint64_t follow = 0, strict = 0, max = 0;
    std::int64_t entries = -1, right = -1;  // as read, as the convention reads them; -1 for a file not read whole
    std::string cause;                      // slip, renumbering, convention, zeros or none
    std::string convention;                 // from_one, match_column or none
};

// The table built column by column as the construction builds it, from
// the student's own earlier columns, with entry (k0, j0) set to v as it is
// built: a wrong entry carried forward.
Cells builtWith(const std::string& pat, std::size_t k0, std::size_t j0, std::int32_t v) {
    const std::string letters = lettersOf(pat);
    const std::size_t m = pat.size(), L = letters.size();
    Cells T(L * m, 0);
    std::size_t X = 0;
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t k = 0; k < L && j > 0; ++k) T[k * m + j] = T[k * m + X];
        T[letters.find(pat[j]) * m + j] = static_cast<std::int32_t>(j + 1);
        if (j == j0) T[k0 * m + j] = v;
        if (j > 0) {
            const std::int32_t next = T[letters.find(pat[j]) * m + X];
            X = next >= 0 && static_cast<std::size_t>(next) <= j ? static_cast<std::size_t>(next) : 0;
        }
    }
    return T;
}

// graded: h with the fair grade of T, letters x m, as read.
HandIn graded(HandIn h, const Cells& T) {
    const fair::Grade f = fair::grade(h.pattern, T, false), s = fair::grade(h.pattern, T, true);
    h.follow = f.points;
    h.strict = s.points;
    h.max = f.max;
    h.cause = f.cause.empty() ? "none" : f.cause;
    h.convention = f.fromOne ? "from_one" : "none";
    const Cells A = correctCells(h.pattern);
    Cells read = T;
    if (h.convention == "from_one")
        for (std::int32_t& v : read) --v;
    h.result = read == A ? "automaton" : f.cause == "renumbering" ? "renumbered" : "differs";
    h.entries = static_cast<std::int64_t>(T.size());
    h.right = 0;
    for (std::size_t e = 0; e < T.size(); ++e) h.right += read[e] == A[e];
    return h;
}

// mended: h, of bytes that one slip of the count explains: graded as
// mended by follow-through, less one; strictly (and right) the values
// placed right where they stand, strict of them.
HandIn mended(HandIn h, const std::string& bytes, std::uint64_t strict) {
    h.bytes = bytes;
    h.follow = h.max - 1;
    h.strict = strict;
    h.entries = static_cast<std::int64_t>(h.max);
    h.right = static_cast<std::int64_t>(strict);
    h.result = "differs";
    h.cause = "slip";
    h.convention = "none";
    return h;
}

const std::string patterns[] = {"ababac", "aaab", "caca", "abcabd"};
const char* const kinds[] = {"right",           "one wrong",
                             "carried forward", "rows swapped",
                             "state by state",  "value missing, count right",
                             "value missing",   "value extra",
                             "row short",       "no last column",
                             "match column",    "match column wrong",
                             "from one",        "from one, one wrong",
                             "renumbered",      "renumbered, one wrong",
                             "zeros",           "a word",
                             "empty",           "a PDF",
                             "missing"};

// The forms each kind is written in: a slip of the count only in bare
// values, a labelled row only labelled, a convention of numbers only in
// forms that number by value.
std::vector<Form> formsOf(const std::string& kind) {
    if (kind == "value missing" || kind == "value extra" || kind == "state by state" ||
        kind == "value missing, count right")
        return {Form::bare};
    if (kind == "row short") return {Form::labelled};
    if (kind == "no last column" || kind == "match column" || kind == "match column wrong")
        return {Form::bare, Form::labelled, Form::csv, Form::markdown};
    if (kind == "from one" || kind == "from one, one wrong")
        return {Form::bare, Form::labelled, Form::csv, Form::markdown, Form::json};
    if (kind == "renumbered" || kind == "renumbered, one wrong")
        return {Form::bare, Form::labelled, Form::csv, Form::list, Form::json};
    return {Form::bare, Form::labelled, Form::csv, Form::markdown, Form::list, Form::json, Form::jflap, Form::dot};
}

HandIn handIn(const std::string& pat, const std::string& kind, Form form, std::mt19937& rng) {
    const std::string letters = lettersOf(pat);
    const std::size_t m = pat.size(), L = letters.size() * m;
    const Cells A = correctCells(pat);
    HandIn h;
    h.pattern = pat;
    h.kind = kind;
    h.form = formNames[static_cast<int>(form)];
    h.max = L;
    auto trouble = [&](const std::string& bytes) {
        h.bytes = bytes;
        h.result = "trouble";
        h.cause = h.convention = "none";
        return h;
    };
    if (kind == "a word") return trouble("I do not know how to do this\n");
    if (kind == "empty") return trouble("");
    if (kind == "a PDF") return trouble("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n");
    if (kind == "missing") {
        h.present = false;
        h.result = "missing";
        h.cause = h.convention = "none";
        return h;
    }
    if (kind == "value missing" || kind == "value extra") {
        // Graded as mended; strictly, the values placed right where they stand.
        Cells values = A;
        std::size_t p = rng() % L;
        if (kind == "value missing") {
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(p));
        } else {
            while (p + 1 < L && A[p] == A[p + 1]) ++p;  // one too many where it differs from the next
            values.insert(values.begin() + static_cast<std::ptrdiff_t>(p), A[p]);
        }
        std::string s;
        for (const std::int32_t v : values) s += num(v) + " ";
        std::uint64_t strict = 0;
        for (std::size_t e = 0; e < std::min(values.size(), L); ++e) strict += values[e] == A[e];
        return mended(h, s + "\n", strict);
    }
    if (kind == "row short") {
        // One labelled row a value short where it is not the row's last:
        // graded as mended; strictly, its values placed right where they
        // stand, the row's last missing.
        const std::size_t k = rng() % letters.size();
        std::size_t p = rng() % (m - 1);
        while (p + 1 < m && A[k * m + p] == A[k * m + p + 1]) ++p;
        Cells T = A;
        T.erase(T.begin() + static_cast<std::ptrdiff_t>(k * m + p));
        T.insert(T.begin() + static_cast<std::ptrdiff_t>(k * m + m - 1), INT32_MIN);
        std::uint64_t strict = 0;
        for (std::size_t e = 0; e < L; ++e) strict += T[e] == A[e];
        return mended(h, written(Form::labelled, letters, T, m), strict);
    }
    if (kind == "match column" || kind == "match column wrong") {
        // Read, its wrong entries costing one each, adding nothing to max.
        Cells W = fair::withMatchColumn(pat);
        if (kind == "match column wrong") W[m] = W[m] == 0 ? static_cast<std::int32_t>(m) : 0;
        h.bytes = written(form, letters, W, m + 1);
        h.follow = h.strict = kind == "match column" ? L : L - 1;
        h.entries = static_cast<std::int64_t>(W.size());
        h.right = h.entries - (kind == "match column" ? 0 : 1);
        h.result = kind == "match column" ? "automaton" : "differs";
        h.cause = "none";
        h.convention = "match_column";
        return h;
    }
    Cells T = A;
    if (kind == "one wrong") {
        const std::size_t e = rng() % L;
        T[e] = static_cast<std::int32_t>((A[e] + 1 + rng() % m) % (m + 1));
    } else if (kind == "carried forward") {
        // A letter other than the pattern's at a state from 1, wrong as the
        // table is built, so that later columns copy it.
        std::size_t k = 0, j = 0;
        do {
            k = rng() % letters.size();
            j = 1 + rng() % (m - 1);
        } while (letters[k] == pat[j]);
        T = builtWith(pat, k, j, static_cast<std::int32_t>((A[k * m + j] + 1 + rng() % j) % (j + 1)));
    } else if (kind == "state by state") {
        for (std::size_t q = 0; q < L; ++q) T[q] = A[q % letters.size() * m + q / letters.size()];
    } else if (kind == "value missing, count right") {
        // A value left out inside, a 0 typed at the end for it.
        T.erase(T.begin() + static_cast<std::ptrdiff_t>(1 + rng() % (L - 2)));
        T.push_back(0);
    } else if (kind == "rows swapped") {
        std::rotate(T.begin(), T.begin() + static_cast<std::ptrdiff_t>(m), T.end());
    } else if (kind == "from one" || kind == "from one, one wrong") {
        for (std::int32_t& v : T) ++v;
    } else if (kind == "renumbered" || kind == "renumbered, one wrong") {
        T = fair::swapped12(pat);
    } else if (kind == "zeros") {
        std::fill(T.begin(), T.end(), 0);
    }
    if (kind == "from one, one wrong" || kind == "renumbered, one wrong") {
        const std::size_t e = rng() % L;
        T[e] = static_cast<std::int32_t>((T[e] + 1 + rng() % m) % (m + 1));
    }
    if (kind == "no last column") {
        // One other entry wrong too: graded on the entries present.
        T[rng() % L] = static_cast<std::int32_t>(rng() % (m + 1));
        for (std::size_t k = 0; k < letters.size(); ++k) T[k * m + m - 1] = INT32_MIN;
        h.bytes = written(form, letters, T, m);
        HandIn g = graded(h, T);
        g.result = "differs";
        return g;
    }
    h.bytes = written(form, letters, T, m);
    return graded(h, T);
}

// The class: every kind of each pattern in each of its forms, in turn.
std::vector<HandIn> makeClass() {
    std::mt19937 rng(3940);
    std::vector<HandIn> all;
    for (int round = 0; round < 3; ++round)
        for (const std::string& pat : patterns)
            for (const char* kind : kinds) {
                const std::vector<Form> forms = formsOf(kind);
                HandIn h = handIn(pat, kind, forms[(all.size() + static_cast<std::size_t>(round)) % forms.size()], rng);
                h.id = "s" + num(static_cast<std::int64_t>(all.size() + 1));
                all.push_back(h);
            }
    return all;
}

Json parsed(const std::string& line) {
    Json v;
    std::string why;
    EXPECT_TRUE(parseJson(line, v, why)) << why << "\n" << line;
    return v;
}

std::vector<std::string> linesOf(const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

std::string textOf(const Json* v) { return v == nullptr || v->isNull() ? "none" : v->latin1(); }
double numberOf(const Json* v) { return v == nullptr ? -1 : std::stod(v->number); }

// An autograder's results of one file: each format's score and maximum,
// its tests' points and maxima summed, and every test's output.
struct Graded {
    double score = 0, max = 0;  // in entries
    std::uint64_t points = 0, maxPoints = 0;
    bool testAboveMax = false;
    std::size_t tests = 0, passed = 0;
    std::string outputs;
    int status = -1;
};

// add adds a test of p points of q, passed or not, saying output.
void add(Graded& r, std::uint64_t p, std::uint64_t q, bool passed, const std::string& output) {
    r.points += p;
    r.maxPoints += q;
    r.testAboveMax = r.testAboveMax || p > q;
    ++r.tests;
    r.passed += passed;
    r.outputs += output + "\n";
}

// testsOf: the tests of g, an array of objects whose members points, max
// and status name their points, their maximum and "passed".
void testsOf(Graded& r, const Json& g, const char* points, const char* max, const char* status) {
    for (const Json& t : g["tests"]->items)
        add(r, static_cast<std::uint64_t>(t[points]->integer()), static_cast<std::uint64_t>(t[max]->integer()),
            t[status]->latin1() == "passed", t["output"]->latin1());
}

Graded gradescope(const Json& g, std::uint64_t max) {
    Graded r;
    r.score = numberOf(g["score"]);
    r.max = static_cast<double>(max);
    testsOf(r, g, "score", "max_score", "status");
    return r;
}

Graded prairieLearn(const Json& g, std::uint64_t max) {
    Graded r;
    r.score = numberOf(g["score"]) * static_cast<double>(max);
    r.max = static_cast<double>(max);
    testsOf(r, g, "points", "max_points", "message");
    r.outputs += textOf(g["message"]) + "\n";
    return r;
}

Graded codeRunner(const Json& g, std::uint64_t max) {
    Graded r;
    r.score = numberOf(g["fraction"]) * static_cast<double>(max);
    r.max = static_cast<double>(max);
    const std::vector<Json>& rows = g["testresults"]->items;
    for (std::size_t n = 1; n < rows.size(); ++n) {
        const std::string mark = rows[n].items.at(2).latin1();  // "5 of 6"
        const std::size_t of = mark.find(" of ");
        add(r, std::stoull(mark.substr(0, of)), std::stoull(mark.substr(of + 4)), rows[n].items.at(0).boolean,
            rows[n].items.at(3).latin1());
    }
    return r;
}

// gradedBy: the results g of format (--gradescope, --prairielearn or
// --coderunner), read.
Graded gradedBy(const std::string& format, const Json& g, std::uint64_t max) {
    return format == "--gradescope"     ? gradescope(g, max)
           : format == "--prairielearn" ? prairieLearn(g, max)
                                        : codeRunner(g, max);
}

// The words each cause and convention is named by in every text.
std::string namedAs(const HandIn& h) {
    if (h.cause == "renumbering") return "states 1 and 2 are swapped";
    if (h.convention == "from_one") return "numbered from 1";
    if (h.convention == "match_column") return "state " + num(static_cast<std::int64_t>(h.pattern.size()));
    if (h.cause == "zeros") return "a table of zeros";
    return "";
}

// countsSaid: the counts of the text summary's line that begins with
// lead ("  slips: "), "name N, name N" or "none", by name.
std::map<std::string, std::int64_t> countsSaid(const std::string& out, const std::string& lead) {
    std::map<std::string, std::int64_t> counts;
    const std::size_t at = out.find("\n" + lead);
    EXPECT_NE(at, std::string::npos) << lead;
    if (at == std::string::npos) return counts;
    const std::size_t from = at + 1 + lead.size();
    const std::string said = out.substr(from, out.find('\n', from) - from) + ", ";
    if (said == "none, ") return counts;
    for (std::size_t p = 0, q = 0; (q = said.find(", ", p)) != std::string::npos; p = q + 2) {
        const std::string item = said.substr(p, q - p);
        const std::size_t blank = item.rfind(' ');
        const bool countFirst = lead == "  results: ";  // "2 differs"
        const std::string name = countFirst ? item.substr(item.find(' ') + 1) : item.substr(0, blank);
        counts[name] = std::stoll(countFirst ? item.substr(0, item.find(' ')) : item.substr(blank + 1));
    }
    return counts;
}

// membersOf: an object of counts, by name, those of 0 left out.
std::map<std::string, std::int64_t> membersOf(const Json& o) {
    std::map<std::string, std::int64_t> counts;
    for (const auto& [name, value] : o.members)
        if (value.integer() != 0) counts[std::string(name.begin(), name.end())] = value.integer();
    return counts;
}

TEST(OutputsAgree, EveryOutputOfOneClassSaysTheSameOfEachFile) {
    Scratch s;
    const std::vector<HandIn> klass = makeClass();
    std::string roster = "id,file,pattern\n";
    for (const HandIn& h : klass) {
        if (h.present) s.put(h.id + ".txt", h.bytes);
        roster += h.id + "," + h.id + ".txt," + h.pattern + "\n";
    }
    const std::string rosterPath = s.put("roster.csv", roster);
    const ChildResult json = runArgs({"--json", "--check", "--roster", rosterPath, "--summary"});
    const ChildResult strict =
        runArgs({"--json", "--check", "--score-rule", "strict", "--roster", rosterPath, "--summary"});
    const ChildResult csv = runArgs({"--check", "--roster", rosterPath, "--csv"});
    const ChildResult moodle = runArgs({"--check", "--roster", rosterPath, "--csv=moodle"});
    const ChildResult canvas = runArgs({"--check", "--roster", rosterPath, "--csv=canvas"});
    const ChildResult text = runArgs({"--check", "--roster", rosterPath, "--summary", "--feedback", s.dir + "/fb"});
    for (const char* level : {"0", "1", "2"})
        EXPECT_EQ(
            runArgs({"--check", "--roster", rosterPath, "--feedback-level", level, "--feedback", s.dir + "/fb" + level})
                .status,
            1);
    const ChildResult strictCsv = runArgs({"--check", "--score-rule", "strict", "--roster", rosterPath, "--csv"});
    const ChildResult strictFeedback =
        runArgs({"--check", "--score-rule", "strict", "--roster", rosterPath, "--feedback", s.dir + "/strict"});
    // A file is missing: every run by roster says so alike.
    for (const ChildResult* r : {&json, &strict, &csv, &moodle, &canvas, &text}) EXPECT_EQ(r->status, 1) << r->out;
    const std::vector<std::string> objects = linesOf(json.out), strictObjects = linesOf(strict.out),
                                   lines = linesOf(text.out);
    ASSERT_EQ(objects.size(), klass.size() + 1);
    ASSERT_EQ(strictObjects.size(), klass.size() + 1);
    ASSERT_GE(lines.size(), klass.size());
    const CsvRead rows = readCsv(csv.out), moodleRows = readCsv(moodle.out), canvasRows = readCsv(canvas.out),
                  strictRows = readCsv(strictCsv.out);
    ASSERT_EQ(strictRows.records.size(), klass.size() + 1) << strictRows.error;
    ASSERT_EQ(rows.records.size(), klass.size() + 1) << rows.error;
    ASSERT_EQ(moodleRows.records.size(), klass.size() + 1) << moodleRows.error;
    ASSERT_EQ(canvasRows.records.size(), klass.size() + 1) << canvasRows.error;
    const std::size_t canvasPoints = canvasRows.records[0].size() - 1;

    // What the summary must count, recounted from the JSON.
    std::map<std::string, std::int64_t> results, apart, slips, conventions, ofPattern;
    std::map<std::tuple<std::string, std::string, std::int64_t>, std::int64_t> cells;
    std::vector<std::int64_t> tenths(11), strictTenths(11);
    std::int64_t refused = 0;
    std::map<std::string, int> met;
    for (std::size_t n = 0; n < klass.size(); ++n) {
        const HandIn& h = klass[n];
        SCOPED_TRACE(h.id + " " + h.pattern + ", " + h.kind + " (" + h.form + "):\n" + h.bytes);
        ++met[h.kind];
        ++met[h.form];
        if (h.kind == "carried forward" && h.follow > h.strict) ++met["entries that follow"];
        const Json o = parsed(objects[n]), st = parsed(strictObjects[n]);
        const std::vector<std::string>& row = rows.records[n + 1];
        const std::int64_t points = static_cast<std::int64_t>(h.follow), max = static_cast<std::int64_t>(h.max);
        // The result, the points and max: the model's, the same in each.
        EXPECT_EQ(o["result"]->latin1(), h.result);
        EXPECT_EQ(row.at(2), h.result);
        EXPECT_EQ(o["points"]->integer(), points);
        EXPECT_EQ(st["points"]->integer(), static_cast<std::int64_t>(h.strict));
        EXPECT_EQ(o["max"]->integer(), max);
        EXPECT_EQ(st["max"]->integer(), max);
        EXPECT_EQ(o["right"]->integer(), st["right"]->integer());
        if (h.right >= 0) {
            EXPECT_EQ(o["entries"]->integer(), h.entries);
            EXPECT_EQ(o["right"]->integer(), h.right);
        }
        EXPECT_NEAR(numberOf(o["score"]), static_cast<double>(h.follow) / static_cast<double>(h.max), 1e-12);
        EXPECT_NEAR(std::stod(row.at(3)), static_cast<double>(h.follow) / static_cast<double>(h.max), 5e-5);
        EXPECT_EQ(row.at(4), num(points));
        EXPECT_EQ(row.at(5), num(max));
        EXPECT_EQ(moodleRows.records[n + 1].at(0), h.id);
        EXPECT_EQ(moodleRows.records[n + 1].at(1), num(points));
        EXPECT_EQ(canvasRows.records[n + 1].at(canvasPoints), num(points));
        EXPECT_LE(o["points"]->integer(), o["max"]->integer());
        EXPECT_LE(st["points"]->integer(), st["max"]->integer());
        // The line names the result as the JSON does.
        const std::string line = lines[n];
        const std::string said = h.result == "automaton"    ? ": the KMP automaton"
                                 : h.result == "renumbered" ? ": renumbered"
                                 : h.result == "differs"    ? ": differs"
                                 : h.result == "trouble"    ? ": ** "
                                                            : ": missing";
        EXPECT_NE(line.find("[" + h.id + "] " + h.id + ".txt" + said), std::string::npos) << line;
        // The CSV's feedback is the line's, after the name.
        const std::string named = "[" + h.id + "] " + h.id + ".txt: ";
        EXPECT_EQ(row.at(8), line.rfind(named, 0) == 0 ? line.substr(named.size()) : line);
        // No differs without a text or its reason, in the JSON and the line.
        if (h.result == "differs") {
            EXPECT_TRUE(!o["shortest"]->isNull() || o["no_shortest"]->type == Json::Type::string) << objects[n];
            // The line gives the same text, or the same reason: a table
            // mended is not searched, its line says.
            const bool mended = textOf(o["no_shortest"]) == "it is graded as its slip mended, not searched";
            const std::string why = !o["shortest"]->isNull() ? "shortest text " + o["shortest"]->latin1()
                                    : mended                 ? "; graded as mended"
                                                             : "no shortest text: " + textOf(o["no_shortest"]);
            EXPECT_NE(line.find(why), std::string::npos) << line;
        }
        // The cause and the convention, named alike in every output.
        EXPECT_EQ(textOf(o["explained_by"]), h.cause == "zeros" ? "none" : h.cause);
        EXPECT_EQ(o["zeros"]->boolean, h.cause == "zeros");
        EXPECT_EQ(textOf(o["convention"]), h.convention);
        const std::string slip = o["slip"]->isNull() ? "" : (*o["slip"])["kind"]->latin1();
        EXPECT_EQ(row.at(7), h.result == "trouble" || h.result == "missing" ? row.at(7) : slip);
        if (h.cause == "slip") {
            EXPECT_FALSE(slip.empty());
            EXPECT_EQ(row.at(6), "slip: " + slip);
        }
        if (h.cause == "renumbering") {
            EXPECT_EQ(row.at(6), "renumbering: states 1 and 2 are swapped");
        }
        if (h.cause != "none" && h.cause != "zeros") {
            for (const Json& d : o["differing"]->items) EXPECT_FALSE(d["root"]->boolean) << objects[n];
        }
        const std::string words = namedAs(h);
        const std::string feedback = h.present ? slurp(s.dir + "/fb/" + h.id + ".feedback.txt") : "";
        if (!words.empty()) {
            EXPECT_NE(line.find(words), std::string::npos) << line;
            EXPECT_NE(row.at(8).find(words), std::string::npos) << row.at(8);
            EXPECT_NE(feedback.find(words), std::string::npos) << feedback;
        }
        EXPECT_EQ(strictRows.records[n + 1].at(4), num(static_cast<std::int64_t>(h.strict)));
        if (h.cause == "slip") {
            EXPECT_NE(feedback.find("slip"), std::string::npos) << feedback;
            bool slipNamed = false;
            for (const char* slipSaid :
                 {"rows in the letter order", "state by state", "a value is missing", "one value too many"})
                slipNamed = slipNamed || line.find(slipSaid) != std::string::npos;
            EXPECT_TRUE(slipNamed) << line;
        }
        if (h.present) {
            EXPECT_NE(feedback.find("\nScore: " + num(points) + " of " + num(max) + " entries"), std::string::npos)
                << feedback;
            // At every level, the same score, and a text or its reason.
            for (const char* level : {"0", "1", "2"}) {
                const std::string at = slurp(s.dir + "/fb" + level + "/" + h.id + ".feedback.txt");
                EXPECT_NE(at.find("\nScore: " + num(points) + " of " + num(max) + " entries"), std::string::npos)
                    << "level " << level << ":\n"
                    << at;
                EXPECT_EQ(at.find("wrongly: \n"), std::string::npos) << at;
                EXPECT_EQ(at.find("should be"), std::string::npos) << at;
            }
            EXPECT_EQ(feedback.find("differently: \n"), std::string::npos) << feedback;
            const std::string strictly = slurp(s.dir + "/strict/" + h.id + ".feedback.txt");
            EXPECT_NE(
                strictly.find("\nScore: " + num(static_cast<std::int64_t>(h.strict)) + " of " + num(max) + " entries"),
                std::string::npos)
                << strictly;
        }
        // The recount.
        const std::string result = o["result"]->latin1();
        ++results[result];
        ++ofPattern[h.pattern];
        refused += result == "trouble";
        ++tenths[static_cast<std::size_t>(o["points"]->integer() * 10 / o["max"]->integer())];
        ++strictTenths[static_cast<std::size_t>(st["points"]->integer() * 10 / st["max"]->integer())];
        if (!slip.empty()) ++slips[slip];
        // The summary's conventions are the readings its text names: a
        // form other than the DFA (a column for state m), states from 1.
        if (o["form"]->type == Json::Type::string && o["form"]->latin1() != "dfa" && result != "trouble")
            ++conventions["read as " + o["form"]->latin1()];
        if (textOf(o["convention"]) == "from_one") ++conventions["states numbered from 1"];
        if (o["zeros"]->boolean) ++apart["zeros"];
        if (!o["explained_by"]->isNull()) ++apart[o["explained_by"]->latin1()];
        if (o["explained_by"]->isNull() && !o["zeros"]->boolean)
            for (const Json& d : o["differing"]->items)
                ++cells[{h.pattern, d["letter"]->latin1(), d["state"]->integer()}];
    }
    for (const char* kind : kinds) EXPECT_GE(met[kind], 3) << kind;
    // Without a roster, each pattern's files in one run, all of them, those
    // read whole, those right: --check's status is the worst of its files'
    // (a missing file is trouble), with --json or --summary alike.
    auto statusOf = [](const HandIn& h) {
        return h.result == "automaton" ? 0 : h.result == "differs" || h.result == "renumbered" ? 1 : 2;
    };
    for (const std::string& pat : patterns)
        for (const int most : {2, 1, 0}) {
            std::vector<std::string> files;
            int worst = 0;
            for (const HandIn& h : klass)
                if (h.pattern == pat && statusOf(h) <= most) {
                    files.push_back(s.dir + "/" + h.id + ".txt");
                    worst = std::max(worst, statusOf(h));
                }
            EXPECT_EQ(worst, most);
            for (const std::vector<std::string>& lead :
                 {std::vector<std::string>{"--check"}, {"--json", "--check"}, {"--check", "--summary"}}) {
                std::vector<std::string> args = lead;
                args.push_back(pat);
                args.insert(args.end(), files.begin(), files.end());
                EXPECT_EQ(runArgs(args).status, worst) << pat << " " << lead.back();
            }
        }
    for (const char* form : formNames) EXPECT_GE(met[form], 3) << form;
    EXPECT_GE(met["entries that follow"], 3);  // a mistake carried forward is one root
    // The summary is the recount, the explained tables apart from the cells.
    const Json sum = parsed(objects.back());
    ASSERT_TRUE(sum["summary"]->boolean);
    EXPECT_EQ(sum["submissions"]->integer(), static_cast<std::int64_t>(klass.size()));
    for (const auto& [name, value] : sum["results"]->members) {
        const std::string key(name.begin(), name.end());
        EXPECT_EQ(value.integer(), results[key]) << key;
    }
    const Json strictSum = parsed(strictObjects.back());
    for (std::size_t t = 0; t < tenths.size(); ++t) {
        EXPECT_EQ(sum["tenths"]->items.at(t).integer(), tenths[t]) << t;
        EXPECT_EQ(strictSum["tenths"]->items.at(t).integer(), strictTenths[t]) << t << " strictly";
    }
    for (const auto& [what, counts] : {std::pair{"apart", &apart}, {"slips", &slips}, {"conventions", &conventions}}) {
        std::map<std::string, std::int64_t> got;
        for (const auto& [name, value] : (*sum[what]).members)
            got[std::string(name.begin(), name.end())] = value.integer();
        EXPECT_EQ(got, *counts) << what;
    }
    // The rule changes the points alone: the same results, causes and cells.
    for (const char* what : {"results", "slips", "conventions", "apart", "refusals"})
        EXPECT_EQ(membersOf(*strictSum[what]), membersOf(*sum[what])) << what;
    EXPECT_EQ(strictSum["wrong"]->items.size(), sum["wrong"]->items.size());
    // The text summary says the JSON's counts.
    EXPECT_EQ(countsSaid(text.out, "  results: "), membersOf(*sum["results"]));
    EXPECT_EQ(countsSaid(text.out, "  slips: "), membersOf(*sum["slips"]));
    EXPECT_EQ(countsSaid(text.out, "  conventions: "), membersOf(*sum["conventions"]));
    EXPECT_EQ(countsSaid(text.out, "  apart from the entries' counts: "), membersOf(*sum["apart"]));
    EXPECT_EQ(countsSaid(text.out, "  refusals: "), membersOf(*sum["refusals"]));
    std::int64_t refusals = 0;
    for (const auto& [name, value] : sum["refusals"]->members) refusals += value.integer();
    EXPECT_EQ(refusals, refused);
    std::int64_t counted = 0, recounted = 0;
    for (const Json& w : sum["wrong"]->items) {
        const std::string pat = w["pattern"]->latin1();
        EXPECT_EQ(w["count"]->integer(), (cells[{pat, w["letter"]->latin1(), w["state"]->integer()}]))
            << pat << " " << w["letter"]->latin1() << " at " << w["state"]->integer();
        EXPECT_EQ(w["of"]->integer(), ofPattern[pat]);
        counted += w["count"]->integer();
    }
    for (const auto& [place, count] : cells) recounted += count;
    EXPECT_LE(counted, recounted);
    EXPECT_FALSE(sum["wrong"]->items.empty());
}

// holdEachFile holds each file of the class, alone, to the fair grader's
// grade (which the class's outputs are held to above): with no format,
// --check's status; with --gradescope, --prairielearn or --coderunner,
// its results at a level in turn, the same points out of the same max,
// and by the strict rule every other file.
void holdEachFile(const std::string& format) {
    Scratch s;
    const std::vector<HandIn> klass = makeClass();
    for (std::size_t n = 0; n < klass.size(); ++n) {
        const HandIn& h = klass[n];
        const std::string path = h.present ? s.put(h.id + ".txt", h.bytes) : s.dir + "/" + h.id + ".txt";
        SCOPED_TRACE(h.id + " " + h.pattern + ", " + h.kind + " (" + h.form + "):\n" + h.bytes);
        if (format.empty()) {
            const ChildResult alone = runArgs({"--check", h.pattern, path});
            const int status = h.result == "automaton" ? 0 : h.result == "differs" || h.result == "renumbered" ? 1 : 2;
            EXPECT_EQ(alone.status, status) << alone.out;
            continue;
        }
        const std::string level = num(static_cast<std::int64_t>(n % 4)), words = namedAs(h);
        const ChildResult r = runArgs({"--check", format, "--feedback-level", level, h.pattern, path});
        SCOPED_TRACE(format + " at level " + level + ":\n" + r.out);
        EXPECT_EQ(r.status, h.present ? 0 : 1);
        const Json g = parsed(r.out);
        const Graded got = gradedBy(format, g, h.max);
        EXPECT_NEAR(got.score, static_cast<double>(h.follow), 1e-9);
        EXPECT_LE(got.score, got.max + 1e-9);
        EXPECT_EQ(got.points, h.follow);
        EXPECT_EQ(got.maxPoints, h.max);
        EXPECT_FALSE(got.testAboveMax);
        // Every test passes only for the automaton that lost nothing.
        EXPECT_EQ(got.passed == got.tests, h.result == "automaton" && h.follow == h.max);
        if (format == "--prairielearn") {
            EXPECT_EQ(g["gradable"]->boolean, h.result != "trouble" && h.result != "missing");
            // Its message names a convention applied, as the line does.
            if (h.convention == "from_one") {
                EXPECT_NE(got.outputs.find(words), std::string::npos) << got.outputs;
            }
        }
        // Where a row carries a renumbering's cost, it names it as the
        // line does.
        if (n % 4 > 0 && h.cause == "renumbering" && h.result == "renumbered" && format != "--prairielearn") {
            EXPECT_NE(got.outputs.find(words), std::string::npos) << got.outputs;
        }
        // And a slip's, as a slip or a table mended.
        if (n % 4 > 0 && h.cause == "slip" && format != "--prairielearn") {
            EXPECT_TRUE(got.outputs.find("slip") != std::string::npos ||
                        got.outputs.find("graded as mended") != std::string::npos)
                << got.outputs;
        }
        if (n % 2 == 0) {
            const ChildResult st = runArgs({"--check", "--score-rule", "strict", format, h.pattern, path});
            const Graded strictly = gradedBy(format, parsed(st.out), h.max);
            EXPECT_NEAR(strictly.score, static_cast<double>(h.strict), 1e-9) << "strictly:\n" << st.out;
            EXPECT_EQ(strictly.points, h.strict) << "strictly:\n" << st.out;
        }
    }
}

TEST(OutputsAgree, EachFileAloneHasItsStatus) { holdEachFile(""); }
TEST(OutputsAgree, EachFileInGradescopeHasTheSamePoints) { holdEachFile("--gradescope"); }
TEST(OutputsAgree, EachFileInPrairieLearnHasTheSamePoints) { holdEachFile("--prairielearn"); }
TEST(OutputsAgree, EachFileInCodeRunnerHasTheSamePoints) { holdEachFile("--coderunner"); }

}  // namespace
