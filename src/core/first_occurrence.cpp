// first_occurrence: the memchr scan, the two-byte filter and their bound.
#include "first_occurrence.h"

#include "cpu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if KMP_DFA_X86
#include <immintrin.h>
#endif

namespace {
// A candidate costs a memchr restart and a memcmp call besides its bytes:
// about as much as comparing this many more.
constexpr std::size_t perCandidate = 16;

std::array<std::size_t, 256> counts(std::string_view pat) {
    std::array<std::size_t, 256> count{};
    for (char c : pat) ++count[static_cast<unsigned char>(c)];
    return count;
}

// Windows: the bounded compare of the windows a scan turns up, in order.
// ends(start) charges the window at start, or gives up there when the
// charges would outrun the bound; it returns whether the scan ends at start,
// with its result in scan.
struct Windows {
    const char* t;
    std::string_view pat;
    std::size_t charged = 0;
    Scan scan{true, std::string_view::npos, 0};

    bool ends(std::size_t start) {
        const std::size_t m = pat.size();
        if (charged + m + perCandidate > 2 * start + scanSlack) {
            scan = {false, start, charged};
            return true;
        }
        charged += m + perCandidate;
        if (std::memcmp(t + start, pat.data(), m) != 0) return false;
        scan = {true, start, charged};
        return true;
    }
    // endsAmong: ends for the start from + b of every bit b set in mask,
    // lowest first.
    bool endsAmong(std::uint64_t mask, std::size_t from) {
        for (; mask != 0; mask &= mask - 1)
            if (ends(from + static_cast<std::size_t>(__builtin_ctzll(mask)))) return true;
        return false;
    }
    Scan none() const { return {true, std::string_view::npos, charged}; }
};

#if KMP_DFA_X86
// The filter passes take the starts from `from` on, a block of them at a
// time while a whole block is at most last, and return whether the scan
// ended (a candidate matched, or the bound was reached); otherwise every
// start below from is ruled out. They read the text only inside the windows
// of those starts: byte k of the window at s is t[s + k], at most
// t[last + m - 1]. A block is looked at for the rarer byte alone first, with
// its vectors ORed into one test, so that where that byte is rare (W1's c) a
// block costs what memchr pays for it; only a block where it turns up is
// looked at for the second byte too.
//
// On random a-z either pass is several times faster than memchr for the c,
// and on W1's text, where the c never turns up, as fast as memchr
// (bench/README.md#walk). The price is a second pass over the blocks that
// hold the first byte, and a few bytes more of code than one memchr call.
bool sse2Pass(Windows& w, std::size_t& from, std::size_t last, Probe p) {
    const __m128i b1 = _mm_set1_epi8(w.pat[p.k1]), b2 = _mm_set1_epi8(w.pat[p.k2]);
    const char *t1 = w.t + p.k1, *t2 = w.t + p.k2;
    auto at = [](const char* x) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(x)); };
    for (; last + 1 - from >= 64; from += 64) {
        __m128i e[4];
        for (std::size_t k = 0; k < 4; ++k) e[k] = _mm_cmpeq_epi8(at(t1 + from + 16 * k), b1);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(e[0], e[1]), _mm_or_si128(e[2], e[3]))) == 0) continue;
        std::uint64_t mask = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const __m128i h = _mm_and_si128(e[k], _mm_cmpeq_epi8(at(t2 + from + 16 * k), b2));
            mask |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(h))} << (16 * k);
        }
        if (w.endsAmong(mask, from)) return true;
    }
    return false;
}

