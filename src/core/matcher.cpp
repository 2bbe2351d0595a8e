// matcher: the table's layout and the search paths over it; see matcher.h.
#include "matcher.h"

#include "automaton.h"
#include "cpu.h"
#include "first_occurrence.h"
#include "lanes.h"

#include <algorithm>
#include <cstring>

#if KMP_DFA_X86
#include <tmmintrin.h>
#endif

Matcher::Matcher(std::string p)
    : pat(std::move(p)), m(static_cast<std::int32_t>(pat.size())), uniqs(distinctLetters(pat)) {
    // One block: a row per distinct letter, then the shared zero row.
    const std::size_t um = pat.size(), letters = uniqs.size();
    store.reset((letters + 1) * um);
    std::fill(std::begin(dfa), std::end(dfa), store.data() + letters * um);
    for (std::size_t k = 0; k < letters; ++k) dfa[static_cast<unsigned char>(uniqs[k])] = store.data() + k * um;
}

Matcher::Matcher(std::string p, const std::vector<std::int32_t>& cells) : Matcher(std::move(p)) {
    std::copy_n(cells.begin(), std::min(cells.size(), table().entries()), store.data());
}

namespace {

// shuffleBlocks walks whole 64-character blocks of t[0..n) from state j
// with the maps, 16 bytes for each byte value (map c sends lane s to the
// state after s on byte c; states that stop the walk all go to the
// absorbing lane stop). Returns the characters consumed: up to the block in
// which the walk stops, which is left for the plain walk to redo, or to the
// last whole block. shuffleBlocksScalar is its portable twin, a block's
// state walked through the maps one character at a time.
std::int64_t shuffleBlocksScalar(const std::uint8_t* maps, const unsigned char* t, std::int64_t n, std::uint32_t& j,
                                 std::uint32_t stop) {
    std::int64_t i = 0;
    for (; n - i >= 64; i += 64) {
        std::uint32_t s = j;
        for (int k = 0; k < 64; ++k) s = maps[16 * t[i + k] + s];
        if (s == stop) break;
        j = s;
    }
    return i;
}

#if KMP_DFA_X86
__attribute__((target("ssse3"))) std::int64_t shuffleBlocks(const std::uint8_t* maps, const unsigned char* t,
                                                            std::int64_t n, std::uint32_t& j, std::uint32_t stop) {
    const __m128i identity = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    auto map = [maps](unsigned char c) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(maps + 16 * std::size_t{c}));
    };
    std::int64_t i = 0;
    for (; n - i >= 64; i += 64) {
        // shuffle(f, g) is f after g. Each quarter of the block is composed
        // from its last character back to its first, so that a map is used
        // straight from memory, and the four side by side, so that four
        // shuffles are in flight at once.
        const unsigned char* b = t + i;
        __m128i f0 = identity, f1 = identity, f2 = identity, f3 = identity;
#pragma GCC unroll 16
        for (int k = 15; k >= 0; --k) {
            f0 = _mm_shuffle_epi8(f0, map(b[k]));
            f1 = _mm_shuffle_epi8(f1, map(b[16 + k]));
            f2 = _mm_shuffle_epi8(f2, map(b[32 + k]));
            f3 = _mm_shuffle_epi8(f3, map(b[48 + k]));
        }
        const __m128i block = _mm_shuffle_epi8(f3, _mm_shuffle_epi8(f2, _mm_shuffle_epi8(f1, f0)));
        alignas(16) std::uint8_t after[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(after), block);
        if (after[j] == stop) break;
        j = after[j];
    }
    return i;
}
#else
std::int64_t shuffleBlocks(const std::uint8_t* maps, const unsigned char* t, std::int64_t n, std::uint32_t& j,
                           std::uint32_t stop) {
    return shuffleBlocksScalar(maps, t, n, j, stop);
}
#endif

// prefixScan: firstOccurrence's answer (first_occurrence.h) for a long
// pattern, found by memmem for its first bytes, each place they occur then
// compared whole a piece at a time. The rarest-byte scan charges every
// candidate the whole pattern and so gives up on a long one at once, where
// over a random text the first bytes occur once in a while and a compare
// fails within a few bytes. Each piece compared is charged; once the
// charges outrun twice the text passed, plus a slack, it gives up, as the
// other scan does, so that a text of near-occurrences costs at most about
// three passes (and memmem's own, which for a needle of at most 32 bytes
// is linear).
Scan prefixScan(std::string_view txt, std::string_view pat) {
    const std::size_t n = txt.size(), m = pat.size(), head = std::min<std::size_t>(m, 32);
    constexpr std::size_t piece = 4096, slack = 1 << 16;
    if (m > n) return {true, std::string_view::npos, 0};
    std::size_t charged = 0;
    for (std::size_t from = 0; from + m <= n;) {
        const void* hit = memmem(txt.data() + from, n - from - (m - head), pat.data(), head);
        if (hit == nullptr) break;
        const auto start = static_cast<std::size_t>(static_cast<const char*>(hit) - txt.data());
        bool whole = true;
        for (std::size_t at = head; at < m && whole; at += piece) {
            const std::size_t len = std::min(piece, m - at);
            charged += len;
            whole = std::memcmp(txt.data() + start + at, pat.data() + at, len) == 0;
        }
        if (whole) return {true, start, charged};
        from = start + 1;
        if (charged > 2 * from + slack) return {false, from, charged};
    }
    return {true, std::string_view::npos, charged};
}

