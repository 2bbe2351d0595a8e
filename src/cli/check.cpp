// check: tables in files held against the KMP automaton, a line or a JSON
// object each; see check.h.
//
// Every file is graded the same way, whichever form it is written in: what
// the lenient reader gave (table_reader.h), then the core's Report
// (report.h) of the comparison with the automaton, or of the values read
// when the table did not come out whole. The line and the JSON object are
// two writings of one Report, so that they cannot disagree.
#include "check.h"

#include "automaton.h"
#include "decimal.h"
#include "form_report.h"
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
    FormSpace forms;  // for a table in another form than the DFA (form_report.h)
    std::string text;
    std::string kept;                           // the bytes gradeDfa read, for a table it reads again
    ScoreRule rule = ScoreRule::followThrough;  // what the scores are given by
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
        return f.at == 1 ? ": the first is right" : ": the first " + decimal(f.at) + " are right";
    case Fit::Kind::missing:
        return ": a value is missing at " + valueAt(letters, m, f.at);
    case Fit::Kind::tooMany:
        if (f.at >= letters.size() * m)
            return ": one value too many at value " + decimal(f.at + 1) + ", past the table";
        return ": one value too many at " + valueAt(letters, m, f.at);
    case Fit::Kind::none:
        break;
    }
    return "";
}

