// console: the dialogue's byte source and sink, read and written straight
// through file descriptors, with the standard streams' word and number rules.
//
// Input holds a read buffer of its own and scans words and table values in
// place: a word is copied once, into a Word that grows by realloc, and a
// value is parsed from the buffer with no stream machinery in between. Input
// reads either a file descriptor with read(2), which returns what is there
// (so a terminal's line is taken as soon as it is typed), or a
// std::streambuf, so that tests and the fuzzer run the same code on strings.
// The rules are those of >>: the same bytes consumed, the same value stored,
// nothing extracted once input has ended or a value was refused.
//
// Output is the descriptor sink. On a terminal it writes at every line end
// (std::endl's flush); anywhere else it writes only when its buffer is full,
// when input is about to be waited for, and at exit, which is all a reader on
// the other end can observe.
//
// What the design relies on:
// - realloc of a large block moves pages instead of copying them, so a word
//   grows without holding its old and new copy at once; growth is kept to a
//   quarter at a time, so a word never costs far more than its size.
// - The program only ever uses the classic locale, so "whitespace" and
//   "digit" are the C locale's.
#ifndef KMP_DFA_CONSOLE_H
#define KMP_DFA_CONSOLE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>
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
    // release frees the bytes and leaves the word empty.
    void release();

    std::string_view view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

enum class Read { value, ended, refused, error };

class Input {
public:
    // Input reads descriptor fd, or the stream buffer sb (of which it takes
    // what it buffers). flush is called before every wait for input, and
    // also before every word or value when eachRead is set; when it returns
    // false (the output is gone) the input stops: nothing more is read.
    Input(int fd, std::function<bool()> flush, bool eachRead);
    Input(std::streambuf& sb, std::function<bool()> flush, bool eachRead);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input();

    // readWord extracts one whitespace-delimited word into word, as >> does
    // into a string: blanks skipped, then every byte up to the next blank.
    // Returns false, leaving word as it was, when nothing was extracted; a
    // word cut short by a read error is not taken. Throws std::bad_alloc
    // when the word cannot be held.
    bool readWord(Word& word);

    // readValue extracts one value exactly as >> into a 32-bit int does:
    // blanks skipped, an optional sign, every digit that follows; 0 and a
    // refusal when there are none, the nearer 32-bit limit and a refusal
    // when the number is beyond it, v untouched when input ends first. A
    // value cut short by a read error is not stored.
    Read readValue(std::int32_t& v);

    // The refused token of the last refusal: the bytes from where that value
    // began up to the next blank, at most `shown` of them, taken from what
    // has arrived without waiting for more.
    static constexpr std::size_t shown = 40;
    const std::string& refusedToken() const { return token; }

    bool eof() const { return ended; }          // input ended (>>'s eofbit)
    bool fail() const { return failed; }        // a read extracted nothing
    int error() const { return errorCode; }     // errno of a read error, or 0
    bool stopped() const { return outputGone; } // the output could not be written
    // The bytes taken from the source and not yet consumed.
    std::string_view buffered() const { return {pos, static_cast<std::size_t>(end - pos)}; }

private:
    // refill makes at least one more byte available; false when there is
    // none (end, error or stop, recorded). With wait false it only takes
    // what has already arrived.
    bool refill(bool wait = true);
    // begin does what >>'s sentry does before every extraction: nothing once
    // input has failed, ended or errored; otherwise the pending output
    // written (when each read flushes) and blanks skipped. Returns value when
    // a token starts at pos, otherwise why not, with failed set.
    Read begin();
    std::ptrdiff_t take(char* into, std::size_t room, bool wait);
    void noteToken(const char* consumed, std::size_t n);
    bool ready();

    int fd = -1;
    std::streambuf* sb = nullptr;
    std::function<bool()> flush;
    bool eachRead;

    std::unique_ptr<char[]> storage;
    std::size_t room = 0;
    char* pos = nullptr;
    char* end = nullptr;

    bool ended = false, failed = false, outputGone = false;
    int errorCode = 0;
    std::string token;
};

// Output is a stream buffer over descriptor fd. With eachLine (a terminal)
// every flush of the stream writes, as std::endl does; otherwise the bytes
// wait until drain, a full buffer or a large write. The first failed write
// is kept: from then on nothing is written and the stream goes bad.
class Output : public std::streambuf {
public:
    Output(int fd, bool eachLine);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() override;

    // drain writes every buffered byte. Returns false when this or an
    // earlier write failed.
    bool drain();
    int error() const { return errorCode; }  // errno of the failed write, or 0

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool writeAll(const char* s, std::size_t n);

    int fd;
    bool eachLine;
    std::unique_ptr<char[]> storage;
    std::size_t room = 0;
    int errorCode = 0;
};

// writeRun writes c count times (nothing when count <= 0), in blocks from a
// static buffer, so a run of a hundred million blanks costs a few thousand
// calls and no stack.
void writeRun(std::ostream& out, char c, std::int64_t count);

#endif
