// first_occurrence: the memchr scan and its bound.
#include "first_occurrence.h"

#include <array>
#include <cstring>

namespace {
// A candidate costs a memchr restart and a memcmp call besides its bytes:
// about as much as comparing this many more.
constexpr std::size_t perCandidate = 16;
}  // namespace

std::size_t rarestByte(std::string_view pat) {
    std::array<std::size_t, 256> count{};
    for (char c : pat) ++count[static_cast<unsigned char>(c)];
    std::size_t k = 0;
    for (std::size_t x = 1; x < pat.size(); ++x)
        if (count[static_cast<unsigned char>(pat[x])] < count[static_cast<unsigned char>(pat[k])]) k = x;
    return k;
}

Scan firstOccurrence(std::string_view txt, std::string_view pat, std::size_t k) {
    const std::size_t n = txt.size(), m = pat.size();
    if (m == 0) return {true, 0, 0};
    if (m > n) return {true, std::string_view::npos, 0};

    const char* t = txt.data();
    const std::size_t last = n - m;  // the last place an occurrence can start
    std::size_t charged = 0;
    for (std::size_t from = 0; from <= last;) {
        // Every start before from is ruled out; find the next one whose
        // byte k matches.
        const void* hit = std::memchr(t + from + k, pat[k], last - from + 1);
        if (hit == nullptr) return {true, std::string_view::npos, charged};
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(hit) - t) - k;
        if (charged + m + perCandidate > 2 * start + scanSlack) return {false, start, charged};
        charged += m + perCandidate;
        if (std::memcmp(t + start, pat.data(), m) == 0) return {true, start, charged};
        from = start + 1;
    }
    return {true, std::string_view::npos, charged};
}
