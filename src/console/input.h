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
#include <functional>
#include <memory>
#include <streambuf>
#include <string_view>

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
struct Values {
    const char* end;
    std::size_t taken;
};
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

// flushing: the wait hook that writes out's pending output.
inline Input::BeforeWait flushing(Output& out) {
    return [&out] { out.flush(); };
}

#endif
