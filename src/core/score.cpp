// score: the grade of a table in entries; see score.h.
#include "score.h"

Score scoreOf(std::uint64_t entries, const Comparison& c, const Roots& r, ScoreRule rule) {
    if (c.result == Comparison::Result::automaton) return {entries, entries};
    if (rule == ScoreRule::strict) return {entries - c.differing, entries};
    if (c.slip.kind != Slip::Kind::none) return lessOne({entries, entries});
    return {entries - r.count, entries};
}

std::optional<ScoreRule> scoreRuleNamed(std::string_view name) {
    if (name == "follow-through") return ScoreRule::followThrough;
    if (name == "strict") return ScoreRule::strict;
    return std::nullopt;
}

Score troubleScore(std::uint64_t entries) { return {0, entries}; }

Score lessOne(Score s) {
    if (s.points > 0) --s.points;
    return s;
}
