// KMP: the matcher's table entry, matrix printing and search paths.
#include "KMP.h"

#include "automaton.h"
#include "console.h"
#include "first_occurrence.h"
#include "lanes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

std::string KMP::getDistinct(std::string_view str) {
    std::array<bool, R> seen{};
    for (char c : str) seen[static_cast<unsigned char>(c)] = true;
    // Walking the codes upwards yields the letters already in unsigned
    // order; sorting the chars would put bytes above 127 first, as char is
    // signed here.
    std::string returnChars;
    for (int c = 0; c < R; ++c)
        if (seen[c]) returnChars += static_cast<char>(c);
    return returnChars;
}

KMP::KMP(std::string pat, Input& in, Output& out) : pat(std::move(pat)) { enter(in, out); }

void KMP::enter(Input& in, Output& out) {
    // States run 0..m and must fit the 32-bit table entries.
    if (this->pat.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw PatternTooLong{};
    m = static_cast<std::int32_t>(this->pat.size());
    uniqs = getDistinct(this->pat);
    const auto letters = static_cast<std::int32_t>(uniqs.size());
    entered.expected = static_cast<std::int64_t>(letters) * m;

    // One block: a row per distinct letter, then the shared zero row. It is
    // had before anything is printed, so a refusal leaves the dialogue at the
    // pattern prompt.
    store.reset(static_cast<std::size_t>(letters + 1) * m);
    std::fill(std::begin(dfa), std::end(dfa), store.data() + static_cast<std::size_t>(letters) * m);
    for (std::int32_t k = 0; k < letters; ++k)
        dfa[static_cast<unsigned char>(uniqs[k])] = store.data() + static_cast<std::size_t>(k) * m;

    out << "Unique letters in pattern are: " << uniqs << eol;
    if (m > 0)
        store[uniqs.find(this->pat[0]) * static_cast<std::size_t>(m)] = 1;  // a first guess, overwritten by the entry
    out << "Please paste your 18 DFA values here, each separated by a space: ";

    // The input flushes the prompt before it waits for the values.
    // A row is read a MiB of values at a time, each piece's pages asked for
    // first (pages.h), so that an entry that ends early leaves the rest of
    // the table untouched.
    constexpr std::size_t piece = (std::size_t{1} << 20) / sizeof(std::int32_t);
    const auto um = static_cast<std::size_t>(m);
    for (std::int32_t k = 0; k < letters && entered.stop == Read::taken; ++k) {
        std::int32_t* row = store.data() + static_cast<std::size_t>(k) * um;
        for (std::size_t j = 0; j < um;) {
            const std::size_t n = std::min(um - j, piece);
            if (n * sizeof *row >= prepareFrom) prepareBlock(row + j, n * sizeof *row);
            std::size_t got = 0;
            const Read r = in.readValues(row + j, n, got);
            entered.read += static_cast<std::int64_t>(got);
            j += got;
            if (r != Read::taken) {
                entered.stop = r;
                if (r == Read::refused) {
                    const std::string_view token = in.refusedToken();
                    entered.tokenSize = token.copy(entered.token, sizeof entered.token);
                }
                entered.letter = uniqs[k];
                entered.state = static_cast<std::int32_t>(j);
                break;
            }
        }
    }
    printDFA(R, m, out);
}

namespace {
// decimal writes v in decimal at p and returns the end; it may write up to
// 11 bytes past p whatever v's length. A matrix of a million states is three
// million numbers of every length, and a branch per digit was wrong often
// enough to cost 8 ns a number. A value below 10^8 is made eight digits at
// once: the halves of four digits side by side in one word, split into
// pairs by a multiply (x * 10486 >> 20 is x / 100 below 10^4), then into
// digits (x * 103 >> 10 is x / 10 below 100), the first digit in the lowest
// byte; the leading zeros are then shifted out. Anything else goes through
// std::to_chars. W2 (a million states, output to a file) went from 4.14 to
// 3.46 times the floor; the price is a formatter of our own beside the
// standard one, held to std::to_string by the matrix tests.
char* decimal(char* p, std::int32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (v >= 0 && v < 100000000) {
        const auto u = static_cast<std::uint64_t>(v);
        const std::uint64_t halves = u / 10000 | (u % 10000) << 32;
        const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007F;
        const std::uint64_t pairs = (halves - hundreds * 100) << 16 | hundreds;
        const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
        const std::uint64_t digits = (pairs - tens * 10) << 8 | tens;
        // The zero bytes before the first digit; a zero keeps its one.
        const int zeros = digits == 0 ? 7 : __builtin_ctzll(digits) / 8;
        const std::uint64_t text = (digits | 0x3030303030303030) >> (8 * zeros);
        std::memcpy(p, &text, 8);
        return p + 8 - zeros;
    }
#endif
    return std::to_chars(p, p + 11, v).ptr;
}

// Writes the cells of a matrix line, " v " each, where v is cell(j) for the
// states j = 0..cols-1: a batch of them at a time straight into the output
// buffer when it has room for the longest. Written a piece at a time, each
// piece checked the room and stored the buffer's position: with the batch,
// W2 went from 4.15 to 3.89 times the floor.
template <class Cell>
void writeCells(Output& out, std::int32_t cols, Cell cell) {
    constexpr std::int32_t batch = 1024;
    constexpr std::size_t longest = sizeof " -2147483648 " - 1;  // decimal's 11 bytes, and two blanks
    for (std::int32_t j = 0; j < cols;) {
        const std::int32_t upto = cols - j < batch ? cols : j + batch;
        char* p = out.claim(batch * longest);
        if (p == nullptr) {
            for (; j < upto; ++j) out << ' ' << cell(j) << ' ';
            continue;
        }
        for (; j < upto; ++j) {
            *p++ = ' ';
            p = decimal(p, cell(j));
            *p++ = ' ';
        }
        out.commit(p);
    }
}
}  // namespace

void KMP::printDFA(std::int32_t rows, std::int32_t cols, Output& out) const {
    cols = std::clamp(cols, 0, m);  // a row holds m entries, no more
    out << "\n\nHere is your DFA matrix:" << eol;
    out << "state:";
    writeCells(out, cols, [](std::int32_t j) { return j; });
    out << eol;
    out.fill('-', 3 * static_cast<std::int64_t>(cols) + 6);
    out << eol;
    const std::int32_t* zero = store.data() + uniqs.size() * static_cast<std::size_t>(m);
    for (std::int32_t r = 0; r < std::min(rows, R); ++r) {
        const std::int32_t* row = dfa[r];
        // The shared zero row is never printed, and need not be scanned.
        if (row == zero) continue;
        const bool hasStates = std::any_of(row, row + cols, [](std::int32_t x) { return x != 0; });
        if (!hasStates) continue;
        out << static_cast<char>(r) << ":    ";
        writeCells(out, cols, [row](std::int32_t j) { return row[j]; });
        out << eol;
    }
}

namespace {
#if defined(__x86_64__) || defined(__i386__)
// shuffleBlocks walks whole 64-character blocks of t[0..n) from state j
// with the maps, 16 aligned bytes for each byte value (map c sends lane s
// to the state after s on byte c; states that stop the walk all go to the
// absorbing lane stop). Returns the characters consumed: up to the block in
// which the walk stops, which is left for the plain walk to redo, or to the
// last whole block.
__attribute__((target("ssse3"))) std::int64_t shuffleBlocks(const std::uint8_t* maps, const unsigned char* t,
                                                            std::int64_t n, std::uint32_t& j, std::uint32_t stop) {
    const __m128i identity = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    auto map = [maps](unsigned char c) { return _mm_load_si128(reinterpret_cast<const __m128i*>(maps + 16 * c)); };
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

bool hasShuffle() {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}
#else
// Elsewhere only the plain walk is built.
std::int64_t shuffleBlocks(const std::uint8_t*, const unsigned char*, std::int64_t, std::uint32_t&, std::uint32_t) {
    return 0;
}
bool hasShuffle() { return false; }
#endif

// Below this many characters a text is walked plainly: making the shuffle
// maps (4 KiB), or setting up a scan, costs more than it saves.
constexpr std::int64_t shortText = 256;
// The table is checked once the long texts searched have this many
// characters per table entry: the check costs about 3 ns an entry, the lane
// walk through a table too large for the shuffle 0.8 ns a character and the
// scan a tenth of that, so by then the check has been repaid.
constexpr std::int64_t checkFrom = 4;
}  // namespace

bool KMP::canShuffle() const { return m >= 1 && m <= 15 && hasShuffle(); }

bool KMP::isTextbook() {
    if (textbook == Known::unknown) {
        textbook = isKmpAutomaton(table()) ? Known::yes : Known::no;
        if (textbook == Known::yes) probe = rareProbe(pat);
    }
    return textbook == Known::yes;
}

bool KMP::supports(Path path) const {
    switch (path) {
    case Path::shuffle:
        return canShuffle();
    case Path::lanes:
        return true;
    case Path::textbook:
        return textbook == Known::unknown ? isKmpAutomaton(table()) : textbook == Known::yes;
    default:
        return true;
    }
}

// choose picks the fastest path for a text of n characters, checking the
// table once the long texts searched add up to enough to repay the check.
KMP::Path KMP::choose(std::int64_t n) {
    if (n < shortText) return Path::walk;
    if (textbook == Known::unknown) {
        searched += n;
        if (searched / checkFrom >= static_cast<std::int64_t>(uniqs.size()) * m) isTextbook();
    }
    return textbook == Known::yes ? Path::textbook : fastWalk();
}

inline std::int64_t KMP::walk(std::string_view txt, std::int64_t i, std::uint32_t& j, Path path) {
    const auto n = static_cast<std::int64_t>(txt.size());
    const auto um = static_cast<std::uint32_t>(m);
    const auto* t = reinterpret_cast<const unsigned char*>(txt.data());
    const auto next = [this, t](std::int64_t at, std::uint32_t s) { return dfa[t[at]][s]; };
    if (path == Path::lanes) return lanesFrom(i, n, j, um, next);
    if (path == Path::shuffle && canShuffle() && j < um) i += shuffleBlocks(shuffleMaps(), t + i, n - i, j, um);
    return walkFrom(i, n, j, um, next);
}

const std::uint8_t* KMP::shuffleMaps() {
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

std::int64_t KMP::search(std::string_view txt, Output& out, Path path) {
    const auto n = static_cast<std::int64_t>(txt.size());
    if (path == Path::best) path = choose(n);
    std::uint32_t j = 0;
    std::int64_t i = 0;
    if (path == Path::textbook && isTextbook()) {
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
    compareCount = i;  // one table step per character consumed
    out << "KMP::search(): performed " << compareCount << " compares." << eol;
    return offsetAfter(i, j, static_cast<std::uint32_t>(m), n);
}
