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
const char* wordEndSse2(const char* p, const char* end) {
    for (; end - p >= 16; p += 16) {
        const unsigned mask = valueRun::blanksOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (mask != 0) return p + __builtin_ctz(mask);
    }
    for (; p < end; ++p)
        if (isSpace(*p)) return p;
    return end;
}
#endif

Values valuesPortable(const char* p, const char* stop, std::int32_t* v, std::size_t k, std::size_t n) {
    std::int32_t* to = v + k;
    auto put = [&to](std::int32_t x, const char*, int) {
        *to++ = x;
        return true;
    };
    return valuesPortableEach(p, stop, k, n, put);
}

#if KMP_DFA_X86
Values valuesSse2(const char* p, const char* stop, std::int32_t* v, std::size_t k, std::size_t n) {
    std::int32_t* to = v + k;
    auto put = [&to](std::int32_t x, const char*, int) {
        *to++ = x;
        return true;
    };
    return valuesSse2Each(p, stop, k, n, put);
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
    const char* after = valueRun::quickAt(pos, end, v);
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
