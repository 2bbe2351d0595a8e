// marked: a class's submission graded, and the names its outputs share;
// see marked.h.
#include "marked.h"

#include "automaton.h"
#include "decimal.h"
#include "forms.h"
#include "shown.h"
#include "table_files.h"

Marked mark(const Submission& s, FileChecker& checker, bool json, ScoreRule rule) {
    Marked k;
    k.s = &s;
    k.rule = rule;
    std::string name;
    nameInto(name, s.file);  // as the line shows it
    if (!s.trouble.empty()) {
        k.feedback = "** " + s.trouble;
    } else if (const FileCheck& c = checker.check(s.pattern, s.path, s.file, json); s.hasId && c.missing) {
        k.result = "missing";
        k.feedback = "missing";
    } else {
        k.check = &c;
        const Report& r = k.check->report;
        k.read = k.check->read;
        k.result = resultName(r.result);
        k.line = k.check->line;
        if (!json) k.feedback = k.line.substr(name.size() + 2);
        // The score and the root mistakes are the core's (reportScore and
        // the Report's roots): a failure form's wrong entries are its roots;
        // a DFA's roots are placed in rows of m + 1 for dfa-match.
        k.score = r.score;
        if (r.result != TableResult::trouble && isFailureForm(r.form)) {
            for (const FormEntry& e : r.formCheck.differing) k.roots.push_back(e.at);
        } else if (r.result != TableResult::trouble) {
            const std::size_t columns = r.form == TableForm::dfaMatch ? r.m() + 1 : r.m();
            for (const EntryAt& at : r.roots) k.roots.push_back(at.row * columns + at.state);
        }
    }
    if (!k.check)  // out of the entries of the table it should have been
        k.score = {0, static_cast<std::uint64_t>(distinctLetters(s.pattern).size()) * s.pattern.size()};
    if (k.line.empty()) k.line = name + ": " + k.feedback;
    return k;
}

std::string scoreText(const Score& s) {
    if (s.max == 0) return "0";
    const std::uint64_t tenThousandths = (s.points * 10000 + s.max / 2) / s.max;
    std::string t = decimal(tenThousandths / 10000);
    std::string places = decimal(10000 + tenThousandths % 10000).substr(1);
    while (!places.empty() && places.back() == '0') places.pop_back();
    return places.empty() ? t : t + "." + places;
}