// readAll reads source into text, to its end or until text holds more than
// most bytes (atEnd false): 0, or the negative errno value of a failed
// take. An endless file so ends at once, its first bytes read as any.
std::ptrdiff_t readAll(TableSource& source, std::string& text, std::size_t most, bool& atEnd) {
    text.clear();
    atEnd = false;
    while (text.size() <= most) {
        const std::size_t at = text.size();
        text.resize(at + (std::size_t{1} << 16));
        const std::ptrdiff_t got = source.take(&text[at], text.size() - at);
        text.resize(at + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
        if (got <= 0) {
            atEnd = got == 0;
            return got;
        }
    }
    return 0;
}

Report gradeDfa(std::string_view pat, TableSource& source, Space& s, bool& atEnd, bool compareWhole);

// formReadLimit: the most bytes of a file read whole for a form, and so the
// most gradeDfa keeps of a table it may read again as one: room for the
// largest form's values of pat over letters, each a long one, and comments.
// gradeInForm and gradeDfa share it, so that what one reads the other has.
std::size_t formReadLimit(std::string_view pat, std::string_view letters) {
    return (std::size_t{1} << 20) + 24 * (letters.size() * (pat.size() + 1) + 1);
}

// gradeInForm reads the whole of source and reports on it in the form
// asked (form_report.h), or as the DFA from what was read.
Report gradeInForm(std::string_view pat, TableSource& source, Space& s, bool& atEnd, bool compareWhole,
                   FormAsked form) {
    const std::size_t most = formReadLimit(pat, s.letters);
    if (const std::ptrdiff_t got = readAll(source, s.text, most, atEnd); got < 0) {
        TableTrouble t;
        t.kind = TableTrouble::Kind::unreadable;
        t.error = static_cast<int>(-got);
        Report r;
        r.trouble = troubleText(t, s.letters, pat.size());
        return r;
    }
    if (std::optional<Report> r = formReport(pat, s.letters, s.text, form, s.forms)) return std::move(*r);
    TableSource again(s.text, s.buffer);
    const bool all = atEnd;
    Report r = gradeDfa(pat, again, s, atEnd, compareWhole);
    atEnd = all;
    return r;
}

// lacksLastColumn: whether read's trouble is that of a table of L letters
// and m states written without its last state's column: bare values, L x
// (m - 1) of them, or a labelled row of m - 1. Not of one letter, whose
// last column is one value missing, nor a count of a failure form's m.
bool lacksLastColumn(const TableRead& read, std::size_t L, std::size_t m) {
    const TableTrouble& t = read.trouble;
    if (m < 2 || L < 2) return false;
    if (t.kind == TableTrouble::Kind::count) return !read.labelled && t.count == L * (m - 1) && t.count != m;
    return t.kind == TableTrouble::Kind::rowLength && t.count + 1 == m;
}

// drained: whether the rest of source was read to its end, while keep
// holds (the bytes a tee keeps).
bool drained(TableSource& source, const bool& keep) {
    for (char rest[4096]; keep;) {
        const std::ptrdiff_t got = source.take(rest, sizeof rest);
        if (got <= 0) return got == 0;
    }
    return false;
}

// readShort reads the bytes kept again as a table of m - 1 states into
// s.cells, each row's last entry missingValue; whether it reads whole so.
bool readShort(std::string_view pat, Space& s) {
    const std::size_t m = pat.size(), L = s.letters.size();
    std::vector<std::int32_t> shorter(L * (m - 1) + 1, 0);
    TableSource again(s.kept, s.buffer);
    if (readTable(again, s.letters, m - 1, shorter, pat).trouble.kind != TableTrouble::Kind::none) return false;
    for (std::size_t k = 0; k < L; ++k) {
        std::copy(shorter.begin() + static_cast<std::ptrdiff_t>(k * (m - 1)),
                  shorter.begin() + static_cast<std::ptrdiff_t>((k + 1) * (m - 1)),
                  s.cells.begin() + static_cast<std::ptrdiff_t>(k * m));
        s.cells[k * m + m - 1] = missingValue;
    }
    return true;
}

// shortReport: the report of the table in source, read into s.cells with
// trouble read, when it is a table without its last state's column: the
// rest of source is read (the reader stops at a row's trouble) into the
// bytes kept while keep holds, which are read again by readShort, and the
// table is graded on the entries present. None, read.atEnd set, when it
// does not read so.
std::optional<Report> shortReport(std::string_view pat, TableSource& source, TableRead& read, Space& s,
                                  const bool& keep) {
    read.atEnd = read.atEnd || drained(source, keep);
    if (!keep || !read.atEnd || !readShort(pat, s)) return std::nullopt;
    const TableView t{pat, s.letters, s.cells.data()};
    Report r;
    if (!had([&] { r = reportOf(t, compare(t)); })) {
        r.trouble = "not enough memory to compare the table with the KMP automaton";
        return r;
    }
    withoutLastColumn(r);
    return r;
}

// gradeDfa reads the DFA from source and reports on it; atEnd says
// whether the source was read to its end. Without compareWhole a table
// read whole is not compared: its result is automaton, meaning only that
// it was read. A table whose rows have a column for state m (TableTrouble::wideRows) is
// graded as dfa-match is: its bytes are kept as they are read, up to as
// many as gradeInForm reads, so that a pipe's are had again too.
Report gradeDfa(std::string_view pat, TableSource& source, Space& s, bool& atEnd, bool compareWhole) {
    const std::size_t most = formReadLimit(pat, s.letters);
    s.kept.clear();
    bool keeping = compareWhole;
    TableSource teed(
        [&](char* into, std::size_t room) {
            const std::ptrdiff_t got = source.take(into, room);
            if (keeping && got > 0)
                keeping = s.kept.size() + static_cast<std::size_t>(got) <= most &&
                          had([&] { s.kept.append(into, static_cast<std::size_t>(got)); });
            return got;
        },
        source.buffer);
    TableRead read = readTable(teed, s.letters, pat.size(), s.cells, pat);
    atEnd = read.atEnd;
    const TableView t{pat, s.letters, s.cells.data()};
    if (keeping && read.atEnd && read.trouble.wideRows) {
        std::optional<Report> r = formReport(pat, s.letters, s.kept, {TableForm::dfaMatch, false}, s.forms);
        if (r && r->result != TableResult::trouble) {
            r->matchColumn = true;
            return std::move(*r);
        }
    }
    if (keeping && lacksLastColumn(read, s.letters.size(), pat.size())) {
        std::optional<Report> r = shortReport(pat, teed, read, s, keeping);
        atEnd = read.atEnd;
        if (r) return std::move(*r);
    }
    if (read.trouble.kind != TableTrouble::Kind::none) {
        Report r = troubleReport(t, read);
        const bool rowFit = read.trouble.kind == TableTrouble::Kind::rowLength;
        r.trouble = troubleText(read.trouble, s.letters, pat.size(),
                                rowFit ? "" : fitClause(r.fit, s.letters, pat.size()), rowFit ? r.fit : Fit{});
        nameFormOfTrouble(r, pat, s.letters, read, s.cells);
        return r;
    }
    Report r;
    if (!compareWhole)
        r.result = TableResult::automaton;
    else if (!had([&] { r = reportOf(t, compare(t)); }))
        r.trouble = "not enough memory to compare the table with the KMP automaton";
    else if (r.result != TableResult::automaton && read.convention == TableConvention::fromOne)
        preferFromOne(t, s.cells.data(), r);
    if (compareWhole && r.result != TableResult::automaton && r.result != TableResult::trouble && !r.fromOne)
        r.sameAs = sameAsOfDfa(t);
    r.absent = std::move(read.absent);
    r.readSaid = std::move(read.said);
    return r;
}

// grade reads the table from source in the form asked and reports on it,
// as gradeDfa does.
Report grade(std::string_view pat, TableSource& source, Space& s, bool& atEnd, bool compareWhole = true,
             FormAsked form = {}) {
    if (form.guess || form.form != TableForm::dfa) return gradeInForm(pat, source, s, atEnd, compareWhole, form);
    return gradeDfa(pat, source, s, atEnd, compareWhole);
}

// The clause that names the root mistakes, when some differing entries
// follow from them: "; root mistakes a at 4, b at 8 (the other 6 follow
// from them)".
void appendRoots(std::string& to, const Report& r) {
    // One follows only from a root mistake: a report with none (trouble, a
    // failure form) has none that follow.
    if (r.rootMistakes == 0 || r.rootMistakes >= r.differing) return;
    const std::uint64_t follow = r.differing - r.rootMistakes;
    const bool one = r.rootMistakes == 1;
    to += one ? "; root mistake " : "; root mistakes ";
    for (std::size_t n = 0; n < r.roots.size(); ++n)
        (to += n ? ", " : "") +=
            entryNamed(static_cast<unsigned char>(r.letters[r.roots[n].row]), r.roots[n].state, EntryNaming::brief);
    to += " (the other " + (follow == 1 ? std::string("follows") : decimal(follow) + " follow") +
          (one ? " from it)" : " from them)");
}

// The short clauses of the slip, of the rows an echo left out and of the
// root mistakes, that end a line on a table read whole.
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
    to += formClause(r);
    if (r.zeros) to += "; a table of zeros";
    if (r.fromOne) to += "; the states look numbered from 1";
    if (!r.absent.empty()) {
        to += r.absent.size() == 1 ? "; row " : "; rows ";
        for (std::size_t k = 0; k < r.absent.size(); ++k)
            (to += k ? ", " : "") += letterShown(static_cast<unsigned char>(r.absent[k]));
        to += " absent from the echo, all 0";
    }
    to += r.readSaid;
    appendRoots(to, r);
    if (r.matchColumn) to += "; read with a column for state " + decimal(r.m()) + ", the state of the full match";
}

