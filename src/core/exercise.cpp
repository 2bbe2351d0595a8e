// exercise: the drawing of a student's pattern; see exercise.h.
#include "exercise.h"

#include "automaton.h"
#include "decimal.h"

#include <array>
#include <vector>

std::uint64_t fnv1a64(std::string_view s, std::uint64_t h) {
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3u;
    }
    return h;
}

std::uint64_t SplitMix64::next() {
    std::uint64_t z = state += 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

std::uint64_t SplitMix64::below(std::uint64_t n) {
    // The high 64 bits of the 128-bit product, from four 32-bit halves, so
    // that no compiler extension is needed.
    const std::uint64_t x = next(), xl = x & 0xffffffffu, xh = x >> 32, nl = n & 0xffffffffu, nh = n >> 32;
    const std::uint64_t ll = xl * nl, lh = xl * nh, hl = xh * nl, hh = xh * nh;
    const std::uint64_t mid = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
    return hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
}

std::uint64_t exerciseHash(std::string_view seed, std::string_view id) {
    return fnv1a64(id, fnv1a64("\n", fnv1a64(seed)));
}

std::string exerciseTrouble(unsigned letters, std::size_t length) {
    if (letters < 1 || letters > maxExerciseLetters)
        return "--letters takes 1 to " + decimal(maxExerciseLetters) + " letters";
    if (length < letters + 2 || length > maxExerciseLength)
        return "--length takes " + decimal(letters + 2) + " to " + decimal(maxExerciseLength) + " letters for " +
               decimal(letters) + (letters == 1 ? " letter" : " letters") + ": every letter and a border of two";
    return "";
}

std::string drawPattern(std::string_view seed, std::string_view id, unsigned letters, std::size_t length,
                        std::uint64_t attempt) {
    const std::uint64_t h = exerciseHash(seed, id);
    SplitMix64 g{attempt == 0 ? h : fnv1a64(decimal(attempt), fnv1a64("\n", h))};
    // The period p, from letters to length - 2, so that the border,
    // length - p, is at least two: length - 2 - d, where each step of d is
    // taken with chance 1/letters, as there are about letters times fewer
    // words of each shorter period.
    std::size_t p = length - 2;
    while (p > letters && g.below(letters) == 0) --p;
    // Each letter's place in the word first: a partial shuffle of the p
    // places picks letters distinct ones of them.
    std::vector<std::size_t> places(p);
    for (std::size_t k = 0; k < p; ++k) places[k] = k;
    std::string word(p, '\0');
    for (unsigned k = 0; k < letters; ++k) {
        const std::size_t pick = k + g.below(p - k);
        std::swap(places[k], places[pick]);
        word[places[k]] = static_cast<char>('a' + k);
    }
    for (std::size_t k = letters; k < p; ++k) word[places[k]] = static_cast<char>('a' + g.below(letters));
    std::string pat(length, '\0');
    for (std::size_t i = 0; i < length; ++i) pat[i] = word[i % p];
    return pat;
}

namespace {

// carried: the table the construction makes of pat (rows row, letters of
// them) when entry root is written as value the moment its column is
// built, each later restart state read from the table so made; column is
// set to the first column whose restart state is not restart's (m when
// none is).
std::vector<std::int32_t> carried(std::string_view pat, const std::array<std::size_t, 256>& row, std::size_t letters,
                                  const std::vector<std::int32_t>& restart, std::size_t root, std::int32_t value,
                                  std::size_t* column) {
    const std::size_t m = pat.size();
    std::vector<std::int32_t> cells(letters * m, 0);
    cells[row[static_cast<unsigned char>(pat[0])] * m] = 1;
    if (root % m == 0) cells[root] = value;
    *column = m;
    std::size_t X = 0;
    for (std::size_t j = 1; j < m; ++j) {
        if (*column == m && X != static_cast<std::size_t>(restart[j])) *column = j;
        for (std::size_t k = 0; k < letters; ++k) cells[k * m + j] = cells[k * m + X];
        cells[row[static_cast<unsigned char>(pat[j])] * m + j] = static_cast<std::int32_t>(j + 1);
        if (root % m == j) cells[root] = value;
        X = static_cast<std::size_t>(cells[row[static_cast<unsigned char>(pat[j])] * m + X]);
    }
    return cells;
}

}  // namespace

Mend mendTable(std::string_view pat, std::string_view uniqs, std::uint64_t draw) {
    Mend out;
    const std::size_t m = pat.size(), letters = uniqs.size();
    if (m < 3) return out;
    std::vector<std::int32_t> restart;
    const std::vector<std::int32_t> A = kmpAutomaton(pat, uniqs, &restart);
    const std::array<std::size_t, 256> row = letterRows(uniqs);
    // The entries a restart state is read from: X(j + 1) is the entry of
    // pat[j] at X(j), for the columns j + 1 below m; each once.
    std::vector<std::size_t> read;
    std::vector<bool> seen(A.size(), false);
    for (std::size_t j = 1; j + 1 < m; ++j) {
        const std::size_t e = row[static_cast<unsigned char>(pat[j])] * m + static_cast<std::size_t>(restart[j]);
        if (!seen[e]) read.push_back(e);
        seen[e] = true;
    }
    SplitMix64 g{draw};
    const std::size_t first = read.empty() ? 0 : g.below(read.size());
    for (std::size_t n = 0; n < read.size(); ++n) {
        const std::size_t e = read[(first + n) % read.size()];
        const auto most = static_cast<std::int32_t>(e % m + 1);  // the most an entry at state e % m can be
        const auto shift = static_cast<std::int32_t>(g.below(static_cast<std::uint64_t>(most) + 1));
        for (std::int32_t t = 0; t <= most; ++t) {
            const std::int32_t v = (shift + t) % (most + 1);
            if (v == A[e]) continue;
            std::size_t column = m;
            std::vector<std::int32_t> cells = carried(pat, row, letters, restart, e, v, &column);
            std::size_t differ = 0;
            for (std::size_t i = 0; i < A.size(); ++i) differ += cells[i] != A[i];
            if (differ < 2 || column == m) continue;
            out.made = true;
            out.cells = std::move(cells);
            out.root = e;
            out.column = column;
            return out;
        }
    }
    return out;
}

namespace {

// longestBorder: the length of w's longest proper border.
std::size_t longestBorder(const std::string& w) {
    std::vector<std::size_t> pi(w.size(), 0);
    for (std::size_t q = 1; q < w.size(); ++q) {
        std::size_t k = pi[q - 1];
        while (k > 0 && w[q] != w[k]) k = pi[k - 1];
        pi[q] = k + (w[q] == w[k] ? 1 : 0);
    }
    return w.empty() ? 0 : pi.back();
}

// repeated: the pattern of length that repeats word, letter numbers.
std::string repeated(const std::vector<unsigned>& word, std::size_t length) {
    std::string pat(length, 'a');
    for (std::size_t i = 0; i < length; ++i) pat[i] = static_cast<char>('a' + word[i % word.size()]);
    return pat;
}

// firstFitting: the first letter from on (seen: how often each is in the
// places before) that leaves the places after, left of them, room for
// every letter still missing; seen.size() for none.
unsigned firstFitting(const std::vector<std::size_t>& seen, unsigned from, std::size_t left, std::size_t missing) {
    unsigned c = from;
    while (c < seen.size() && left < missing - (seen[c] == 0 ? 1 : 0)) ++c;
    return c;
}

// eachWord hands take, in order, every word of p letters over the first
// letters letters that holds each of them, as the pattern of length it
// repeats to, until take returns false (then false). A depth-first walk
// over the places, each taking a letter only while the places after it can
// still hold every letter missing, so that no branch is a dead end.
template <class Take>
bool eachWord(unsigned letters, std::size_t length, std::size_t p, Take& take) {
    std::vector<unsigned> word(p, 0);
    std::vector<std::size_t> seen(letters, 0);  // each letter's count in word[0..at)
    std::size_t at = 0, missing = letters;
    unsigned from = 0;  // the first letter place at may take
    for (;;) {
        if (at == p) {
            if (!take(repeated(word, length))) return false;
        } else {
            const unsigned c = firstFitting(seen, from, p - at - 1, missing);
            if (c < letters) {
                word[at++] = c;
                missing -= seen[c]++ == 0 ? 1 : 0;
                from = 0;
                continue;
            }
        }
        // Back to the last place that can take a later letter.
        if (at == 0) return true;
        const unsigned c = word[--at];
        missing += --seen[c] == 0 ? 1 : 0;
        from = c + 1;
    }
}

// eachPattern hands every pattern the draw of letters and length can give
// to take, once each, until take returns false: by its shortest period p,
// from length - 2 down to letters, then by the word of its first p letters
// in the letters' order. A pattern of shortest period p is that word
// repeated, and the word holds each letter, as the pattern does: each
// pattern is had exactly once.
template <class Take>
void eachPattern(unsigned letters, std::size_t length, Take take) {
    for (std::size_t p = length - 2; p >= letters && p > 0; --p) {
        auto ofPeriod = [&](const std::string& pat) { return length - longestBorder(pat) != p || take(pat); };
        if (!eachWord(letters, length, p, ofPeriod)) return;
    }
}

}  // namespace

std::uint64_t exercisePatterns(unsigned letters, std::size_t length, std::uint64_t most) {
    std::uint64_t n = 0;
    eachPattern(letters, length, [&](const std::string&) { return ++n < most; });
    return n;
}

ExerciseDraw::ExerciseDraw(std::string_view drawSeed, unsigned drawLetters, std::size_t drawLength)
    : seed(drawSeed), letters(drawLetters), length(drawLength) {}

std::string ExerciseDraw::next(std::string_view id, bool& shared) {
    shared = false;
    if (const auto before = byId.find(id); before != byId.end()) return before->second;
    std::string pat = pick(id, shared);
    byId.emplace(id, pat);
    return pat;
}

std::string ExerciseDraw::pick(std::string_view id, bool& shared) {
    constexpr std::uint64_t attempts = 64;
    for (std::uint64_t a = 0; a < attempts && !exhausted; ++a) {
        std::string pat = drawPattern(seed, id, letters, length, a);
        if (given.insert(pat).second) return pat;
    }
    std::string free;
    if (!exhausted)
        eachPattern(letters, length, [&](const std::string& pat) {
            if (given.count(pat) != 0) return true;
            free = pat;
            return false;
        });
    if (!free.empty()) {
        given.insert(free);
        return free;
    }
    exhausted = shared = true;
    return drawPattern(seed, id, letters, length);
}
