// input: the dialogue's byte source, read straight through a file descriptor
// (or, for tests and the fuzzer, a stream buffer), with the standard
// streams' word and number rules.
//
// Input is the source. It holds a read buffer of its own and scans words and
// table values in place: a word is copied once, into a Word that grows by
// realloc, and a value is parsed from the buffer with no stream machinery in
// between. It reads a descriptor with read(2), which returns what is there
// (so a terminal's line is taken as soon as it is typed), or a stream buffer.
// The rules are those of >>: the same bytes consumed, the same value stored,
// nothing extracted once input has ended or a value was refused. Before it
// waits for input it runs the hook it was given, which writes the pending
// output, so a prompt is always out before its answer is awaited.
//
// What the design relies on:
// - realloc of a large block moves pages instead of copying them, so a word
//   grows without holding its old and new copy at once; growth is kept to a
//   quarter at a time, so a word never costs far more than its size.
// - The program only ever uses the classic locale, so "whitespace" and
//   "digit" are the C locale's.
#ifndef KMP_DFA_INPUT_H
#define KMP_DFA_INPUT_H

#include "bytes.h"
#include "cpu.h"
#include "output.h"
#include "rules.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <streambuf>
#include <string_view>

#if KMP_DFA_X86
#include <emmintrin.h>
#endif

// Word: a byte string grown by realloc, its capacity never far above its
// size. append throws std::bad_alloc when the bytes cannot be held.
class Word {
public:
    Word() = default;
    explicit Word(std::string_view init) { assign(init); }
    Word(const Word&) = delete;
    Word& operator=(const Word&) = delete;
    ~Word();

    void assign(std::string_view s);
    void append(const char* s, std::size_t n);
    void clear() { size_ = 0; }

    std::string_view view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

// How a read ended: the word or value was taken; input had ended; the value
// was not a 32-bit integer; input could not be read.
enum class Read { taken, ended, refused, unreadable };

class Input {
public:
    // What is done before every wait for input, and also before every word
    // or value when eachRead is set: the pending output written, so that a
    // prompt is out before its answer is awaited.
    using BeforeWait = std::function<void()>;
    static constexpr std::size_t defaultBuffer = std::size_t{1} << 20;

    // Input reads descriptor fd, or the stream buffer sb (of which it takes
    // what it buffers), through a buffer of size bytes, at least
    // shownToken + 2 so that a refused token's quote and the byte that
    // tells its cut fit beside the last byte consumed.
    Input(int fd, BeforeWait waitHook, bool hookEachRead, std::size_t size = defaultBuffer);
    Input(std::streambuf& sb, BeforeWait waitHook, bool hookEachRead, std::size_t size = std::size_t{1} << 16);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input();

    // readWord extracts one whitespace-delimited word into word, as >> does
    // into a string: blanks skipped, then every byte up to the next blank.
    // Leaves word as it was unless the word is taken; a word cut short by a
    // read error is not. Throws std::bad_alloc when the word cannot be held.
    Read readWord(Word& word);
    // The same, keeping at most `most` bytes of the word in word and its
    // whole length in length.
    Read readWord(Word& word, std::size_t most, std::uint64_t& length);

    // readValue extracts one value exactly as >> into a 32-bit int does:
    // blanks skipped, an optional sign, every digit that follows; 0 and a
    // refusal when there are none, the nearer 32-bit limit and a refusal
    // when the number is beyond it, v untouched when input ends first. A
    // value cut short by a read error is not stored.
    Read readValue(std::int32_t& v);

    // readValues does readValue into v[0], v[1], ... for up to n values,
    // stopping at the first that is not taken; got says how many were. A
    // table is millions of values: the common one, short and whole in the
    // buffer, is taken here without a call or the sentry's checks
    // (bench/README.md#w2). Every other value, and every value when each
    // read flushes, is readValue's.
    Read readValues(std::int32_t* v, std::size_t n, std::size_t& got);

    // runEach hands the run of common values that the buffer holds, at most
    // n of them, to take(v, token, length), each as it is parsed, and stops
    // early after one for which take returns false; returns how many it
    // handed over. It never reads or waits, so output written by take
    // between two of its calls is never flushed in between: every value it
    // leaves (one not in the buffer, not common, or past input's end) is
    // readValue's. token is the value's own bytes in the buffer, length of
    // them, with at least 8 readable from token.
    template <class Each>
    std::size_t runEach(std::size_t n, Each& take);

    // flushesEachRead: whether the output is written before every read, as
    // on a terminal, rather than only before a wait.
    bool flushesEachRead() const { return eachRead; }

