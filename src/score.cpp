// score: the grade of a table in entries; see score.h.
#include "score.h"

// With 6 entries, 2 of them differing from a single root, strict gives 4 of 6 and the other rule
// 5. A recognised slip costs one point, however many entries differ.
Score scoreOf(std::uint64_t entries, const Comparison& c, const Roots& r, ScoreRule rule) {
    if (c.result == Comparison::Result::automaton) return {entries, entries};
    if (rule == ScoreRule::strict) return {entries - c.differing, entries};
    if (c.slip.kind != Slip::Kind::none) return lessOne({entries, entries});
    return {entries - r.roots.size(), entries};
}

Score troubleScore(std::uint64_t entries) { return {0, entries}; }

// Zero points stay zero.
Score lessOne(Score s) {
    if (s.points > 0) --s.points;
    return s;
}
