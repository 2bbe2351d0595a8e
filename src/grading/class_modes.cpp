// class_modes: --check for a class: submissions from a roster, a line, JSON
// object or CSV row each with its id, and the class's status; see
// class_modes.h.
//
// Every submission is graded by --check's own FileChecker, whose Report
// (report.h) holds every fact; what a class's outputs add (the score, the
// root mistakes) is taken from the core in one place, mark (marked.h), so
// that the writers below only word a Marked.
#include "class_modes.h"

#include "automaton.h"
#include "check.h"
#include "coderunner.h"
#include "csv.h"
#include "decimal.h"
#include "feedback.h"
#include "feedback_files.h"
#include "gradebook.h"
#include "gradescope.h"
#include "json.h"
#include "marked.h"
#include "modes.h"
#include "prairielearn.h"
#include "roster.h"
#include "score.h"
#include "shown.h"
#include "summary.h"
#include "table_files.h"
#include "verdict.h"

#include <algorithm>
#include <charconv>

namespace {

// rootsText: the root mistakes of k, "b at 8; a at 4", or "". A table that
// one cause explains names it as its one root: "slip: one_missing",
// "renumbering: states 1 and 2 are swapped".
std::string rootsText(const Marked& k) {
    std::string t;
    if (!k.check) return t;
    const Report& r = k.check->report;
    if (r.explainedBy == Report::Cause::slip) return "slip: " + std::string(slipName(slipOf(r).kind));
    if (r.explainedBy == Report::Cause::renumbering) return "renumbering: " + renumberingSaid(r);
    const std::size_t columns = r.form == TableForm::dfaMatch ? r.m() + 1 : r.m();
    for (const std::size_t e : k.roots)
        (t += t.empty() ? "" : "; ") +=
            isFailureForm(r.form) ? formEntryName(r.form, e) : entryNamed(r.letters, columns, e, EntryNaming::brief);
    return t;
}

constexpr std::string_view csvHeader = "file,result,score,points,max,root_mistakes,slip,feedback";

// appendCsv appends the CSV row of k, without its line end.
void appendCsv(std::string& to, const Marked& k) {
    if (k.s->hasId) {
        csvField(to, k.s->id);
        to += ',';
    }
    csvField(to, k.s->file);
    to += ',';
    to += k.result;
    to += ',' + scoreText(k.score) + ',' + decimal(k.score.points) + ',' + decimal(k.score.max) + ',';
    csvField(to, rootsText(k));
    to += ',';
    if (k.check) csvField(to, slipName(slipOf(k.check->report).kind));
    to += ',';
    csvField(to, k.feedback);
}

// appendJson appends the JSON object of k: --check's, with the roster's id
// and pattern first; for a submission never opened, one of the same fields.
void appendJson(std::string& to, const Marked& k) {
    to += '{';
    if (k.s->hasId) {
        to += "\"id\":";
        jsonName(to, k.s->id);
        to += ",\"pattern\":";
        jsonLetters(to, k.s->pattern);
        to += ',';
    }
    if (k.check) {
        to.append(k.line, 1);
        return;
    }
    to += "\"file\":";
    jsonName(to, k.s->file);
    to += ",\"result\":\"";
    to += k.result;
    const std::string max = decimal(k.score.max);
    to += "\",\"entries\":" + max + ",\"right\":0,\"score\":0,\"points\":0,\"max\":" + max +
          ",\"differing\":[],\"slip\":null,\"shortest\":null,\"trouble\":";
    if (k.s->trouble.empty())
        to += "null";
    else
        jsonLetters(to, k.s->trouble);
    (to += ",\"form\":\"dfa\",\"same_as\":null") += noFacts;
    to += '}';
}

// write writes k's line, object or row (in the gradebook's columns, by the
// roster's idColumn, when one is given), made whole before its first byte.
void write(const Marked& k, bool json, bool csv, Gradebook gradebook, const std::string& idColumn, std::string& row,
           Output& out) {
    row.clear();
    if (csv) {
        if (gradebook != Gradebook::own)
            appendGradebookRow(row, gradebook, idColumn, k);
        else
            appendCsv(row, k);
        out << row << "\r\n";
        return;
    }
    if (json) {
        appendJson(row, k);
    } else {
        if (k.s->hasId) {
            row += '[';
            nameInto(row, k.s->id);
            row += "] ";
        }
        row += k.line;
    }
    out << row << eol;
}

// submissionsOf: the FILE operands as submissions of pat, "-" for none.
std::vector<Submission> submissionsOf(const std::vector<std::string>& operands) {
    std::vector<Submission> list;
    for (std::size_t k = 1; k < std::max<std::size_t>(operands.size(), 2); ++k) {
        Submission s;
        s.file = s.path = k < operands.size() ? operands[k] : "-";
        s.pattern = operands[0];
        list.push_back(std::move(s));
    }
    return list;
}

}  // namespace

