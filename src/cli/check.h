// check: --check, tables in files held against the KMP automaton, a line
// or a JSON object each: the Report of the table a file holds and the line
// --check writes on it.
//
// A table file is read by the lenient reader (table_reader.h): bare values
// as the dialogue reads them, row by row, one row of m values per distinct
// letter of the pattern, or labelled rows, a header, the program's own
// echo, Markdown, LaTeX and the other forms it lists. What it cannot read
// (a value beyond 32 bits, a word that is no value, a count of bare values
// that is not the table's) is that file's trouble, said on its own line,
// and the table is never searched. checkTables runs FileChecker over the
// FILE operands; a class's outputs (class_modes.h) run it over a roster's
// rows and word its Report again.
#ifndef KMP_DFA_CHECK_H
#define KMP_DFA_CHECK_H

#include "forms.h"
#include "report.h"
#include "score.h"
#include "table_reader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// noFacts: the grading's last JSON fields (after "same_as") of an object
// on a file with no table to grade: no convention, cause, renumbering,
// reason for want of a shortest text, nor zeros.
inline constexpr std::string_view noFacts =
    ",\"convention\":null,\"explained_by\":null,\"renumbering\":null,\"no_shortest\":null,\"zeros\":false";

// The console's writer (output.h), which the lines go to: only named
// here, so that what includes this header, a class's pure text among it,
// does not reach the console.
class Output;

// FileCheck: one file graded as --check grades it: its Report, the line
// (or JSON object) --check writes on it without its line end, that line's
// status, whether the file was read at all (false: it could not be
// opened or read, or is standard output), and whether it does not exist.
struct FileCheck {
    Report report;
    std::string line;
    int status = 0;
    bool read = false, missing = false;  // missing: the file does not exist
};

// FileChecker: --check's grading of one file at a time, each against a
// pattern of its own (check.cpp): the tables of one pattern share their
// space, and every file shares the read buffer. Lines already written to
// out are flushed before a file that may block is read.
class FileChecker {
public:
    // Each table is read in form (forms.h) and scored by rule (score.h).
    explicit FileChecker(Output& out, FormAsked form = {}, ScoreRule rule = ScoreRule::followThrough);
    FileChecker(const FileChecker&) = delete;
    FileChecker& operator=(const FileChecker&) = delete;
    ~FileChecker();
    // check grades the file at path against pat; its line names it name.
    // The result, and the Report's views of the table, hold until the next
    // check. Throws std::bad_alloc when the line cannot be made.
    const FileCheck& check(std::string_view pat, const std::string& path, std::string_view name, bool json);

private:
    struct Space;
    Output& out;
    FormAsked form;
    ScoreRule rule;
    std::unique_ptr<Space> space;
    FileCheck last;
};

// checkTables: one line per file, in order, on the table it holds (a name
// of "-" is standard input; no name at all is "-"), read as
// table_reader.h says: "NAME: the KMP automaton", "NAME: differs in ..."
// with every differing entry and the verdict's shortest text,
// "NAME: renumbered; ...", each ended by the typing slip they show and the
// root mistakes the others follow from, or "NAME: ** ..." for trouble (a
// file that cannot be opened or read among them; the others are still
// checked). With json, one JSON object per file instead, on a line of its
// own, its score given by rule (score.h). Every line already decided is
// written before a file that may block is opened or read. Flushes out.
// Returns 0 when every table is the automaton, 1 when some differ and none
// had trouble, 2 on any trouble, a failed write of out included
// (out.error() then says why).
//
// With form, each table is read in that form (forms.h, form_report.h): a
// failure form's line names it, each wrong entry with its reason; a
// dfa-match table's line names state m; and with form.guess each table in
// the form it is nearest to.
int checkTables(std::string_view pat, const std::vector<std::string>& files, Output& out, bool json = false,
                FormAsked form = {}, ScoreRule rule = ScoreRule::followThrough);

// checkInput: the line (or with json the object) of checkTables on the
// table read from in, named name; returns that table's status. Throws
// Output::Gone when out fails.
int checkInput(std::string_view pat, std::string_view name, TableSource& in, Output& out, bool json = false,
               FormAsked form = {}, ScoreRule rule = ScoreRule::followThrough);

// readTableFile reads the table in the file name as checkTables does, in
// any of the forms it takes, into cells (letters x m). On trouble it writes
// the line checkTables would write on that file, and returns false.
// With form, the table is read in that form, and read (when given) is set
// to the form it was read in: for a failure form, cells gets its m values;
// for dfa-match, its rows of m + 1.
bool readTableFile(std::string_view pat, const std::string& name, std::vector<std::int32_t>& cells, Output& out,
                   FormAsked form = {}, TableForm* read = nullptr);

#endif
