// feedback: a student's feedback file, in words they can read, at the
// level of detail the course gives away; see feedback.h.
//
// The levels are the page's hint ladder: 0 says whether the table is the
// automaton and how many entries differ; 1 adds which entries, the root
// mistakes among them and the slip; 2 adds why each is wrong without the
// value it should hold (the text read to it and what kind of column it
// is in), and the shortest text that is searched wrongly; 3 is the whole
// verdict of the dialogue, every entry with its value and reason, and
// where the two walks part. Every level has the file's name, the pattern,
// the table as it was read and the score with its rule.
#include "feedback.h"

#include "decimal.h"
#include "form_report.h"
#include "marked.h"
#include "shown.h"
#include "utf8.h"
#include "verdict.h"

#include <algorithm>

namespace {

// The table as it was read: a header of states and a row per letter, each
// column as wide as its widest number.
void appendMatrix(std::string& to, const Report& r) {
    const std::size_t m = r.m();
    // A value the file left out (its column missing) shows as "-".
    const auto shown = [&](std::size_t e) {
        return r.lastColumnMissing && e % m + 1 == m ? std::string("-") : decimal(r.cells[e]);
    };
    std::vector<std::string> labels = {"state:"};
    for (const char c : r.letters) labels.push_back(letterShown(static_cast<unsigned char>(c)) + ":");
    std::size_t labelWidth = 0;
    for (const std::string& l : labels) labelWidth = std::max(labelWidth, l.size());
    std::vector<std::size_t> widths(m);
    for (std::size_t j = 0; j < m; ++j) {
        widths[j] = decimal(j).size();
        for (std::size_t k = 0; k < r.letters.size(); ++k) widths[j] = std::max(widths[j], shown(k * m + j).size());
    }
    for (std::size_t row = 0; row < labels.size(); ++row) {
        std::string line = "  " + labels[row] + std::string(labelWidth - labels[row].size(), ' ');
        for (std::size_t j = 0; j < m; ++j) {
            const std::string cell = row == 0 ? decimal(j) : shown((row - 1) * m + j);
            line += std::string(widths[j] - cell.size() + 1, ' ') + cell;
        }
        (to += line) += '\n';
    }
}

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return decimal(n) + " " + (n == 1 ? one : many);
}

// explainedSaid: the rule's words for a table that one cause explains,
// graded as mended (ScoreCase::explained), the cause as r names it.
std::string explainedSaid(const Report& r) {
    using Cause = Report::Cause;
    if (r.explainedBy == Cause::slip || slipOf(r).kind != SlipKind::none)
        return "one slip explains every difference, so the table is graded as mended, less one entry.";
    if (isFailureForm(r.form))
        return "values that are another form's are graded as that mistake mended, less one entry.";
    if (r.explainedBy == Cause::renumbering)
        return "a table whose states are only renumbered searches as the automaton does, and is graded so, less one "
               "entry for the renumbering.";
    return "a table whose states are numbered from 1 is graded as the automaton, less one entry.";
}

// ruleOf: the score's rule, as it applied to k, in the terms of its score:
// the part of the rule that gave it (the Score's by), what was lost, and
// what the convention cost.
std::string ruleOf(const Marked& k) {
    const Report* r = k.report();
    if (!k.s->trouble.empty() || std::string_view(k.result) == "missing")
        return "nothing could be graded, so it scores 0.";
    if (k.score.by == ScoreCase::unread) return "a table that could not be read whole scores 0.";
    if (k.score.by == ScoreCase::zeros) return "a table of zeros is no work begun, and scores 0.";
    const std::string convention =
        r->fromOne ? ", read with its states numbered from 1, less one entry for that convention" : "";
    const std::string column = r->matchColumn ? " The column for state " + decimal(r->m()) +
                                                    " adds nothing to the maximum; each of its wrong entries costs one."
                                              : "";
    if (r->result == TableResult::automaton) {
        if (isFailureForm(r->form)) return "values all right score every entry.";
        if (r->fromOne) return "a table read with its states numbered from 1 is graded so, less one entry.";
        return "the automaton scores every entry." + column;
    }
    switch (k.score.by) {
    case ScoreCase::strict:
        return "each entry scores when it is right as " + std::string(r->fromOne ? "read" : "typed") + convention +
               " (the strict rule)." + column;
    case ScoreCase::explained:
        return explainedSaid(*r);
    case ScoreCase::spineWrong:
        return "credit for entries that follow from a mistake is given once your own construction has begun; no "
               "entry of the spine (the pattern's letter at each state) is right, so each entry scores when it is "
               "right as typed" +
               convention + "." + column;
    case ScoreCase::values:
        return "each value scores when it is right, and each wrong one costs an entry (" + decimal(r->differing) +
               " here): no value of a failure form follows from a mistake in another.";
    default:
        break;
    }
    const std::uint64_t follow = r->differing - k.roots.size();
    return "a table that differs loses one entry for each root mistake (" + decimal(k.roots.size()) +
           " here), and nothing for the entries that follow from one (" + decimal(follow) + " here)" + convention +
           "." + column;
}