__attribute__((target("avx2"))) bool avx2Pass(Windows& w, std::size_t& from, std::size_t last, Probe p) {
    const __m256i b1 = _mm256_set1_epi8(w.pat[p.k1]), b2 = _mm256_set1_epi8(w.pat[p.k2]);
    const char *t1 = w.t + p.k1, *t2 = w.t + p.k2;
    for (; last + 1 - from >= 128; from += 128) {
        __m256i e[4];
        for (std::size_t k = 0; k < 4; ++k)
            e[k] = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t1 + from + 32 * k)), b1);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(e[0], e[1]), _mm256_or_si256(e[2], e[3]));
        if (_mm256_testz_si256(any, any)) continue;
        for (std::size_t half = 0; half < 2; ++half) {
            std::uint64_t mask = 0;
            for (std::size_t k = 0; k < 2; ++k) {
                const std::size_t s = from + 64 * half + 32 * k;
                const __m256i h = _mm256_and_si256(
                    e[2 * half + k],
                    _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t2 + s)), b2));
                mask |= std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(h))} << (32 * k);
            }
            if (w.endsAmong(mask, from + 64 * half)) return true;
        }
    }
    return false;
}
#endif
}  // namespace

std::size_t rarestByte(std::string_view pat) {
    const std::array<std::size_t, 256> count = counts(pat);
    std::size_t k = 0;
    for (std::size_t x = 1; x < pat.size(); ++x)
        if (count[static_cast<unsigned char>(pat[x])] < count[static_cast<unsigned char>(pat[k])]) k = x;
    return k;
}

Probe rareProbe(std::string_view pat) {
    const std::size_t k1 = rarestByte(pat);
    if (pat.size() < 2) return {k1, k1};
    const std::array<std::size_t, 256> count = counts(pat);
    std::size_t k2 = k1 == 0 ? 1 : 0;
    for (std::size_t x = k2 + 1; x < pat.size(); ++x)
        if (x != k1 && count[static_cast<unsigned char>(pat[x])] < count[static_cast<unsigned char>(pat[k2])]) k2 = x;
    return {k1, k2};
}

Scan firstOccurrence(std::string_view txt, std::string_view pat, std::size_t k) {
    const std::size_t n = txt.size(), m = pat.size();
    if (m == 0) return {true, 0, 0};
    if (m > n) return {true, std::string_view::npos, 0};

    Windows w{txt.data(), pat};
    const std::size_t last = n - m;  // the last place an occurrence can start
    for (std::size_t from = 0; from <= last;) {
        // Every start before from is ruled out; find the next one whose
        // byte k matches.
        const void* hit = std::memchr(w.t + from + k, pat[k], last - from + 1);
        if (hit == nullptr) break;
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(hit) - w.t) - k;
        if (w.ends(start)) return w.scan;
        from = start + 1;
    }
    return w.none();
}

bool hasFilter(Filter f) {
    switch (f) {
    case Filter::portable:
        return true;
    case Filter::sse2:
        return cpu::has(cpu::Feature::sse2);
    case Filter::avx2:
        return cpu::has(cpu::Feature::avx2);
    }
    return false;
}

bool bestFilter(Filter& f) {
    for (Filter best : {Filter::avx2, Filter::sse2})
        if (hasFilter(best)) {
            f = best;
            return true;
        }
    return false;
}

Scan firstOccurrence(std::string_view txt, std::string_view pat, Probe probe, Filter f) {
    const std::size_t n = txt.size(), m = pat.size();
    if (!hasFilter(f) || m == 0 || m > n) return firstOccurrence(txt, pat, probe.k1);
    Windows w{txt.data(), pat};
    const std::size_t last = n - m;
    const char b1 = pat[probe.k1], b2 = pat[probe.k2];
    std::size_t from = 0;
    // scalarTo takes the starts from `from` to end one at a time.
    auto scalarTo = [&](std::size_t end) {
        for (; from < end; ++from)
            if (w.t[from + probe.k1] == b1 && w.t[from + probe.k2] == b2 && w.ends(from)) return true;
        return false;
    };
    // The rarer byte's loads are aligned, so that none of them straddles
    // two cache lines.
    const auto misaligned = reinterpret_cast<std::uintptr_t>(w.t + probe.k1) % 64;
    if (scalarTo(std::min(last + 1, misaligned ? 64 - misaligned : 0))) return w.scan;
#if KMP_DFA_X86
    if (f != Filter::portable && (f == Filter::avx2 ? avx2Pass : sse2Pass)(w, from, last, probe)) return w.scan;
#endif
    return scalarTo(last + 1) ? w.scan : w.none();
}
