// bindings: the core as the browser page calls it (embind): the verdict, the comparison behind it, and walks.
//
// Byte strings (the pattern, a text, the verdict's lines) cross as
// Uint8Array, never as JS strings: embind would read and write those as
// UTF-8, where a letter is one byte of any value. The page decodes the bytes
// one code point each (Latin-1). Tables cross as Int32Array, row by row as
// in a TableView. Nothing here decides what is right: every answer is the
// core's.
#include "automaton.h"
#include "bytes.h"
#include "decimal.h"
#include "edges.h"
#include "exercise.h"
#include "form_report.h"
#include "forms.h"
#include "report.h"
#include "rules.h"
#include "shown.h"
#include "table.h"
#include "table_reader.h"
#include "utf8.h"
#include "verdict.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using emscripten::val;

namespace {

// bytesOf: the bytes of a Uint8Array, copied in one call.
std::string bytesOf(const val& array) {
    std::string s(array["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(s.size(), reinterpret_cast<unsigned char*>(s.data()))).call<void>("set", array);
    return s;
}

// cellsOf: the values of an Int32Array, copied in one call.
std::vector<std::int32_t> cellsOf(const val& array) {
    std::vector<std::int32_t> v(array["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(v.size(), v.data())).call<void>("set", array);
    return v;
}

// bytesFor: a new Uint8Array holding the bytes of s.
val bytesFor(const std::string& s) {
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(s.size(), reinterpret_cast<const unsigned char*>(s.data())));
}

// cellsFor: a new Int32Array holding the n values at v.
val cellsFor(const std::int32_t* v, std::size_t n) {
    return val::global("Int32Array").new_(emscripten::typed_memory_view(n, v));
}
val cellsFor(const std::vector<std::int32_t>& v) { return cellsFor(v.data(), v.size()); }

// nameShown: a file's name or an id, as a JSON line of --check gives it (a
// string of code points, where U+DC80 to U+DCFF stands for a byte that was
// not valid UTF-8 and any other lone surrogate for U+FFFD), as --check's
// line shows it (shown.h's escapeName): safe characters as they are, every
// other byte as \xHH, " and \ as \" and \\. Valid UTF-8, so a string.
std::string nameShown(const val& codeArray) {
    std::string bytes;
    for (const std::int32_t code : cellsOf(codeArray)) {
        const auto u = static_cast<std::uint32_t>(code);
        if (u >= 0xDC80 && u <= 0xDCFF)
            bytes += static_cast<char>(u - 0xDC00);
        else
            appendUtf8(bytes, (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF ? 0xFFFD : u);
    }
    std::string shown;
    nameInto(shown, bytes);
    return shown;
}

// letters: the distinct letters of a pattern (bytes), ascending: the rows of
// its table.
val letters(const val& pattern) { return bytesFor(distinctLetters(bytesOf(pattern))); }

// check: a table (cells, letters x m of them, row by row) of a pattern held
// against its automaton: the core's Report (report.h) of it, as an object.
// Returns {status, verdict (the console's block, bytes), result (resultName),
// differing, automaton (its cells), wrong (the differing entries' indices,
// ascending), right (the automaton's value at each), root (1 for each that
// is a root mistake, 0 for one that follows from one: roots.h), rules
// (each one's rule of the construction, ReportEntry::Rule: 0 the match
// continues, 1 state 0 stays, 2 as at its restart state), rootMistakes
// (how many are), slip (the typing slip's one name, slipName of slipOf: ""
// for none), slipRows (for rows_permuted: row k of the table is the
// automaton's row slipRows[k]), slipAt (for one_too_many and one_missing:
// the value it is at, from 0), score, points and max (its score by the
// rule of follow-through, score.h), reasons (the entries' reasons, bytes,
// one after another) and reasonEnds (where each ends), lines
// and lineEnds (the same for each entry's verdict line, entryLine), text
// (the shortest text searched differently, bytes, empty unless result is
// differs), part {i, k, j, v, t} (i is 0 when the walks never part),
// thisMatrix and theAutomaton (what each search of text reports, as the
// verdict says it, when result is differs)}. cells must hold exactly
// letters x m values; anything else gets {error}.
val check(const val& pattern, const val& cellArray) {
    const std::string pat = bytesOf(pattern), uniqs = distinctLetters(pat);
    const std::vector<std::int32_t> cells = cellsOf(cellArray);
    val out = val::object();
    if (pat.empty() || pat.size() > maxPattern || cells.size() != uniqs.size() * pat.size()) {
        out.set("error", std::string("the table does not fit the pattern"));
        return out;
    }
    const TableView table{pat, uniqs, cells.data()};
    const Report r = reportOf(table, compare(table));
    std::string text;
    const int status = verdict(r, text);
    std::vector<std::int32_t> wrong, right, root, rules, reasonEnds, lineEnds;
    std::string reasons, lines;
    for (const ReportEntry& d : r.wrong) {
        wrong.push_back(static_cast<std::int32_t>(d.index));
        rules.push_back(static_cast<std::int32_t>(d.rule));
        right.push_back(d.should);
        root.push_back(d.root ? 1 : 0);
        reasons += reasonSaid(d);
        reasonEnds.push_back(static_cast<std::int32_t>(reasons.size()));
        lines += entryLine(d);
        lineEnds.push_back(static_cast<std::int32_t>(lines.size()));
    }
    val part = val::object();
    part.set("i", static_cast<double>(r.part.i));
    part.set("k", static_cast<double>(r.part.k));
    part.set("j", r.part.j);
    part.set("v", r.part.v);
    part.set("t", r.part.t);
    out.set("status", status);
    out.set("verdict", bytesFor(text));
    out.set("result", std::string(resultName(r.result)));
    out.set("differing", static_cast<double>(r.differing));
    out.set("automaton", cellsFor(r.automaton(), static_cast<std::size_t>(r.entries())));
    out.set("wrong", cellsFor(wrong));
    out.set("right", cellsFor(right));
    out.set("root", cellsFor(root));
    out.set("rules", cellsFor(rules));
    out.set("rootMistakes", static_cast<double>(r.rootMistakes));
    const ReportSlip slip = slipOf(r);
    out.set("slip", std::string(slipName(slip.kind)));
    out.set("slipRows", cellsFor(std::vector<std::int32_t>(r.slip.rows.begin(), r.slip.rows.end())));
    out.set("slipAt", static_cast<double>(slip.at));
    const Score score = reportScore(r, ScoreRule::followThrough);
    out.set("score", score.value());
    out.set("points", static_cast<double>(score.points));
    out.set("max", static_cast<double>(score.max));
    out.set("reasons", bytesFor(reasons));
    out.set("reasonEnds", cellsFor(reasonEnds));
    out.set("lines", bytesFor(lines));
    out.set("lineEnds", cellsFor(lineEnds));
    out.set("text", bytesFor(r.shortest));
    out.set("part", part);
    if (r.result == TableResult::differs) {
        out.set("thisMatrix", saidPlainly(r.thisMatrix, r.m()));
        out.set("theAutomaton", saidPlainly(r.theAutomaton, r.m()));
    }
    return out;
}

// statesOf: the states of the reference walk of text (letter numbers) over
// cells, m states: state 0, then the state after every letter read, up to
// the step that stops the walk.
std::vector<std::int32_t> statesOf(const std::vector<std::int32_t>& cells, std::size_t m,
                                   const std::vector<std::size_t>& text) {
    std::vector<std::int32_t> states{0};
    std::uint32_t j = 0;
    walkFrom(0, static_cast<std::int64_t>(text.size()), j, static_cast<std::uint32_t>(m),
             [&](std::int64_t i, std::uint32_t s) {
                 const std::int32_t to = cells[text[static_cast<std::size_t>(i)] * m + s];
                 states.push_back(to);
                 return to;
             });
    return states;
}

// walk: the walks of a text (bytes) over a table of pattern (cells as for
// check) and over the automaton, step by step. A byte that is no letter of
// the pattern sends both back to state 0, as a search does. Returns
// {matrix, automaton} (the states of each walk: 0, then one after each
// letter, up to where it stops), part (the step, from 1, after which the two
// are first in different states; 0 when never), thisMatrix and theAutomaton
// (what each search reports, as the verdict says it); or {error}.
val walk(const val& pattern, const val& cellArray, const val& textArray) {
    const std::string pat = bytesOf(pattern), uniqs = distinctLetters(pat), bytes = bytesOf(textArray);
    std::vector<std::int32_t> cells = cellsOf(cellArray);
    val out = val::object();
    const std::size_t m = pat.size(), rows = uniqs.size();
    if (pat.empty() || pat.size() > maxPattern || cells.size() != rows * m) {
        out.set("error", std::string("the table does not fit the pattern"));
        return out;
    }
    std::vector<std::int32_t> A = kmpAutomaton(pat, uniqs);
    // One more row, of state 0, for the bytes outside the pattern.
    cells.resize(cells.size() + m, 0);
    A.resize(A.size() + m, 0);
    std::vector<std::size_t> text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const std::size_t k = uniqs.find(b);
        text.push_back(k == std::string::npos ? rows : k);
    }
    out.set("matrix", cellsFor(statesOf(cells, m, text)));
    out.set("automaton", cellsFor(statesOf(A, m, text)));
    out.set("part", static_cast<double>(partingOf(A.data(), cells.data(), m, text).i));
    out.set("thisMatrix", saidPlainly(searchLetters(cells.data(), m, text), m));
    out.set("theAutomaton", saidPlainly(searchLetters(A.data(), m, text), m));
    return out;
}

// shown: a letter (a byte) as the verdict's sentences name it (shown.h).
std::string shown(int letter) { return letterShown(static_cast<unsigned char>(letter)); }

// entryName: the entry of a letter (a byte) at a state as every line names
// it (verdict.h's entryNamed): "a at state 3", or with brief "a at 3", as
// --check's line does. ASCII.
std::string entryName(int letter, double state, bool brief) {
    return entryNamed(static_cast<unsigned char>(letter), static_cast<std::size_t>(state),
                      brief ? EntryNaming::brief : EntryNaming::full);
}

// automaton: the KMP automaton of a pattern (bytes), row by row.
val automaton(const val& pattern) {
    const std::string pat = bytesOf(pattern);
    return cellsFor(kmpAutomaton(pat, distinctLetters(pat)));
}

// The page's reading rules. What is typed crosses as code points
// (Int32Array), the page's strings being UTF-16: a code point up to U+00FF
// is the byte of that value, as the page shows bytes; a larger one stands
// for its UTF-8 bytes, as a terminal would have sent it.

// appendCodes appends the bytes that code points [from, to) stand for to s.
void appendCodes(const std::int32_t* from, const std::int32_t* to, std::string& s) {
    for (; from < to; ++from) {
        const auto u = static_cast<std::uint32_t>(*from);
        if (u < 0x100)
            s += static_cast<char>(u);
        else
            appendUtf8(s, u);
    }
}

// bytesOfCodes: the bytes that code points stand for.
std::string bytesOfCodes(const std::vector<std::int32_t>& codes) {
    std::string s;
    s.reserve(codes.size());
    appendCodes(codes.data(), codes.data() + codes.size(), s);
    return s;
}

// word: a pattern or a text as typed (code points), read as the console
// reads one word: every byte that is not a blank (isSpace: the C locale's
// whitespace) is a letter, so U+00A0 and NUL are letters. Returns {bytes},
// or {at (from 0), code, blank}: the first character that is a blank
// (blank true) or beyond U+00FF, so not one letter (blank false).
val word(const val& codeArray) {
    const std::vector<std::int32_t> codes = cellsOf(codeArray);
    val out = val::object();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto u = static_cast<std::uint32_t>(codes[i]);
        if (u >= 0x100 || isSpace(static_cast<char>(u))) {
            out.set("at", static_cast<double>(i));
            out.set("code", static_cast<double>(u));
            out.set("blank", u < 0x100);
            return out;
        }
    }
    out.set("bytes", bytesFor(bytesOfCodes(codes)));
    return out;
}

// blanksTrimmed: s without the blanks (isSpace) at its start and its end.
std::string_view blanksTrimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// cellValue: a cell's text (code points) read as the console reads one
// value: the blanks around it skipped, then the rest a decimal 32-bit
// integer with an optional sign. A cell holds one word, so a value glued to
// more ("1O") is refused whole. Returns {value}, {empty: true} when only
// blanks are there, or {quote}: the rest, quoted as the console quotes a
// refused token (shown.h: escaped, at most shownToken bytes, ... after a
// cut), which is ASCII.
val cellValue(const val& codeArray) {
    const std::string bytes = bytesOfCodes(cellsOf(codeArray));
    const std::string_view w = blanksTrimmed(bytes);
    val out = val::object();
    std::int32_t v = 0;
    if (w.empty())
        out.set("empty", true);
    else if (wordValue(w, v))
        out.set("value", v);
    else
        out.set("quote", quoted(w, shownToken));
    return out;
}

// cellValues: the texts of many cells (code points, one text after another,
// the text of cell e ending at ends[e]), each read as cellValue reads one,
// in one call. Returns {values (each cell's value, 0 where it has none),
// kinds (0 a value, 1 empty, 2 refused), quotes (the refused ones' quotes,
// in cell order)}.
val cellValues(const val& codeArray, const val& endArray) {
    const std::vector<std::int32_t> codes = cellsOf(codeArray), ends = cellsOf(endArray);
    std::vector<std::int32_t> values(ends.size(), 0);
    std::vector<std::uint8_t> kinds(ends.size(), 0);
    val quotes = val::array();
    std::size_t from = 0, refused = 0;
    std::string bytes;  // one cell's, its room kept from cell to cell
    for (std::size_t e = 0; e < ends.size(); ++e) {
        const auto to = std::min(static_cast<std::size_t>(ends[e]), codes.size());
        bytes.clear();
        appendCodes(codes.data() + std::min(from, to), codes.data() + to, bytes);
        from = to;
        const std::string_view w = blanksTrimmed(bytes);
        if (w.empty())
            kinds[e] = 1;
        else if (!wordValue(w, values[e])) {
            kinds[e] = 2;
            quotes.set(refused++, quoted(w, shownToken));
        }
    }
    val out = val::object();
    out.set("values", cellsFor(values));
    out.set("kinds", val::global("Uint8Array").new_(emscripten::typed_memory_view(kinds.size(), kinds.data())));
    out.set("quotes", quotes);
    return out;
}

// edges: the edges of a table of pattern (cells as for check) drawn against
// its automaton (its cells, as check gives them), grouped as --dot groups
// them (edges.h), state by state:
// edge n goes from[n] to to[n] in ink[n] (0 right, 1 wrong, 2 the
// automaton's), is the spine when spine[n] is 1, and has the letters (rows)
// ks[kEnds[n - 1] .. kEnds[n]) (from 0 for the first). strays: the stray
// targets, ascending (straysOf). Or {error}.
val edges(const val& pattern, const val& cellArray, const val& automatonArray) {
    const std::string pat = bytesOf(pattern), uniqs = distinctLetters(pat);
    const std::vector<std::int32_t> cells = cellsOf(cellArray), A = cellsOf(automatonArray);
    val out = val::object();
    if (pat.empty() || pat.size() > maxPattern || cells.size() != uniqs.size() * pat.size() ||
        A.size() != cells.size()) {
        out.set("error", std::string("the table does not fit the pattern"));
        return out;
    }
    const TableView t{pat, uniqs, cells.data()};
    std::vector<std::int32_t> from, to, ink, ks, kEnds;
    std::vector<std::uint8_t> spine;
    for (auto* v : {&from, &to, &ink, &kEnds}) v->reserve(2 * cells.size());
    ks.reserve(2 * cells.size());
    spine.reserve(2 * cells.size());
    std::vector<Arc> arcs;
    arcs.reserve(2 * uniqs.size());
    for (std::size_t j = 0; j < t.m(); ++j) {
        arcsOut(t, A.data(), j, arcs);
        for (std::size_t a = 0; a < arcs.size();) {
            const std::size_t end = edgeEnd(arcs, a);
            from.push_back(static_cast<std::int32_t>(j));
            to.push_back(arcs[a].to);
            ink.push_back(static_cast<std::int32_t>(arcs[a].ink));
            spine.push_back(isSpine(t, arcs, j, a, end) ? 1 : 0);
            for (std::size_t b = a; b < end; ++b) ks.push_back(static_cast<std::int32_t>(arcs[b].k));
            kEnds.push_back(static_cast<std::int32_t>(ks.size()));
            a = end;
        }
    }
    out.set("from", cellsFor(from));
    out.set("to", cellsFor(to));
    out.set("ink", cellsFor(ink));
    out.set("spine", val::global("Uint8Array").new_(emscripten::typed_memory_view(spine.size(), spine.data())));
    out.set("ks", cellsFor(ks));
    out.set("kEnds", cellsFor(kEnds));
    out.set("strays", cellsFor(straysOf(t)));
    return out;
}

// troubleName: the name of a kind of trouble of the table reader, as the
// page's paste tells them apart (its line names each); "other" for a kind
// it says only by its line.
const char* troubleName(TableTrouble::Kind kind) {
    using Kind = TableTrouble::Kind;
    switch (kind) {
    case Kind::none:
        return "none";
    case Kind::count:
        return "count";
    case Kind::refused:
        return "refused";
    case Kind::stray:
        return "stray";
    case Kind::notALetter:
        return "notALetter";
    case Kind::rowTwice:
        return "rowTwice";
    case Kind::rowLength:
        return "rowLength";
    case Kind::rowMissing:
        return "rowMissing";
    case Kind::mixedLabel:
        return "mixedLabel";
    case Kind::mixedValue:
        return "mixedValue";
    case Kind::unreadable:
        return "unreadable";
    case Kind::empty:
        return "empty";
    default:  // the other kinds the page only names by their line
        return "other";
    }
}

// readPaste: a pasted text (code points) read as --check reads a table
// file of pattern (table_reader.h): bare values, labelled rows in any
// order, the matrix echo with its absent rows as zeros, comments. Returns
// {cells (the table's letters x m entries as read), labelled, rows (one
// per row of a labelled read: 1 read whole, 2 absent from an echo and so
// zeros, 0 not given), placed (bare values in the cells from the first on),
// count (the bare values read, beyond the table too), kind (troubleName),
// trouble (its line's words after "** ", "" for none), token (a refused
// word's first bytes, as kept for its quote), inRow (whether it was in a
// labelled row)}; or {error}.
val readPaste(const val& pattern, const val& codeArray) {
    const std::string pat = bytesOf(pattern), uniqs = distinctLetters(pat);
    const std::string text = bytesOfCodes(cellsOf(codeArray));
    val out = val::object();
    if (pat.empty() || pat.size() > maxPattern) {
        out.set("error", std::string("the pattern has no table"));
        return out;
    }
    const std::size_t m = pat.size(), L = uniqs.size() * m;
    std::vector<std::int32_t> cells(L + 1, 0);
    std::vector<char> buffer;
    TableSource source(text, buffer);
    const TableRead r = readTable(source, uniqs, m, cells, pat);
    std::vector<std::uint8_t> rows(r.labelled ? uniqs.size() : 0, 0);
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k] = r.rows[k] ? 1 : r.absent.find(uniqs[k]) != std::string::npos ? 2 : 0;
    const bool bare = !r.labelled;
    using Kind = TableTrouble::Kind;
    const Kind kind = r.trouble.kind;
    std::uint64_t count = r.placed;  // as far as the trouble tells
    if (kind == Kind::none && bare) count = L;
    if (kind == Kind::count || kind == Kind::mixedLabel) count = r.trouble.count;
    if (kind == Kind::refused && !r.trouble.inRow) count = r.trouble.count - 1;
    out.set("cells", cellsFor(cells.data(), L));
    out.set("labelled", r.labelled);
    out.set("rows", val::global("Uint8Array").new_(emscripten::typed_memory_view(rows.size(), rows.data())));
    out.set("placed", static_cast<double>(r.placed));
    out.set("count", static_cast<double>(bare ? count : 0));
    out.set("kind", std::string(troubleName(kind)));
    // A row's length is placed by its fit, as --check's line places it.
    const Fit rowFit = kind == Kind::rowLength ? troubleReport(TableView{pat, uniqs, cells.data()}, r).fit : Fit{};
    out.set("trouble", troubleText(r.trouble, uniqs, m, {}, rowFit));
    out.set("token", bytesFor(r.trouble.token));
    out.set("inRow", r.trouble.inRow);
    return out;
}

// exercise: the pattern of the page's exercise under seed (a string): its
// letters K (2 or 3) and length N (6 to 12) drawn from the seed's hash
// (exercise.h), then the pattern drawn as --exercise draws a student's,
// with a border of two letters or more.
std::string exercise(const std::string& seed) {
    SplitMix64 draw{exerciseHash(seed, "page")};
    const auto letters = static_cast<unsigned>(2 + draw.below(2));
    const std::size_t length = 6 + draw.below(7);
    return drawPattern(seed, "page", letters, length);
}

// mend: the page's table to mend of a pattern (bytes) under seed (a
// string): mendTable's (exercise.h), drawn from the seed's hash:
// {cells, root (the entry with the mistake), column (the first restart
// state it carries wrong)}; or {error} when the pattern has none.
val mend(const val& pattern, const std::string& seed) {
    const std::string pat = bytesOf(pattern);
    val out = val::object();
    const Mend t =
        pat.size() > maxExerciseLength ? Mend{} : mendTable(pat, distinctLetters(pat), exerciseHash(seed, "mend"));
    if (!t.made) {
        out.set("error", std::string("the pattern has no table to mend"));
        return out;
    }
    out.set("cells", cellsFor(t.cells));
    out.set("root", static_cast<double>(t.root));
    out.set("column", static_cast<double>(t.column));
    return out;
}

// construction: how the automaton of a pattern (bytes) is built, column
// by column, as the page's step-by-step mode asks it: {restart (X(j) of
// every column j, m of them: kmpAutomaton's restarts; X(0) is 0 though
// column 0 copies none), automaton (its cells), rule (the rule of each
// cell's column, row by row: 0 the letter continues the match, 1 state 0
// stays on a mismatch, 2 the column is restart state X(j)'s)}; or {error}.
// The rules are the Report's own (report.h's columnRule).
val construction(const val& pattern) {
    const std::string pat = bytesOf(pattern), uniqs = distinctLetters(pat);
    val out = val::object();
    if (pat.empty() || pat.size() > maxPattern) {
        out.set("error", std::string("the pattern has no table"));
        return out;
    }
    const std::size_t m = pat.size();
    std::vector<std::int32_t> restart;
    const std::vector<std::int32_t> A = kmpAutomaton(pat, uniqs, &restart);
    std::vector<std::int32_t> rule(A.size());
    for (std::size_t e = 0; e < rule.size(); ++e)
        rule[e] = static_cast<std::int32_t>(columnRule(pat, static_cast<unsigned char>(uniqs[e / m]), e % m));
    out.set("restart", cellsFor(restart));
    out.set("automaton", cellsFor(A));
    out.set("rule", cellsFor(rule));
    return out;
}

// shortfallOf: what the console says of a table whose entry stopped after
// k of its values (verdict.h's shortfall: its lines, bytes), for cells as
// for check of which the first k were given; empty when it has nothing to
// say, or {error}.
val shortfallOf(const val& pattern, const val& cellArray, double given) {
    const std::string pat = bytesOf(pattern), uniqs = distinctLetters(pat);
    const std::vector<std::int32_t> cells = cellsOf(cellArray);
    const auto k = static_cast<std::size_t>(given);
    if (pat.empty() || pat.size() > maxPattern || cells.size() != uniqs.size() * pat.size() || k >= cells.size()) {
        val out = val::object();
        out.set("error", std::string("the table does not fit the pattern"));
        return out;
    }
    std::string text;
    shortfall(TableView{pat, uniqs, cells.data()}, k, nullptr, text);
    return bytesFor(text);
}

}  // namespace

// The table's textbook forms (forms.h): the page's form selector asks the
// core for a form's answer key and for its check. A form crosses as its
// --form name (dfa, dfa-match, pi, next, next1, nextval, nextval1).

// formKey: the answer key of a pattern (bytes) in a form: {values (the
// form's values: rows of m + 1 for dfa-match, one row of m for a failure
// form), rows, columns, firstIndex (1 for next1 and nextval1, else 0),
// title (as a line names the form, UTF-8)}; or {error}.
val formKey(const val& pattern, const std::string& name) {
    const std::string pat = bytesOf(pattern), uniqs = distinctLetters(pat);
    const std::optional<TableForm> form = formNamed(name);
    val out = val::object();
    if (pat.empty() || pat.size() > maxPattern || !form) {
        out.set("error", std::string(form ? "the pattern cannot be had" : "no such form"));
        return out;
    }
    const std::vector<std::int32_t> key = answerKey(pat, uniqs, *form);
    const std::size_t rows = isFailureForm(*form) ? 1 : uniqs.size();
    out.set("values", cellsFor(key));
    const std::size_t columns = key.size() / rows;  // whole: every row is as long
    out.set("rows", static_cast<double>(rows));
    out.set("columns", static_cast<double>(columns));
    out.set("firstIndex", static_cast<double>(firstIndex(*form)));
    out.set("title", std::string(formTitle(*form)));
    return out;
}

// checkForm: a table of a pattern in a form (values as formKey lays them
// out) held against that form's key, the core's report (form_report.h):
// {status (0 right, 1 differs), result (resultName), form, differing,
// wrong (the differing entries' places among the values, ascending),
// right (the key's value at each), reasons (each entry's words, bytes,
// one after another; for a failure form the whole "pi[4] is 2, should be
// 3: ..." sentence, for a DFA form the reason in its verdict line's
// parentheses) and reasonEnds (where each ends), line (bytes: --check's
// words on it after the file's name, the title of a failure form in UTF-8,
// as \xCF\x80 for pi), sameAs (the form whose right values these are when
// it is another, or ""), slip (as check gives it: "shifted" for a failure
// form's values shifted by one place), score, points and max (its score by
// the rule of follow-through, score.h), for a DFA form rules (each entry's
// rule of the construction, as check has them), and for a failure form
// mistake
// (bytes: the known mistake's clause, or empty), hints and hintEnds (each
// entry's reason without its right value, formEntryHint, as reasons are
// laid out), givesAutomaton, links (the failure links, state by state, -1
// for none) and linked (the cells of the DFA they give, row by row over
// letters, empty when they give none)}; or {error} when the values do not
// fit the form.
val checkForm(const val& pattern, const std::string& name, const val& valueArray) {
    const std::string pat = bytesOf(pattern), uniqs = distinctLetters(pat);
    const std::optional<TableForm> form = formNamed(name);
    const std::vector<std::int32_t> values = cellsOf(valueArray);
    val out = val::object();
    if (pat.empty() || pat.size() > maxPattern || !form ||
        values.size() != formEntries(*form, pat.size(), uniqs.size())) {
        out.set("error", std::string("the values do not fit the form"));
        return out;
    }
    FormSpace space;
    const Report r = formReportOf(pat, uniqs, *form, values, space);
    std::vector<std::int32_t> wrong, right, rules, reasonEnds;
    std::string reasons, hints, line;
    std::vector<std::int32_t> hintEnds;
    if (isFailureForm(*form)) {
        for (const FormEntry& e : r.formCheck.differing) {
            wrong.push_back(static_cast<std::int32_t>(e.at));
            right.push_back(e.should);
            reasons += formEntrySaid(pat, r.formCheck, e);
            reasonEnds.push_back(static_cast<std::int32_t>(reasons.size()));
            hints += formEntryHint(pat, r.formCheck, e);
            hintEnds.push_back(static_cast<std::int32_t>(hints.size()));
        }
        line = formLineSaid(r);
        const std::vector<std::int32_t> links = failureLinks(values, *form);
        const std::optional<std::vector<std::int32_t>>& linked = r.formCheck.linked;
        out.set("mistake", bytesFor(formMistakeSaid(r.formCheck)));
        out.set("hints", bytesFor(hints));
        out.set("hintEnds", cellsFor(hintEnds));
        out.set("givesAutomaton", r.formCheck.givesAutomaton);
        out.set("links", cellsFor(links));
        out.set("linked", cellsFor(linked ? *linked : std::vector<std::int32_t>{}));
    } else {
        for (const ReportEntry& d : r.wrong) {
            wrong.push_back(static_cast<std::int32_t>(d.index));
            right.push_back(d.should);
            rules.push_back(static_cast<std::int32_t>(d.rule));
            reasons += reasonSaid(d);
            reasonEnds.push_back(static_cast<std::int32_t>(reasons.size()));
        }
        out.set("rules", cellsFor(rules));
        line = r.result == TableResult::automaton
                   ? "the KMP automaton" + matchSaid(r)
                   : "differs in " + decimal(r.differing) + " of " + decimal(r.entries()) + " entries";
    }
    line += formClause(r);
    out.set("status", r.result == TableResult::automaton ? 0 : 1);
    out.set("result", std::string(resultName(r.result)));
    out.set("form", name);
    out.set("differing", static_cast<double>(r.differing));
    out.set("wrong", cellsFor(wrong));
    out.set("right", cellsFor(right));
    out.set("reasons", bytesFor(reasons));
    out.set("reasonEnds", cellsFor(reasonEnds));
    out.set("line", bytesFor(line));
    out.set("sameAs", std::string(r.sameAs ? formName(*r.sameAs) : ""));
    out.set("slip", std::string(slipName(slipOf(r).kind)));
    const Score score = reportScore(r, ScoreRule::followThrough);
    out.set("score", score.value());
    out.set("points", static_cast<double>(score.points));
    out.set("max", static_cast<double>(score.max));
    return out;
}

// searchLinks: the KMP search of a text (bytes) by the failure links of
// values in a failure form (formKey's layout), as the core makes it
// (searchByLinks): {i, j (Int32Arrays: each compare's text and pattern
// letter, from 0), equal (Int32Array of 1 and 0), compares, found (the
// first match's offset, -1 for none)}; or {error} when the values are no
// failure form's or their links give no DFA.
val searchLinks(const val& pattern, const std::string& name, const val& valueArray, const val& textArray) {
    const std::string pat = bytesOf(pattern), text = bytesOf(textArray);
    const std::optional<TableForm> form = formNamed(name);
    const std::vector<std::int32_t> values = cellsOf(valueArray);
    val out = val::object();
    std::optional<LinkSearch> s;
    if (!pat.empty() && pat.size() <= maxPattern && form && isFailureForm(*form) && values.size() == pat.size())
        s = searchByLinks(pat, failureLinks(values, *form), text);
    if (!s) {
        out.set("error", std::string("these values give no search"));
        return out;
    }
    std::vector<std::int32_t> is, js, equal;
    for (const LinkStep& st : s->steps) {
        is.push_back(static_cast<std::int32_t>(st.i));
        js.push_back(static_cast<std::int32_t>(st.j));
        equal.push_back(st.equal ? 1 : 0);
    }
    out.set("i", cellsFor(is));
    out.set("j", cellsFor(js));
    out.set("equal", cellsFor(equal));
    out.set("compares", static_cast<double>(s->steps.size()));
    out.set("found", s->found == std::string_view::npos ? -1.0 : static_cast<double>(s->found));
    return out;
}

EMSCRIPTEN_BINDINGS(kmp_core) {
    emscripten::function("formKey", &formKey);
    emscripten::function("checkForm", &checkForm);
    emscripten::function("searchLinks", &searchLinks);
    emscripten::function("letters", &letters);
    emscripten::function("check", &check);
    emscripten::function("walk", &walk);
    emscripten::function("automaton", &automaton);
    emscripten::function("shown", &shown);
    emscripten::function("entryName", &entryName);
    emscripten::function("nameShown", &nameShown);
    emscripten::function("word", &word);
    emscripten::function("cellValue", &cellValue);
    emscripten::function("cellValues", &cellValues);
    emscripten::function("edges", &edges);
    emscripten::function("readPaste", &readPaste);
    emscripten::function("exercise", &exercise);
    emscripten::function("mend", &mend);
    emscripten::function("construction", &construction);
    emscripten::function("shortfall", &shortfallOf);
}
