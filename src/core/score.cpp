// score: the grade of a table in entries; see score.h.
#include "score.h"

#include <algorithm>

Score scoreOf(const ScoreFacts& f, ScoreRule rule) {
    if (f.trouble || f.zeros) return {0, f.max, f.trouble ? ScoreCase::unread : ScoreCase::zeros};
    std::uint64_t lost = f.wrong;
    ScoreCase by = ScoreCase::strict;
    if (rule == ScoreRule::followThrough) {
        // Explained is tested first, so a table one cause explains loses a single entry even when
        // its whole spine is wrong.
        lost = f.explained ? 1 : f.spineWrong ? f.wrong : f.roots;
        by = f.explained ? ScoreCase::explained : f.spineWrong ? ScoreCase::spineWrong : ScoreCase::roots;
    }
    // The cap keeps the unsigned subtraction from wrapping: max 6, lost 6 and cost 1 give 0
    // points.
    return {f.max - std::min(f.max, lost + f.cost), f.max, by};
}

std::optional<ScoreRule> scoreRuleNamed(std::string_view name) {
    if (name == "follow-through") return ScoreRule::followThrough;
    if (name == "strict") return ScoreRule::strict;
    return std::nullopt;
}

Score lessOne(Score s) {
    // Points are unsigned, so 0 must stay put; max and by pass through unchanged.
    if (s.points > 0) --s.points;
    return s;
}
