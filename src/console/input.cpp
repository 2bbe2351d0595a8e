// input: descriptor and stream-buffer input, by >>'s rules; see input.h.
#include "input.h"

#include "cpu.h"
#include "decimal.h"

#include "pages.h"
#include "refill.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#if KMP_DFA_X86
#include <emmintrin.h>
#endif

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// digitsAhead reads the run of 1 to 7 decimal digits at p when at least 8
// bytes are there, so that the byte ending the run is seen: count 0 when
// there are none, 8 or more, or fewer than 8 bytes. x ^ '0' turns digits into
// the bytes 0 to 9, and ((b & 0x7f) + 0x76) | b has its top bit set exactly
// when a byte b is above 9, with no carry between bytes; the run's digits
// then go to the top of an eight-digit number whose leading zeros are the
// low bytes, and three multiplies add them up.
struct Digits {
    std::int64_t value;
    int count;
};
Digits digitsAhead(const char* p, const char* end) {
#if KMP_DFA_LITTLE_ENDIAN
    if (end - p < 8) return {0, 0};
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    constexpr std::uint64_t bytes = 0x0101010101010101, highs = 0x8080808080808080;
    const std::uint64_t d = x ^ (0x30 * bytes);
    const std::uint64_t above9 = (((d & (0x7f * bytes)) + 0x76 * bytes) | d) & highs;
    if (above9 == 0) return {0, 0};  // eight digits or more
    const int count = __builtin_ctzll(above9) / 8;
    if (count == 0) return {0, 0};
    std::uint64_t n = d << (8 * (8 - count));
    n = n * 10 + (n >> 8);  // pairs of digits, in every other byte
    n = (((n & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((n >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
        32;
    return {static_cast<std::int64_t>(n), count};
#else
    return {0, 0};
#endif
}

// quickAt parses the value at p as Input::quickValue does, with p < end:
// returns the end of the value with it stored in v, or null, v untouched.
inline const char* quickAt(const char* p, const char* end, std::int32_t& v) {
    const bool sign = *p == '-' || *p == '+';
    const Digits lead = digitsAhead(p + sign, end);
    if (lead.count == 0) return nullptr;
    v = static_cast<std::int32_t>(*p == '-' ? -lead.value : lead.value);
    return p + sign + lead.count;
}

}  // namespace

const char* wordEndPortable(const char* p, const char* end) {
    constexpr std::uint64_t bytes = 0x0101010101010101, highs = 0x8080808080808080;
    for (;;) {
        for (std::uint64_t x; end - p >= 8; p += 8) {
            std::memcpy(&x, p, 8);
            if ((x - 0x21 * bytes) & ~x & highs) break;
        }
        for (const char* stop = end - p >= 8 ? p + 8 : end; p < stop; ++p)
            if (isSpace(*p)) return p;
        if (p == end) return end;
    }
}

#if KMP_DFA_X86
namespace {
// blanksOf: a bit for each whitespace byte among the 16 in x: a blank, or,
// less 9, at most 4 as an unsigned byte (min(x, 4) == x).
inline unsigned blanksOf(__m128i x) {
    const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), four = _mm_set1_epi8(4);
    const __m128i control = _mm_sub_epi8(x, tab);
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(x, blank), _mm_cmpeq_epi8(_mm_min_epu8(control, four), control))));
}
}  // namespace

const char* wordEndSse2(const char* p, const char* end) {
    for (; end - p >= 16; p += 16) {
        const unsigned mask = blanksOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (mask != 0) return p + __builtin_ctz(mask);
    }
    for (; p < end; ++p)
        if (isSpace(*p)) return p;
    return end;
}
#endif

Values valuesPortable(const char* p, const char* stop, std::int32_t* v, std::size_t k, std::size_t n) {
    while (k < n) {
        while (p < stop && isSpace(*p)) ++p;
        if (p == stop) break;
        const char* after = quickAt(p, stop, v[k]);
        if (after == nullptr) break;
        p = after;
        ++k;
    }
    return {p, k};
}

#if KMP_DFA_X86
namespace {
// classify sets a bit for each blank (blanksOf) and each digit among the
// 16 bytes at p; x - '0' is a digit when, as an unsigned byte, it is at
// most 9.
inline void classify(const char* p, unsigned& spaces, unsigned& digits) {
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i digit = _mm_sub_epi8(x, zero);
    spaces = blanksOf(x);
    digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit)));
}
}  // namespace

