// console: the dialogue's byte source and sink, read and written straight
// through file descriptors, with the standard streams' word and number rules.
//
// Output is the sink: a buffer in front of a descriptor (or, for tests and
// the fuzzer, a stream buffer). On a terminal it writes at every line end,
// as std::endl would; anywhere else only when the buffer is full, when input
// is about to be waited for, and at the end, which is all a reader on the
// other end can observe. The first write that fails throws Output::Gone, and
// so does every write after it: a session whose output is gone ends there,
// wherever it was, and the one place that catches it says so.
//
// Input is the source. It holds a read buffer of its own and scans words and
// table values in place: a word is copied once, into a Word that grows by
// realloc, and a value is parsed from the buffer with no stream machinery in
// between. It reads a descriptor with read(2), which returns what is there
// (so a terminal's line is taken as soon as it is typed), or a stream buffer.
// The rules are those of >>: the same bytes consumed, the same value stored,
// nothing extracted once input has ended or a value was refused. Before it
// waits for input it flushes the Output it was given, so a prompt is always
// out before its answer is awaited.
//
// What the design relies on:
// - realloc of a large block moves pages instead of copying them, so a word
//   grows without holding its old and new copy at once; growth is kept to a
//   quarter at a time, so a word never costs far more than its size.
// - The program only ever uses the classic locale, so "whitespace" and
//   "digit" are the C locale's.
#ifndef KMP_DFA_CONSOLE_H
#define KMP_DFA_CONSOLE_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>

// copyBytes copies n bytes from `from` to `to`, as memcpy does. The report's
// words and the pattern are mostly short: up to 16 bytes are two
// overlapping moves of 8, 4 or 1 bytes, inline, where memcpy was a call
// (W3, 200,000 texts, output to /dev/null: 21.5 to 19.4 ms of user time, a
// tenth of it; longer copies are memcpy's).
inline void copyBytes(char* to, const char* from, std::size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

class Output {
public:
    // Output writes to descriptor fd; with eachLine (a terminal) every line
    // end writes what is buffered.
    Output(int fd, bool eachLine);
    // Output into sb, written at every flush: the in-process sessions of the
    // tests and the fuzzer.
    explicit Output(std::streambuf& sb);
    // Output that keeps nothing.
    Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    // Thrown by the write that fails and by every write after it.
    struct Gone {};

    // Most of what the report writes is short and fits the buffer: that
    // copy is inline, where a literal's length is known and its copy a few
    // moves; the rest goes through put. With lineEnd inline too, W3 (200,000
    // texts, output to a file) went from 2.77 to 2.21 times the floor; the
    // price is a larger dialogue, each write site holding its own copy.
    Output& operator<<(std::string_view s) {
        if (s.size() >= static_cast<std::size_t>(limit - pos)) return put(s);
        copyBytes(pos, s.data(), s.size());
        pos += s.size();
        return *this;
    }
    Output& operator<<(char c) {
        if (pos == limit) return *this << std::string_view(&c, 1);
        *pos++ = c;
        return *this;
    }
    // Numbers in decimal. A matrix of a million states is mostly numbers:
    // each goes straight into the buffer when there is room.
    template <class T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>, int> = 0>
    Output& operator<<(T v) {
        if (limit - pos < 24) return spill(v);
        pos = std::to_chars(pos, limit, v).ptr;
        return *this;
    }
    Output& operator<<(Output& (*manipulator)(Output&)) { return manipulator(*this); }

    // claim returns room for n bytes straight in the buffer, after writing
    // what is buffered if it must (throwing Gone as any write does), or
    // null when the buffer is smaller than n; commit(end) then takes the
    // bytes written up to end.
    // A long run of short pieces, the matrix's cells, is written through a
    // local pointer this way, with no check and no store of pos per piece.
    char* claim(std::size_t n) {
        if (n < static_cast<std::size_t>(limit - pos)) return pos;
        return room(n + 1) ? pos : nullptr;
    }
    void commit(char* end) { pos = end; }

    // lineEnd writes a line end, and on a terminal the buffered line.
    Output& lineEnd() {
        *this << '\n';
        if (eachLine) flush();
        return *this;
    }
    // fill writes c count times (nothing when count <= 0).
    Output& fill(char c, std::int64_t count);
    // flush writes every buffered byte.
    void flush();
    // errno of the write that failed, or 0.
    int error() const { return errorCode; }

private:
    template <class T>
    Output& spill(T v) {
        char digits[24];
        return *this << std::string_view(
                   digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
    }
    Output& put(std::string_view s);
    void writeAll(const char* s, std::size_t n);
    // room makes at least n bytes free in the buffer, when it has that many.
    bool room(std::size_t n);

    int fd = -1;
    std::streambuf* sb = nullptr;
    bool eachLine = false;
    std::unique_ptr<char[]> storage;
    std::size_t size = 0;   // of storage
    char* pos = nullptr;    // the next free byte of storage
    char* limit = nullptr;  // the end of storage
    int errorCode = 0;
};

// eol: the line end, as in out << "text" << eol.
inline Output& eol(Output& out) { return out.lineEnd(); }

// isSpace: whether c is whitespace in the C locale (blank, and \t \n \v \f
// \r, which are adjacent): what ends a word of the input.
inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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
    // Input reads descriptor fd, or the stream buffer sb (of which it takes
    // what it buffers). out, when given, is flushed before every wait for
    // input, and also before every word or value when eachRead is set.
    Input(int fd, Output* out, bool eachRead);
    Input(std::streambuf& sb, Output* out, bool eachRead);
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
    // buffer, is taken here without a call or the sentry's checks (W2, a
    // million states: 3.35 to 3.12 times the floor). Every other value,
    // and every value when each read flushes, is readValue's.
    Read readValues(std::int32_t* v, std::size_t n, std::size_t& got);

    // The refused token of the last refusal: the bytes from where that value
    // began up to the next blank or the end of input, at most one more than
    // `shown` of them, so that a cut can be told.
    static constexpr std::size_t shown = 40;
    std::string_view refusedToken() const { return {token, tokenSize}; }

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
    std::ptrdiff_t take(char* into, std::size_t room);
    // quickValue parses the value at pos when it is a number of up to seven
    // digits that lies whole in the buffer with the byte after it: stored
    // in v, consumed, and true; otherwise nothing is changed.
    bool quickValue(std::int32_t& v);
    void noteToken(const char* consumed, std::size_t n);

    int fd = -1;
    std::streambuf* sb = nullptr;
    Output* out;
    bool eachRead;

    std::unique_ptr<char[]> storage;
    std::size_t room = 0;
    char* pos = nullptr;
    char* end = nullptr;

    bool ended = false, failed = false;
    int errorCode = 0;
    // Held in place, so that a refusal never needs memory.
    char token[shown + 1];
    std::size_t tokenSize = 0;
};

// Refused: a refused token as every refusal line shows it, in double quotes:
// its first Input::shown bytes, with ... after the closing quote when it was
// longer, so that a cut is never taken for part of the token.
struct Refused {
    std::string_view token;
};

// operator<< writes a Refused token, quoted and cut as above.
Output& operator<<(Output& out, Refused r);

#endif