// The root mistakes, named, and what follows from them.
std::string rootsLine(const Marked& k) {
    const Report& r = *k.report();
    std::string names;
    for (const std::size_t e : k.roots) (names += names.empty() ? "" : ", ") += entryNamed(r.letters, r.m(), e);
    const std::uint64_t follow = r.differing - k.roots.size();
    const bool one = k.roots.size() == 1;
    return std::string(one ? "Root mistake: " : "Root mistakes: ") + names +
           (one ? ". Fix it first: " : ". Fix these first: ") +
           (follow == 1 ? "the other differing entry follows"
                        : "the other " + decimal(follow) + " differing entries follow") +
           " from " + (one ? "it" : "them") + ", copied from your own columns.\n";
}

// Why entry d is wrong, without the value it should hold.
std::string hintOf(const ReportEntry& d) {
    std::string why;
    if (d.told) why = "the text read to it is " + quoted(d.read) + "; ";
    switch (d.rule) {
    case ReportEntry::Rule::continues:
        return why + letterShown(d.letter) + " is the next letter of the pattern here";
    case ReportEntry::Rule::stays:
        return why + "at state 0, a letter that does not start the pattern";
    case ReportEntry::Rule::restart:
        break;
    }
    return why + "a mismatch here: the column is its restart state's";
}

// The slip that explains r's differences, in words, if one does.
void appendSlip(std::string& to, const Report& r) {
    std::string words = slipName(slipOf(r).kind);
    if (words.empty()) return;
    std::replace(words.begin(), words.end(), '_', ' ');
    to += "It looks like a typing slip: " + words + ".\n";
}

// The values of a failure form as they were read, under their indices,
// each column as wide as its wider number.
void appendFormValues(std::string& to, const Report& r) {
    const FormCheck& c = r.formCheck;
    std::vector<std::int32_t> values = c.key;
    for (const FormEntry& e : c.differing) values[e.at] = e.value;
    const std::string label = std::string(formName(r.form)) + ":";
    const std::size_t width = std::max(label.size(), std::string_view("index:").size());
    std::string indices = "  index:" + std::string(width - 6, ' '),
                row = "  " + label + std::string(width - label.size(), ' ');
    for (std::size_t j = 0; j < values.size(); ++j) {
        const std::string at = decimal(j + firstIndex(r.form)), v = decimal(values[j]);
        const std::size_t w = std::max(at.size(), v.size()) + 1;
        indices += std::string(w - at.size(), ' ') + at;
        row += std::string(w - v.size(), ' ') + v;
    }
    to += indices + "\n" + row + "\n";
}

// The lines of a failure form read whole, at level: how many entries
// differ; at 1 which; at 2 why each is wrong without its value, the known
// mistake that explains them, and a shortest text the search by its
// failure links gets wrong; at 3 each entry's value, what it should be
// and why.
void appendFormVerdict(std::string& to, const Report& r, int level) {
    const FormCheck& c = r.formCheck;
    const std::string title(formTitle(r.form));
    if (c.right()) {
        to += "Result: the values are " + (level == 3 ? formLineSaid(r) : "this pattern's " + title) + ".\n";
        return;
    }
    to += "Result: the values are not this pattern's " + title + ": " + decimal(r.differing) + " of its " +
          plural(r.entries(), "entry", "entries") + (r.differing == 1 ? " differs.\n" : " differ.\n");
    if (level == 0) return;
    to += "The entries that differ:\n";
    for (const FormEntry& e : c.differing)
        to += "  " +
              (level == 1   ? formEntryName(r.form, e.at)
               : level == 2 ? formEntryHint(r.pat, c, e)
                            : formEntrySaid(r.pat, c, e)) +
              "\n";
    if (level < 3) appendSlip(to, r);
    if (level == 1) return;
    if (const std::string mistake = formMistakeSaid(c); !mistake.empty())
        to += "What explains them: " + mistake + ".\n";
    if (!r.linksGiveDfa) {
        to += "Its failure links give no DFA: each state's link must go back, to an earlier state, or be -1.\n";
    } else if (r.linksShortest.empty()) {
        to += "Its failure links give the KMP automaton all the same: every text is searched alike.\n";
    } else {
        to += "A shortest text the search by its failure links gets wrong: ";
        plainText(to, r.linksShortest);
        to += "\n";
    }
}

void appendEntries(std::string& to, const Marked& k, int level) {
    to += "The entries that differ:\n";
    for (const ReportEntry& d : k.report()->wrong) to += "  " + entrySaid(k, d, level) + "\n";
}

// The dialogue's verdict on r, then every entry that differs where it lists
// only the first: the dialogue lists the first entries; a student gets them
// all.
void appendWholeVerdict(std::string& to, const Report& r) {
    std::string lines;
    verdict(r, lines);
    to += lines;
    if (r.wrong.size() <= shownEntries) return;
    to += "Every entry that differs:\n";
    for (const ReportEntry& d : r.wrong) to += "  " + entryLine(d) + "\n";
}