namespace {

// resultsUsage: the usage error of an autograder's results or of
// --visibility given o, json and the operands, or empty.
std::string resultsUsage(const ClassOptions& o, bool json, const std::vector<std::string>& operands) {
    if (o.gradescope + o.prairielearn + o.coderunner > 1)
        return "--gradescope, --prairielearn and --coderunner each write a submission's results: give one";
    const std::string results = o.gradescope ? "--gradescope" : o.prairielearn ? "--prairielearn" : "--coderunner";
    if (o.results() && (o.csv || json || o.summary || !o.roster.empty() || !o.feedback.empty()))
        return results + " writes one submission's results, and goes with no other option for a class";
    if (o.results() && operands.size() != 2) return results + " grades one FILE: give a PATTERN and a FILE";
    if (o.visibilityGiven && !o.gradescope) return "--visibility goes with --gradescope";
    if (o.visibilityGiven && !gradescopeVisibility(o.visibility))
        return "--visibility takes visible, hidden, after_due_date or after_published";
    return "";
}

}  // namespace

std::string classUsage(const ClassOptions& o, bool json, const std::vector<std::string>& operands) {
    if (o.csv && json) return "--csv and --json are two ways to write the lines: give one";
    if (o.summary && o.csv) return "--summary goes with the lines or --json, not --csv";
    if (o.csvFormat && !gradebookNamed(*o.csvFormat))
        return "--csv takes moodle or canvas, as --csv=moodle, or no FORMAT for the program's own columns";
    if (o.csvFormat && o.roster.empty())
        return "--csv=" + *o.csvFormat + " keys its rows by the roster's ids: give a --roster";
    if (std::string why = resultsUsage(o, json, operands); !why.empty()) return why;
    if (o.levelGiven && o.feedback.empty() && !o.results())
        return "--feedback-level goes with --feedback, --gradescope, --prairielearn or --coderunner";
    if (o.levelGiven && (o.level.size() != 1 || o.level[0] < '0' || o.level[0] > '3'))
        return "--feedback-level takes 0, 1, 2 or 3";
    if (!o.roster.empty()) {
        if (operands.size() > 1) return "--roster takes the place of the FILEs: give a PATTERN at most";
        if (!operands.empty()) return patternTrouble(operands[0]);
        return "";
    }
    if (operands.empty()) return "--check needs a PATTERN";
    return patternTrouble(operands[0]);
}