// appendLine appends the line of report r, on the file named name, to to.
void appendLine(std::string& to, std::string_view name, const Report& r) {
    nameInto(to, name);  // the name as a line shows it
    to += ": ";
    using R = TableResult;
    if (r.result != R::trouble && isFailureForm(r.form)) {
        to += formLineSaid(r) + "\n";
        return;
    }
    switch (r.result) {
    case R::trouble:
        to += "** " + r.trouble + formClause(r) + "\n";
        return;
    case R::automaton:
        to += "the KMP automaton" + (r.matchColumn ? "" : matchSaid(r));
        break;
    case R::renumbered:
        to += "renumbered; every text is searched alike";
        if (!r.renumbering.empty()) to += "; " + renumberingSaid(r);
        break;
    case R::differs:
        if (r.mended) {
            to += "differs: " + r.trouble + "; graded as mended";
            break;
        }
        [[fallthrough]];
    case R::gaveUp: {
        to += "differs in " + decimal(r.differing) + " of " + decimal(r.entries()) + " entries: ";
        const char* between = "";
        for (const ReportEntry& d : r.wrong) {
            to += between + entryNamed(d.letter, d.state, EntryNaming::brief) + " is " +
                  (d.missing ? std::string("missing") : decimal(d.value)) + ", should be " + decimal(d.should);
            between = "; ";
        }
        if (r.result == R::gaveUp) {
            to += "; no shortest text found";
        } else if (!r.shortest.empty()) {
            to += "; shortest text ";
            escapeInto(to, r.shortest);
            if (r.everyMatch) to += ", searched for every occurrence";
        } else {
            to += "; no shortest text: " + r.noShortest;
        }
        break;
    }
    }
    appendClauses(to, r);
    to += '\n';
}