    // The refused token of the last refusal: the bytes from where that value
    // began up to the next blank or the end of input, at most one more than
    // `shown` of them, so that a cut can be told.
    static constexpr std::size_t shown = shownToken;
    std::string_view refusedToken() const { return {token, tokenSize}; }
    // Whether that token began right after the byte before it, with no
    // whitespace between: after the last digit of the value read before
    // it, as a word always ends at whitespace. False for a token at the
    // very start of input.
    bool refusedGlued() const { return glued; }

    bool eof() const { return ended; }       // input ended (>>'s eofbit)
    bool fail() const { return failed; }     // a read extracted nothing
    int error() const { return errorCode; }  // errno of a read error, or 0
    // The bytes taken from the source and not yet consumed.
    std::string_view buffered() const { return {pos, static_cast<std::size_t>(end - pos)}; }

private:
    // refill waits until at least one more byte is available; false when
    // there is none (an error recorded, and the end when noteEnd).
    bool refill(bool noteEnd = true);
    // tokenAhead does what >>'s sentry does before every extraction: nothing
    // once input has failed, ended or errored; otherwise the pending output
    // written (when each read flushes) and blanks skipped. True when a token
    // starts at pos; otherwise failed is set and why() says why not.
    bool tokenAhead();
    Read why() const { return errorCode ? Read::unreadable : Read::ended; }
    // quickValue parses the value at pos when it is a number of up to seven
    // digits that lies whole in the buffer with the byte after it: stored
    // in v, consumed, and true; otherwise nothing is changed.
    bool quickValue(std::int32_t& v);
    void noteToken(const char* consumed, std::size_t n);

    // The backend: reads into `into`, returning the bytes read, 0 at the end
    // of input, -1 on an error (errno set).
    using Take = std::ptrdiff_t (*)(void* from, char* into, std::size_t room);
    static std::ptrdiff_t takeFd(void* from, char* into, std::size_t space);
    static std::ptrdiff_t takeStream(void* from, char* into, std::size_t space);
    Take takeFrom;
    void* from;  // the descriptor's number, or the stream buffer
    BeforeWait wait;
    bool eachRead;

    std::unique_ptr<char[]> storage;
    std::size_t room = 0;
    char* pos = nullptr;
    char* end = nullptr;