// The lines of a table read whole, at level.
void appendVerdict(std::string& to, const Marked& k, int level) {
    const Report& r = *k.report();
    if (isFailureForm(r.form)) {
        appendFormVerdict(to, r, level);
        return;
    }
    if (r.result == TableResult::automaton && level == 3) {
        verdict(r, to);
        return;
    }
    if (r.result == TableResult::automaton) {
        to += "Result: the table is the KMP automaton of the pattern.\n";
        return;
    }
    const bool follow = r.form == TableForm::dfa && !k.roots.empty() && k.roots.size() < r.differing;
    if (level == 3) {
        // The dialogue's verdict says the result; the root mistakes first.
        if (follow) to += rootsLine(k);
    } else {
        to += "Result: the table is not the KMP automaton: " + decimal(r.differing) + " of its " +
              plural(r.entries(), "entry", "entries") + (r.differing == 1 ? " differs.\n" : " differ.\n");
    }
    if (level == 0) return;
    if (follow && level < 3) to += rootsLine(k);
    if (level < 3) appendSlip(to, r);
    if (level == 3) {
        appendWholeVerdict(to, r);
        return;
    }
    appendEntries(to, k, level);
    if (level == 2 && r.result == TableResult::differs)
        to += r.shortest.empty() ? "No text is searched wrongly: " + r.noShortest + ".\n"
                                 : "A shortest text it searches wrongly: " + r.shortest +
                                       (r.everyMatch ? ", searched for every occurrence\n" : "\n");
}

}  // namespace

std::string entrySaid(const Marked& k, const ReportEntry& d, int level) {
    const Report& r = *k.report();
    std::string to = entryNamed(d.letter, d.state);
    if (level == 3)
        to += ": " + decimal(d.value) + ", should be " + decimal(d.should) + " (" + reasonSaid(d) + ")";
    else if (level == 2)
        to += " is " + decimal(d.value) + ", which is wrong: " + hintOf(d);
    if (k.roots.size() < r.differing && std::binary_search(k.roots.begin(), k.roots.end(), d.index))
        to += " (a root mistake)";
    return to;
}

void plainText(std::string& to, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        std::size_t n = validUtf8At(s.substr(i), c);
        if (n > 0 && isSafeCharacter(c)) {
            to.append(s, i, n);
        } else {
            for (std::size_t b = i; b < i + std::max<std::size_t>(n, 1); ++b) {
                const auto u = static_cast<unsigned char>(s[b]);
                ((to += "\\x") += hexDigits[u >> 4]) += hexDigits[u & 15];
            }
        }
        i += std::max<std::size_t>(n, 1);
    }
}

namespace {
// appendMended appends the lines of r, a table not whole that its slip
// places, at level: what was read of it and, from level 1, the slip;
// nothing of it is searched.
void appendMended(std::string& to, const Report& r, int level) {
    const std::string_view read = r.trouble;
    to += "Result: the table is not the KMP automaton: " +
          std::string(level == 0 ? read.substr(0, read.find(':')) : read) + ".\n";
    if (level == 0) return;
    std::string words = slipName(slipOf(r).kind);
    std::replace(words.begin(), words.end(), '_', ' ');
    to += "It looks like a typing slip: " + words + ".\n";
}
}  // namespace

std::string feedbackOf(const Marked& k, int level) {
    std::string to = "Feedback on ";
    plainText(to, k.s->file);
    if (k.s->hasId) {
        to += ", handed in by ";
        plainText(to, k.s->id);
    }
    to += "\nPattern: ";
    plainText(to, k.s->pattern);
    to += "\n\n";
    const Report* r = k.report();
    if (!r || r->result == TableResult::trouble) {
        to +=
            std::string_view(k.result) == "missing"
                ? "No file was handed in.\n"
                : "Result: the table could not be read: " + k.feedback.substr(k.feedback.rfind("** ", 0) == 0 ? 3 : 0) +
                      "\n";
    } else if (r->mended) {
        appendMended(to, *r, level);
    } else {
        if (r->fromOne) to += "Your states look numbered from 1, so each value is read one less.\n";
        if (r->form == TableForm::dfa) {
            to += r->fromOne ? "Your table, each value one less:\n" : "Your table, as it was read:\n";
            appendMatrix(to, *r);
        } else {
            to += "Your table was read in the form " + std::string(formName(r->form)) +
                  (isFailureForm(r->form) ? ":\n" : ".\n");
            if (isFailureForm(r->form)) appendFormValues(to, *r);
        }
        to += '\n';
        appendVerdict(to, k, level);
    }
    to += "\nScore: " + decimal(k.score.points) + " of " + plural(k.score.max, "entry", "entries") + " (" +
          scoreText(k.score) + "), by the rule that " + ruleOf(k) + "\n";
    return to;
}