// The JSON of r's slip (slipOf): its kind and what it names, or null.
void appendJsonSlip(std::string& to, const Report& r) {
    const ReportSlip slip = slipOf(r);
    if (slip.kind == SlipKind::none) {
        to += "null";
        return;
    }
    (to += "{\"kind\":\"") += slipName(slip.kind);
    to += '"';
    switch (slip.kind) {
    case SlipKind::rowsPermuted:
        to += ",\"rows\":";
        jsonLetters(to, lettersOf(r.letters, r.slip.rows));
        break;
    case SlipKind::oneTooMany:
    case SlipKind::oneMissing:
        to += ",\"at\":" + decimal(slip.at + 1);
        break;
    case SlipKind::shifted:
        to += slip.by > 0 ? ",\"by\":1" : ",\"by\":-1";
        break;
    case SlipKind::stateByState:
    case SlipKind::none:
        break;
    }
    to += '}';
}

// appendJsonFormEntries appends the differing entries of a failure form,
// each named in the form's own indexing.
void appendJsonFormEntries(std::string& to, const Report& r) {
    const char* between = "";
    for (const FormEntry& e : r.formCheck.differing) {
        (to += between) += "{\"entry\":\"" + formEntryName(r.form, e.at) +
                           "\",\"index\":" + decimal(e.at + firstIndex(r.form)) + ",\"value\":" + decimal(e.value) +
                           ",\"should\":" + decimal(e.should) + ",\"root\":true}";  // a form is not followed
        between = ",";
    }
}

// A JSON string of words, or null for none.
void jsonWords(std::string& to, std::string_view words) {
    if (words.empty())
        to += "null";
    else
        jsonLetters(to, words);
}

// appendJsonFacts appends the grading's fields that follow "same_as": the
// convention applied, the one cause that explains every differing entry,
// the renumbering's moved states, why a differing table has no shortest
// text, and whether it is a table of zeros.
void appendJsonFacts(std::string& to, const Report& r) {
    to += ",\"convention\":";
    jsonWords(to, conventionName(r));
    to += ",\"explained_by\":";
    jsonWords(to, causeName(r));
    to += ",\"renumbering\":";
    if (r.result != TableResult::renumbered) {
        to += "null";
    } else {
        to += '[';
        for (std::size_t k = 0; k < r.renumbering.size(); ++k)
            to += (k ? ",[" : "[") + decimal(r.renumbering[k].first) + "," + decimal(r.renumbering[k].second) + "]";
        to += ']';
    }
    to += ",\"no_shortest\":";
    jsonWords(to, r.result == TableResult::differs && r.shortest.empty() ? std::string_view(r.noShortest) : "");
    to += std::string(",\"zeros\":") + (r.zeros ? "true" : "false");
}

// appendJson appends the JSON object of report r, on the file named name,
// and a line end (JSON Lines), to to.
void appendJson(std::string& to, std::string_view name, const Report& r) {
    to += "{\"file\":";
    jsonName(to, name);
    (to += ",\"result\":\"") += resultName(r.result);
    to += "\",\"entries\":" + decimal(r.entries()) + ",\"right\":" + decimal(r.right) + ",\"score\":";
    jsonNumber(to, r.score.value());
    to += ",\"points\":" + decimal(r.score.points) + ",\"max\":" + decimal(r.score.max) + ",\"differing\":[";
    const char* between = "";
    if (isFailureForm(r.form) && r.result != TableResult::trouble) appendJsonFormEntries(to, r);
    for (const ReportEntry& d : r.wrong) {
        (to += between) += "{\"letter\":";
        const char letter = static_cast<char>(d.letter);
        jsonLetters(to, std::string_view(&letter, 1));
        to += ",\"state\":" + decimal(d.state) + ",\"value\":" + (d.missing ? std::string("null") : decimal(d.value)) +
              ",\"should\":" + decimal(d.should) + ",\"root\":" + (d.root ? "true" : "false") + "}";
        between = ",";
    }
    to += "],\"slip\":";
    appendJsonSlip(to, r);
    to += ",\"shortest\":";
    if (r.result == TableResult::differs && !r.shortest.empty())
        jsonLetters(to, r.shortest);
    else
        to += "null";
    to += ",\"trouble\":";
    if (r.result != TableResult::trouble)
        to += "null";
    else
        jsonLetters(to, r.trouble);  // ASCII already: its tokens are quoted
    ((to += ",\"form\":\"") += formName(r.form)) += "\",\"same_as\":";
    if (r.sameAs)
        ((to += '"') += formName(*r.sameAs)) += '"';
    else
        to += "null";
    appendJsonFacts(to, r);
    to += "}\n";
}