Values valuesSse2(const char* p, const char* stop, std::int32_t* v, std::size_t k, std::size_t n) {
    // A block of 64 bytes, four loads: the fewer blocks, the fewer ends of
    // the loop over a block's values, whose count varies (16 and 32 were
    // slower, bench/README.md#w2). Invariant: p is at a blank after a
    // value, or at the start of a token. A block's last value starts at
    // most 62 bytes in, and its parse reads 8 bytes, all before stop.
    constexpr int block = 64;
    while (k < n && stop - p >= block + 8) {
        std::uint64_t spaces = 0, digits = 0;
        for (int i = 0; i < block; i += 16) {
            unsigned s = 0, d = 0;
            classify(p + i, s, d);
            spaces |= std::uint64_t{s} << i;
            digits |= std::uint64_t{d} << i;
        }
        // The bytes before the first that is neither, and among them the
        // blanks that end a value; the values that start before the last
        // such blank are whole in the block.
        const std::uint64_t other = ~(spaces | digits);
        const std::uint64_t before = other ? (std::uint64_t{1} << __builtin_ctzll(other)) - 1 : ~std::uint64_t{0};
        const std::uint64_t ends = spaces & digits << 1 & before;
        if (ends == 0) break;
        const int last = 63 - __builtin_clzll(ends);
        std::uint64_t starts = digits & ~(digits << 1) & ((std::uint64_t{1} << last) - 1);
        while (starts) {
            const char* at = p + __builtin_ctzll(starts);
            starts &= starts - 1;
            const Digits d = digitsAhead(at, stop);
            if (d.count == 0) return valuesPortable(at, stop, v, k, n);  // eight digits or more
            v[k++] = static_cast<std::int32_t>(d.value);
            if (k == n) return {at + d.count, k};
        }
        p += last;
    }
    return valuesPortable(p, stop, v, k, n);
}
#endif

Word::~Word() { std::free(data_); }

void Word::assign(std::string_view s) {
    clear();
    append(s.data(), s.size());
}

void Word::append(const char* s, std::size_t n) {
    if (n > capacity_ - size_) {
        if (n > std::numeric_limits<std::size_t>::max() - size_) throw std::bad_alloc();
        const std::size_t need = size_ + n;
        // A quarter more than needed keeps reallocations few and the spare
        // room small; where the address space cannot give that much, the
        // exact need is tried before giving up.
        const std::size_t generous = need + std::min(need / 4, std::numeric_limits<std::size_t>::max() - need);
        std::size_t want = std::max<std::size_t>(generous, 64);
        void* grown = std::realloc(data_, want);
        if (!grown) {
            want = need;
            grown = std::realloc(data_, want);
        }
        if (!grown) throw std::bad_alloc();
        data_ = static_cast<char*>(grown);
        capacity_ = want;
    }
    // A long word arrives a buffer of 1 MiB at a time, each into fresh pages.
    if (n >= prepareFrom) prepareBlock(data_ + size_, n);
    copyBytes(data_ + size_, s, n);
    size_ += n;
}

Input::Input(int fd, BeforeWait waitHook, bool hookEachRead, std::size_t size)
    : takeFrom(takeFd),
      from(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd))),
      wait(std::move(waitHook)),
      eachRead(hookEachRead),
      room(size) {}

// A stream buffer already holds its bytes in memory, so a smaller buffer of
// our own does: it is made once per in-process session, many times a second
// under the fuzzer.
Input::Input(std::streambuf& sb, BeforeWait waitHook, bool hookEachRead, std::size_t size)
    : takeFrom(takeStream), from(&sb), wait(std::move(waitHook)), eachRead(hookEachRead), room(size) {}

Input::~Input() = default;

std::ptrdiff_t Input::takeStream(void* from, char* into, std::size_t space) {
    auto* sb = static_cast<std::streambuf*>(from);
    // Whatever the buffer throws is a read error: the stream's own guard is
    // not there to turn it into a state.
    try {
        std::streamsize n = sb->in_avail();
        if (n <= 0) {
            if (std::streambuf::traits_type::eq_int_type(sb->sgetc(), std::streambuf::traits_type::eof())) return 0;
            n = std::max<std::streamsize>(1, sb->in_avail());
        }
        return static_cast<std::ptrdiff_t>(
            sb->sgetn(into, std::min<std::streamsize>(n, static_cast<std::streamsize>(space))));
    } catch (const std::system_error& e) {
        const std::error_code c = e.code();
        const bool os =
            (c.category() == std::system_category() || c.category() == std::generic_category()) && c.value() > 0;
        errno = os ? c.value() : EIO;
    } catch (...) {
        errno = EIO;
    }
    return -1;
}

