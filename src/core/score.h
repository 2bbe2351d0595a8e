// score: a table's grade in entries, by one documented rule or, on request,
// by the strict count of right entries.
//
// The numbers, each defined here once (doc/verdict.md, "Scores", says the
// same for the user):
// - max: the entries of the table asked for, letters x m for the DFA
//   (letters x (m + 1) for --form dfa-match); a column for state m read
//   when the DFA was asked adds nothing to it, so points <= max always;
// - wrong: the entries read that differ from the automaton, the table
//   read as its convention says (states numbered from 1: each value one
//   less) but never mended; a table cut one value short or over counts
//   the values it lacks or holds past their place too;
// - roots: the wrong entries that are root mistakes (roots.h);
// - points, by follow-through (the default, as a grader marking by hand
//   gives it): max less one entry for each root mistake, nothing for the
//   entries that follow from them; a table that one cause explains (a
//   typing slip, a renumbering of the states) is graded as mended, less
//   one entry for that cause; a convention applied (states numbered from
//   1) costs one entry besides. Follow-through credit is given only once
//   the student's own construction has begun: a table whose every spine
//   entry (pat[j] at state j, which goes to j + 1) is wrong gets the
//   strict points;
// - points, strictly: max less one entry for each wrong entry, and the
//   convention's cost;
// - under either rule, a table of zeros (no work) and trouble (a table
//   not read whole, nor placed by a slip) score 0, and points are never
//   below 0;
// - score: points / max.
#ifndef KMP_DFA_SCORE_H
#define KMP_DFA_SCORE_H

#include <cstdint>
#include <optional>
#include <string_view>

// ScoreRule: followThrough is the rule above, the default; strict counts
// right entries.
enum class ScoreRule { followThrough, strict };

// scoreRuleNamed: the rule of the name --score-rule takes, follow-through
// or strict; none for any other name.
std::optional<ScoreRule> scoreRuleNamed(std::string_view name);

// ScoreCase: the part of the rule above that gave a score, so that the
// words of the rule are those of the score given: unread (trouble: 0),
// zeros (0), strict (max less each wrong entry, the strict rule),
// explained (one cause explains every wrong
// entry: graded as mended, less one), spineWrong (the strict points by
// follow-through, the construction never begun), roots (max less each
// root mistake), values (a failure form's values by follow-through that
// no known mistake explains: max less each wrong value, since no value of
// one is reached from another's mistake).
enum class ScoreCase { unread, zeros, strict, explained, spineWrong, roots, values };

// Score: points out of max, both in entries, and the part of the rule
// that gave them (by).
struct Score {
    std::uint64_t points = 0, max = 0;
    ScoreCase by = ScoreCase::unread;

    // value: points / max, from 0 to 1; 0 when max is 0.
    double value() const { return max == 0 ? 0.0 : static_cast<double>(points) / static_cast<double>(max); }
};

// ScoreFacts: what the rule above weighs of one table, as its report
// decided it.
struct ScoreFacts {
    std::uint64_t max = 0;    // the entries asked for
    std::uint64_t wrong = 0;  // wrong entries, as read, never mended
    std::uint64_t roots = 0;  // the root mistakes among them
    bool trouble = false;     // not read whole, nor placed by a slip
    bool zeros = false;       // every value 0
    bool explained = false;   // one cause (a slip, a renumbering) explains every wrong entry
    bool spineWrong = false;  // every spine entry is wrong
    std::uint64_t cost = 0;   // what the convention applied costs: 1 for states numbered from 1
};

// scoreOf: the score of a table of facts f by rule.
Score scoreOf(const ScoreFacts& f, ScoreRule rule);

// lessOne: s less one entry's worth (not below 0), the cost of a slip or
// a convention that had to be mended before s could be given.
Score lessOne(Score s);

#endif