// noLine writes, without allocating, the line of a file whose line could
// not be made for want of memory.
void noLine(std::string_view name, bool json, TableForm form, Output& out) {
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
        out << "\",\"result\":\"trouble\",\"entries\":0,\"right\":0,\"score\":0,\"points\":0,\"max\":0,"
               "\"differing\":[],\"slip\":null,\"shortest\":null,\"trouble\":\"not enough memory to write the "
               "line\",\"form\":\""
            << formName(form) << "\",\"same_as\":null" << noFacts << "}" << eol;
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
    r.score = reportScore(r, s.rule);
    if (!had([&] {
            s.line.clear();
            (json ? appendJson : appendLine)(s.line, name, r);
        })) {
        noLine(name, json, r.form, out);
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
Report gradeFile(std::string_view pat, const std::string& name, Space& s, Output& out, bool compareWhole = true,
                 FormAsked form = {}) {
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
    if (!had([&] { r = grade(pat, source, s, atEnd, compareWhole, form); }))
        r = troubleOnly("not enough memory " + std::string(forReading));
    if (standard) noteStandardInput(!atEnd);
    return r;
}

}  // namespace

int checkInput(std::string_view pat, std::string_view name, TableSource& in, Output& out, bool json, FormAsked form,
               ScoreRule rule) {
    Space s(pat, false);
    s.rule = rule;
    bool atEnd = false;
    Report r =
        s.room ? grade(pat, in, s, atEnd, true, form) : troubleOnly("not enough memory " + std::string(forTable));
    return report(name, pat, s, r, json, out);
}

bool readTableFile(std::string_view pat, const std::string& name, std::vector<std::int32_t>& cells, Output& out,
                   FormAsked form, TableForm* read) {
    Space s(pat, true);
    Report r = gradeFile(pat, name, s, out, false, form);
    if (r.mended) {  // graded as mended, but not a table to draw or search
        r.result = TableResult::trouble;
        r.mended = false;
    }
    if (r.result == TableResult::trouble) {
        report(name, pat, s, r, false, out);
        return false;
    }
    if (read) *read = r.form;
    if (isFailureForm(r.form)) {
        // The values: the right ones, but where they differ.
        cells = r.formCheck.key;
        for (const FormEntry& e : r.formCheck.differing) cells[e.at] = e.value;
        return true;
    }
    if (r.form == TableForm::dfaMatch) {
        // Rows of m + 1: the DFA's columns, and state m's as it was read
        // (the right value where it is not listed wrong).
        const std::size_t m = pat.size(), L = s.letters.size();
        const auto restart = static_cast<std::size_t>(prefixFunction(pat)[m - 1]);
        const std::vector<std::int32_t> A = kmpAutomaton(pat, s.letters);
        cells.assign(L * (m + 1), 0);
        for (std::size_t k = 0; k < L; ++k) {
            for (std::size_t j = 0; j < m; ++j) cells[k * (m + 1) + j] = r.cells[k * m + j];
            cells[k * (m + 1) + m] = A[k * m + restart];
        }
        for (const ReportEntry& d : r.wrong)
            if (d.state == m) cells[d.index] = d.value;
        return true;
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

FileChecker::FileChecker(Output& o, FormAsked f, ScoreRule r) : out(o), form(f), rule(r) {}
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
    last.report = gradeFile(pat, path, s, out, true, form);
    last.report.pat = pat;
    last.report.letters = s.letters;
    last.report.score = reportScore(last.report, rule);
    // Read: its values were had (a failure form's are not kept as cells),
    // or its reader found what was wrong with them; not when a take of its
    // bytes failed (a folder, an I/O error): no table was read.
    last.read = last.report.troubleKind != TableTrouble::Kind::unreadable &&
                (last.report.cells != nullptr || last.report.result != TableResult::trouble ||
                 last.report.troubleKind != TableTrouble::Kind::none);
    last.missing = !last.read && last.report.trouble == std::string("cannot read: ") + std::strerror(ENOENT);
    last.line.clear();
    (json ? appendJson : appendLine)(last.line, name, last.report);
    last.line.pop_back();  // its line end
    last.status = statusOf(last.report.result);
    return last;
}

int checkTables(std::string_view pat, const std::vector<std::string>& files, Output& out, bool json, FormAsked form,
                ScoreRule rule) {
    return finished(out, [&] {
        Space s(pat, true);
        s.rule = rule;
        int status = isAutomaton;
        for (const std::string& name : files.empty() ? std::vector<std::string>{"-"} : files) {
            Report r = gradeFile(pat, name, s, out, true, form);
            status = std::max(status, report(name, pat, s, r, json, out));
        }
        return status;
    });
}