    bool ended = false, failed = false;
    int errorCode = 0;
    // The byte just before storage's first one: the last that a refill
    // moved out, or a blank before any was.
    char before = ' ';
    bool glued = false;
    // Held in place, so that a refusal never needs memory.
    char token[shown + 1];
    std::size_t tokenSize = 0;
};

// wordEndPortable and wordEndSse2: the first whitespace byte in [p, end),
// or end. A word is most of what a big input holds, and a byte at a time
// its scan was slow (bench/README.md#w1). The portable scan tests
// 8 bytes at once, (x - 0x21 in each byte) & ~x & 0x80 in each byte being
// nonzero exactly when some byte of x is at most 0x20, and looks at a block
// with one a byte at a time. On x86-64, SSE2 tests 16 bytes at once: a byte
// is whitespace when it is a blank or, less 9, at most 4 as an unsigned
// byte (min(x, 4) == x), and the first one is the lowest bit of the mask;
// a short word is then done in one test (bench/README.md#w3). The portable
// scan is always built, the SSE2 one on x86-64 only, and the tests hold them
// to each other and to >>. wordEnd is the one the input takes.
const char* wordEndPortable(const char* p, const char* end);
#if KMP_DFA_X86
const char* wordEndSse2(const char* p, const char* end);
#endif
inline const char* wordEnd(const char* p, const char* end) {
#if KMP_DFA_X86
    return wordEndSse2(p, end);
#else
    return wordEndPortable(p, end);
#endif
}

// valuesPortable and valuesSse2: the run of common values from p, parsed into
// v[k], v[k + 1], ... up to v[n - 1]: each one's blanks skipped, then a
// number of up to seven digits with an optional sign that lies whole before
// stop with the byte after it. Stops before the first other value (one of
// eight digits or more, a word, a value that stop cuts), and returns where
// it stopped and the count reached; Input::readValues takes the rest.
// Where p is in a value, it must be at its start. The portable run parses
// a value at a time, each value's position waiting for the last one's
// parse. On x86-64, SSE2 finds a 64-byte block's blanks and digits at once,
// and so every whole value that starts in it, which are then parsed side by
// side (bench/README.md#w2); from a sign, a long value or any other byte on
// the rest is left to the portable run. The portable run is always built,
// the SSE2 one on x86-64 only, and the tests hold them to each other and to
// readValue. valuesRun is the one the input takes.
//
// Each is one kernel, valuesPortableEach and valuesSse2Each, that hands
// every value to put(v, token, length) as it is parsed: its token's bytes
// in the buffer (a sign and digits, with at least 8 bytes readable from
// token), and stops after a value for which put returns false (stopped).
// The runs above put the values into v; the dialogue's table entry checks
// and echoes them as they come (KMP.cpp).
struct Values {
    const char* end;
    std::size_t taken;
    bool stopped = false;
};

namespace valueRun {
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
// digitsValue: the value of the count (1 to 7) decimal digits at p, with 8
// bytes readable there, as digitsAhead adds them up.
inline std::int64_t digitsValue(const char* p, int count) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    std::uint64_t n = (x ^ 0x3030303030303030) << (8 * (8 - count));
    n = n * 10 + (n >> 8);  // pairs of digits, in every other byte
    n = (((n & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((n >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<std::int64_t>(n);
}

inline Digits digitsAhead(const char* p, const char* end) {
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
    return {digitsValue(p, count), count};
#else
    (void)p;
    (void)end;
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

#if KMP_DFA_X86
// blanksOf: a bit for each whitespace byte among the 16 in x: a blank, or,
// less 9, at most 4 as an unsigned byte (min(x, 4) == x).
inline unsigned blanksOf(__m128i x) {
    const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), four = _mm_set1_epi8(4);
    const __m128i control = _mm_sub_epi8(x, tab);
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(x, blank), _mm_cmpeq_epi8(_mm_min_epu8(control, four), control))));
}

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
#endif
}  // namespace valueRun

template <class Put>
Values valuesPortableEach(const char* p, const char* stop, std::size_t k, std::size_t n, Put& put) {
    while (k < n) {
        while (p < stop && isSpace(*p)) ++p;
        if (p == stop) break;
        std::int32_t v = 0;
        const char* after = valueRun::quickAt(p, stop, v);
        if (after == nullptr) break;
        const char* token = p;
        p = after;
        ++k;
        if (!put(v, token, static_cast<int>(after - token))) return {p, k, true};
    }
    return {p, k};
}

#if KMP_DFA_X86
template <class Put>
Values valuesSse2Each(const char* p, const char* stop, std::size_t k, std::size_t n, Put& put) {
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
            valueRun::classify(p + i, s, d);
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
        // A value's digits are the run of digit bits from its start, which
        // ends inside the block: its length is told by the masks, not by
        // its bytes again.
        while (starts) {
            const int s = __builtin_ctzll(starts);
            const char* at = p + s;
            starts &= starts - 1;
            const int count = __builtin_ctzll(~(digits >> s));
            if (count > 7) return valuesPortableEach(at, stop, k, n, put);  // eight digits or more
            ++k;
            if (!put(static_cast<std::int32_t>(valueRun::digitsValue(at, count)), at, count))
                return {at + count, k, true};
            if (k == n) return {at + count, k};
        }
        p += last;
    }
    return valuesPortableEach(p, stop, k, n, put);
}
#endif

template <class Put>
Values valuesRunEach(const char* p, const char* stop, std::size_t k, std::size_t n, Put& put) {
#if KMP_DFA_X86
    return valuesSse2Each(p, stop, k, n, put);
#else
    return valuesPortableEach(p, stop, k, n, put);
#endif
}

Values valuesPortable(const char* p, const char* stop, std::int32_t* v, std::size_t k, std::size_t n);
#if KMP_DFA_X86
Values valuesSse2(const char* p, const char* stop, std::int32_t* v, std::size_t k, std::size_t n);
#endif
inline Values valuesRun(const char* p, const char* stop, std::int32_t* v, std::size_t k, std::size_t n) {
#if KMP_DFA_X86
    return valuesSse2(p, stop, v, k, n);
#else
    return valuesPortable(p, stop, v, k, n);
#endif
}

template <class Each>
std::size_t Input::runEach(std::size_t n, Each& take) {
    // As readValues does, with nothing in the run changing the state tested
    // before it.
    if (eachRead || failed || ended || errorCode != 0) return 0;
    const Values run = valuesRunEach(pos, end, 0, n, take);
    pos += run.end - pos;
    return run.taken;
}

// flushing: the wait hook that writes out's pending output.
inline Input::BeforeWait flushing(Output& out) {
    return [&out] { out.flush(); };
}

#endif