// Below this many characters a text is walked plainly: making the shuffle
// maps (4 KiB), or setting up a scan, costs more than it saves.
constexpr std::int64_t shortText = 256;
// The table is checked once the long texts searched have this many
// characters per table entry: the check of an entry costs about what a few
// characters of the lane walk do, and the scan less still, so by then
// the check has been repaid (bench/README.md#walk).
constexpr std::int64_t checkFrom = 4;
}  // namespace

void Matcher::enteredAutomaton(std::unique_ptr<CompactTable> compactRows) {
    textbook = Known::yes;
    compact = std::move(compactRows);
    held = compact == nullptr;
    if (held) probe = rareProbe(pat);
}

void Matcher::holdCompact() const {
    compact->copyTo(store.data(), uniqs.size() * static_cast<std::size_t>(m));
    held = true;
}

bool Matcher::isTextbook() {
    if (textbook == Known::unknown) {
        textbook = isKmpAutomaton(table()) ? Known::yes : Known::no;
        if (textbook == Known::yes) probe = rareProbe(pat);
    }
    return textbook == Known::yes;
}

bool Matcher::supports(Path path) const {
    switch (path) {
    case Path::shuffle:
        return fitsShuffle() && cpu::has(cpu::Feature::ssse3);
    case Path::shuffleScalar:
        return fitsShuffle();
    case Path::textbook:
        return textbook == Known::unknown ? isKmpAutomaton(table()) : textbook == Known::yes;
    default:
        return true;
    }
}

Matcher::Path Matcher::fastWalk() const { return supports(Path::shuffle) ? Path::shuffle : Path::lanes; }

// choose picks the fastest path for a text of n characters, checking the
// table once the long texts searched add up to enough to repay the check.
Matcher::Path Matcher::choose(std::int64_t n) {
    // A short text is walked, but not through cells that are not held: the
    // scan settles it as well, and the cells of a large table would cost
    // far more.
    if (!held) return Path::textbook;
    if (n < shortText) return Path::walk;
    if (textbook == Known::unknown) {
        searched += n;
        if (searched / checkFrom >= static_cast<std::int64_t>(uniqs.size()) * m) isTextbook();
    }
    return textbook == Known::yes ? Path::textbook : fastWalk();
}

inline std::int64_t Matcher::walk(std::string_view txt, std::int64_t i, std::uint32_t& j, Path path) {
    hold();
    const auto n = static_cast<std::int64_t>(txt.size());
    const auto um = static_cast<std::uint32_t>(m);
    const auto* t = reinterpret_cast<const unsigned char*>(txt.data());
    const auto next = [this, t](std::int64_t at, std::uint32_t s) { return dfa[t[at]][s]; };
    if (path == Path::lanes) return lanesFrom(i, n, j, um, next);
    if ((path == Path::shuffle || path == Path::shuffleScalar) && supports(path) && j < um) {
        const auto blocks = path == Path::shuffle ? shuffleBlocks : shuffleBlocksScalar;
        i += blocks(shuffleMaps(), t + i, n - i, j, um);
    }
    return walkFrom(i, n, j, um, next);
}

const std::uint8_t* Matcher::shuffleMaps() {
    if (maps.empty()) {
        // A live state s < m keeps its lane; every state that stops the
        // walk (m, beyond m, negative) shares lane m, which maps to itself.
        const auto um = static_cast<std::uint32_t>(m);
        maps.resize(R);
        for (int c = 0; c < R; ++c)
            for (std::uint32_t s = 0; s < 16; ++s) {
                const auto to = s < um ? static_cast<std::uint32_t>(dfa[c][s]) : um;
                maps[c].to[s] = static_cast<std::uint8_t>(to < um ? to : um);
            }
    }
    return maps[0].to;
}

Found Matcher::search(std::string_view txt, Path path) {
    const auto n = static_cast<std::int64_t>(txt.size());
    if (path == Path::best) path = choose(n);
    std::uint32_t j = 0;
    std::int64_t i = 0;
    if (path == Path::textbook && !held) {
        // The automaton a byte an entry: its first occurrence looked for by
        // its first bytes (prefixScan), and where that gives up, walked
        // from there.
        const Scan scan = prefixScan(txt, pat);
        if (scan.settled) {
            if (scan.at == std::string_view::npos) return {n, n};
            const auto start = static_cast<std::int64_t>(scan.at);
            return {start, start + m};
        }
        const auto um = static_cast<std::uint32_t>(m);
        const auto* t = reinterpret_cast<const unsigned char*>(txt.data());
        const CompactTable& rows = *compact;
        const auto next = [&rows, t](std::int64_t at, std::uint32_t s) { return rows.step(t[at], s); };
        const auto from = static_cast<std::int64_t>(scan.at);
        i = n - from >= shortText ? lanesFrom(from, n, j, um, next) : walkFrom(from, n, j, um, next);
    } else if (path == Path::textbook && isTextbook()) {
        // The automaton reaches m first at the end of the first occurrence,
        // and stays below m through a text without one. Where the scan gives
        // up, no occurrence starts before s.at, so a walk from state 0 there
        // ends where the walk from the start would.
        Filter f;
        const Scan s = bestFilter(f) ? firstOccurrence(txt, pat, probe, f) : firstOccurrence(txt, pat, probe.k1);
        if (!s.settled) {
            const auto from = static_cast<std::int64_t>(s.at);
            i = walk(txt, from, j, n - from >= shortText ? fastWalk() : Path::walk);
        } else if (s.at == std::string_view::npos) {
            i = n;
        } else {
            i = static_cast<std::int64_t>(s.at) + m;
            j = static_cast<std::uint32_t>(m);
        }
    } else {
        i = walk(txt, 0, j, path);
    }
    // One table step per character consumed.
    return {offsetAfter(i, j, static_cast<std::uint32_t>(m), n), i};
}