namespace {

// levelOf: the feedback level asked, or the default: every value and why
// in a feedback file, handed out when the instructor chooses; which
// entries differ, and no value they should hold, in an autograder's
// results, which a student sees at once and may submit again.
int levelOf(const ClassOptions& o) { return o.levelGiven ? o.level[0] - '0' : o.results() ? 1 : 3; }

// writeRepeatedIds writes a line for each id on more than one row of the
// roster at path: "ROSTER: ** the id s1 is on 2 rows (1 and 3), and each
// is graded".
void writeRepeatedIds(const Roster& roster, const std::string& path, Output& out) {
    for (const Roster::RepeatedId& e : roster.repeated) {
        writeName(out, path);
        out << ": ** the id ";
        writeName(out, e.id);
        out << " is on " << decimal(e.rows.size()) << " rows (";
        for (std::size_t k = 0; k < e.rows.size(); ++k)
            out << (k == 0 ? "" : k + 1 == e.rows.size() ? " and " : ", ") << decimal(e.rows[k] + 1);
        out << "), and each is graded" << eol;
    }
}

// writeCsvHeader writes the CSV's header, the gradebook's own or ours (an
// id column first with a roster), into row and out.
void writeCsvHeader(const ClassOptions& o, Gradebook gradebook, const Roster& roster, std::string& row, Output& out) {
    if (gradebook != Gradebook::own)
        appendGradebookHeader(row, gradebook, roster.idColumn);
    else
        (row = o.roster.empty() ? "" : "id,") += csvHeader;
    out << row << "\r\n";
}

// gradeClass writes the lines, objects or rows of roster's submissions,
// their feedback files and the summary, as o asks; returns the status.
int gradeClass(const ClassOptions& o, bool json, const Roster& roster, FileChecker& checker, Output& out) {
    const bool byRoster = !o.roster.empty();
    FeedbackFolder feedback(o.feedback, levelOf(o), roster.rows, o.roster);
    std::string row;
    const Gradebook gradebook = o.csvFormat ? gradebookNamed(*o.csvFormat).value_or(Gradebook::own) : Gradebook::own;
    if (o.csv) writeCsvHeader(o, gradebook, roster, row, out);
    ClassSummary summary;
    int worst = status::automaton;
    bool allRead = true, unreadable = false;
    for (std::size_t n = 0; n < roster.rows.size(); ++n) {
        const Submission& s = roster.rows[n];
        const Marked k = mark(s, checker, json, o.rule);
        write(k, json, o.csv, gradebook, roster.idColumn, row, out);
        feedback.write(k, n);
        if (o.summary) summary.add(k);
        allRead = allRead && k.read;
        // A file there that could not be read fails the run; one missing
        // is a student's.
        unreadable = unreadable || s.unreadable || (k.check && !k.read && !k.check->missing);
        worst = std::max(worst, k.check ? k.check->status : static_cast<int>(status::trouble));
    }
    writeRepeatedIds(roster, o.roster, out);
    if (o.summary)
        summary.write(out, json,
                      byRoster ? unnamedFiles(roster.folder, o.roster, roster.rows) : std::vector<std::string>{},
                      roster.idColumn);
    for (const FeedbackFolder::Failure& f : feedback.failures()) {
        writeName(out, f.name);
        out << ": ** " << f.why << eol;
    }
    if (!feedback.failures().empty()) return status::trouble;
    // A summary does not change --check's status; a roster's is whether
    // every submission was read.
    if (byRoster) return unreadable ? status::trouble : allRead ? status::automaton : status::differs;
    return worst;
}

}  // namespace

int checkClass(const ClassOptions& o, bool json, FormAsked form, const std::vector<std::string>& operands,
               Output& out) {
    return finished(out, [&] {
        Roster roster;
        if (!o.roster.empty()) {
            roster = readRoster(o.roster, operands.empty() ? "" : operands[0]);
            if (!roster.trouble.empty()) {
                writeName(out, o.roster);
                out << ": ** " << roster.trouble << eol;
                return static_cast<int>(status::trouble);
            }
        } else {
            roster.rows = submissionsOf(operands);
        }
        FileChecker checker(out, form, o.rule);
        if (!o.results()) return gradeClass(o, json, roster, checker, out);
        const Marked k = mark(roster.rows.front(), checker, false, o.rule);
        const int level = levelOf(o);
        out << (o.gradescope     ? gradescopeResults(k, level, o.visibilityGiven ? o.visibility : "visible")
                : o.prairielearn ? prairieLearnResults(k, level)
                                 : codeRunnerResults(k, level))
            << eol;
        return k.read ? static_cast<int>(status::automaton) : static_cast<int>(status::differs);
    });
}