std::ptrdiff_t Input::takeFd(void* from, char* into, std::size_t space) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(from));
    for (;;) {
        const ssize_t got = ::read(fd, into, space);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool Input::refill(bool noteEnd) {
    if (ended || errorCode) return false;
    if (!storage) {
        storage.reset(new char[room]);
        pos = end = storage.get();
    }
    if (pos > storage.get()) before = pos[-1];
    const Refilled r = refillFront(storage.get(), room, pos, end, [&](char* into, std::size_t n) {
        if (wait) wait();
        return takeFrom(from, into, n);
    });
    if (r.full) return false;
    if (r.got > 0) return true;
    if (r.got == 0)
        ended = noteEnd;
    else
        errorCode = errno ? errno : EIO;
    return false;
}

bool Input::tokenAhead() {
    if (!failed && !ended && !errorCode) {
        if (eachRead && wait) wait();
        for (;;) {
            while (pos < end && isSpace(*pos)) ++pos;
            if (pos < end) return true;
            if (!refill()) break;
        }
    }
    failed = true;
    return false;
}

Read Input::readWord(Word& word) {
    std::uint64_t length = 0;
    return readWord(word, std::numeric_limits<std::size_t>::max(), length);
}

Read Input::readWord(Word& word, std::size_t most, std::uint64_t& length) {
    if (!tokenAhead()) return why();
    word.clear();
    length = 0;
    for (;;) {
        const char* start = pos;
        pos += wordEnd(pos, end) - pos;
        const auto n = static_cast<std::size_t>(pos - start);
        length += n;
        word.append(start, std::min(n, most - word.size()));
        if (pos < end) return Read::taken;
        if (!refill()) {
            if (ended) return Read::taken;  // the end of input ends the word too
            failed = true;
            return Read::unreadable;
        }
    }
}

void Input::noteToken(const char* consumed, std::size_t n) {
    // The refused value's own bytes, then what follows it up to a blank, the
    // end of input or one byte past what is shown, waiting for them if need
    // be, so that the quote does not depend on how the input was cut into
    // reads. Nothing is consumed, and the end of input met here is not
    // noted, as >> would not have met it; a read error is.
    tokenSize = std::min(n, sizeof token);
    std::memcpy(token, consumed, tokenSize);
    for (std::size_t off = 0; tokenSize < sizeof token;) {
        if (pos + off == end && !refill(false)) break;
        const char c = pos[off++];
        if (isSpace(c)) break;
        token[tokenSize++] = c;
    }
}

inline bool Input::quickValue(std::int32_t& v) {
    const char* after = quickAt(pos, end, v);
    if (after == nullptr) return false;
    pos += after - pos;
    return true;
}

Read Input::readValues(std::int32_t* v, std::size_t n, std::size_t& got) {
    got = 0;
    for (;;) {
        // The sentry's part that the common value needs: blanks skipped
        // within the buffer. A stream that has stopped, a read that must
        // flush first, a buffer that runs out, and any other value are left
        // to readValue. The run of common values is parsed with the position
        // and the count in locals: held in the object, each value's parse
        // waited for the last one's stores (bench/README.md#w2). Nothing in
        // the run changes the state tested before it.
        if (!eachRead && !failed && !ended && errorCode == 0) {
            const Values run = valuesRun(pos, end, v, got, n);
            const char* p = run.end;
            const std::size_t k = run.taken;
            pos += p - pos;
            got = k;
        }
        if (got == n) return Read::taken;
        const Read r = readValue(v[got]);
        if (r != Read::taken) return r;
        ++got;
    }
}

Read Input::readValue(std::int32_t& v) {
    if (!tokenAhead()) return why();
    // Nearly every value is a number of at most seven digits that lies whole
    // in the buffer with the byte after it: it is parsed eight bytes at a
    // time, without the bookkeeping below, which with a loop a digit at a
    // time was much of reading a large table (bench/README.md#w2). Anything
    // else (no digits, eight or more, a buffer ending inside it) is left to
    // the general loop, which starts again from pos.
    if (quickValue(v)) return Read::taken;
    const bool joined = !isSpace(pos > storage.get() ? pos[-1] : before);
    // The first bytes of the value, kept for the message should it be
    // refused.
    char seen[shown + 1];
    std::size_t kept = 0;
    DecimalValue value;
    if (value.sign(*pos)) seen[kept++] = *pos++;
    // Every digit is taken, as the stream takes them.
    for (;;) {
        for (; pos < end && isDigit(*pos); ++pos) {
            value.digit(*pos);
            if (kept < sizeof seen) seen[kept++] = *pos;
        }
        if (pos < end || !refill()) break;
    }
    if (errorCode) {
        failed = true;
        return Read::unreadable;
    }
    v = value.value();  // 0 when there were no digits
    if (value.fits()) return Read::taken;
    failed = true;
    glued = joined;
    noteToken(seen, kept);
    return Read::refused;
}
