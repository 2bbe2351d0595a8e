// lanes: the reference walk, eight stretches of the text at a time.
//
// The plain walk waits on one table load per character: each state is the
// address of the next load. Eight walks of eight stretches of the text do
// not wait on each other, so their loads are in flight together. Only the
// first stretch starts from the true state; the others guess state 0. A
// search automaton forgets where it started soon after (the state after a
// stretch of text depends only on its last few characters), so a guessed
// walk soon meets the true one and from there is the true one. Each lane
// keeps its state every 64 characters, and a fix-up, in order, walks a lane
// from its true starting state, plainly, up to the first kept state it
// agrees with; the rest of the lane's walk stands. A lane that stops (a
// state outside 0..m-1) stays where it stopped, and the fix-up walks the
// stretch where it did so again, from the last state kept before it.
//
// Nothing here assumes the table is an automaton that forgets: a table that
// never does (a permutation of the states) is walked plainly lane after lane
// by the fix-up, and once a group of lanes needed that for more than a
// quarter of its characters, the rest of the text is left to the plain walk.
// Either way the outcome is walkFrom's, step for step.
//
// On W6's tables the lane walk is much faster than the plain walk
// (bench/README.md#walk). The price: a text
// shorter than a group (32 KiB) is walked plainly, the kept states take
// 2 KiB of stack, and a table that never forgets walks one group about
// twice before the plain walk takes over.
#ifndef KMP_DFA_LANES_H
#define KMP_DFA_LANES_H

#include "table.h"

#include <cstdint>

// The lanes of one group, the characters of a lane, and how often a lane's
// state is kept: a group is 32 KiB of text.
constexpr int laneCount = 8;
constexpr std::int64_t laneLength = 4096;
constexpr std::int64_t keepEvery = 64;

// lanesFrom: walkFrom (table.h) with the same arguments and the same result,
// walked in groups of laneCount lanes while a whole group of text is left.
// One loop nest kept whole for speed, read by the invariants stated at the
// top, so past the complexity bound that every other function keeps.
template <class Next>
// NOLINTNEXTLINE(readability-function-cognitive-complexity): the lane walk, kept whole (above)
std::int64_t lanesFrom(std::int64_t i, std::int64_t n, std::uint32_t& j, std::uint32_t m, Next next) {
    constexpr int kept = static_cast<int>(laneLength / keepEvery);
    constexpr std::int64_t group = laneCount * laneLength;
    while (n - i >= group && j < m) {
        // state[k][x]: lane k's state after x * keepEvery of its characters.
        std::uint32_t s[laneCount] = {j}, state[laneCount][kept + 1];
        for (int x = 0; x < kept; ++x) {
            for (int k = 0; k < laneCount; ++k) state[k][x] = s[k];
            for (std::int64_t at = i + x * keepEvery, end = at + keepEvery; at < end; ++at)
#pragma GCC unroll 8
                for (int k = 0; k < laneCount; ++k)
                    if (s[k] < m) s[k] = static_cast<std::uint32_t>(next(at + k * laneLength, s[k]));
        }
        for (int k = 0; k < laneCount; ++k) state[k][kept] = s[k];

        // The fix-up: j is the true state at the start of lane k.
        std::int64_t rewalked = 0;
        for (int k = 0; k < laneCount; ++k) {
            const std::int64_t base = i + k * laneLength;
            int x = 0;
            for (; x < kept && j != state[k][x]; ++x, rewalked += keepEvery) {
                const std::int64_t stop = walkFrom(base + x * keepEvery, base + (x + 1) * keepEvery, j, m, next);
                if (j >= m) return stop;
            }
            if (x == kept) continue;  // walked plainly to the lane's end
            // From kept state x on, the lane's walk is the true one.
            if (state[k][kept] < m) {
                j = state[k][kept];
                continue;
            }
            while (state[k][x + 1] < m) ++x;  // the lane stopped after kept state x
            j = state[k][x];
            return walkFrom(base + x * keepEvery, base + (x + 1) * keepEvery, j, m, next);
        }
        i += group;
        if (rewalked > group / 4) break;  // the lanes do not meet the true walk
    }
    return walkFrom(i, n, j, m, next);
}

#endif
