// score: a table's grade in entries, by one documented rule or, on request,
// by the strict count of right entries.
//
// A table of letters x m entries is out of that many points. By the rule
// (follow-through credit, as a grader marking by hand gives it):
// - the automaton scores every entry;
// - a differing table loses one entry for each root mistake (roots.h), and
//   nothing for the entries that follow from them;
// - a table that one typing slip explains (Slip: rows permuted, values
//   state by state, one value missing or too many) is graded as mended,
//   less one entry for the slip; each such slip explains every differing
//   entry, so the mended table is the automaton and scores all but one;
// - a table read only by a convention (states numbered from 1) is graded
//   as read that way, less one entry (lessOne);
// - trouble (a table that could not be read whole) scores 0.
// Strictly, a table scores its right entries, as typed: no follow-through,
// no mending.
#ifndef KMP_DFA_SCORE_H
#define KMP_DFA_SCORE_H

#include "comparison.h"
#include "roots.h"

#include <cstdint>
#include <optional>
#include <string_view>

// ScoreRule: followThrough is the rule above, the default; strict counts
// right entries.
enum class ScoreRule { followThrough, strict };

// scoreRuleNamed: the rule of the name --score-rule takes, follow-through
// or strict; none for any other name.
std::optional<ScoreRule> scoreRuleNamed(std::string_view name);

// Score: points out of max, both in entries.
struct Score {
    std::uint64_t points = 0, max = 0;

    // value: points / max, from 0 to 1; 0 when max is 0.
    double value() const { return max == 0 ? 0.0 : static_cast<double>(points) / static_cast<double>(max); }
};

// scoreOf: the score of a table of entries entries, compared as c and with
// its roots r (rootsOf, for a table that differs), by rule.
Score scoreOf(std::uint64_t entries, const Comparison& c, const Roots& r, ScoreRule rule);

// troubleScore: the score of a table of entries entries that had trouble.
Score troubleScore(std::uint64_t entries);

// lessOne: s less one entry's worth (not below 0), the cost of a slip or
// a convention that had to be mended before s could be given.
Score lessOne(Score s);

#endif
