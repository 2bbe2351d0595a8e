// output: the dialogue's byte sink, written straight through a file
// descriptor (or, for tests and the fuzzer, a stream buffer).
//
// Output is the sink: a buffer in front of a descriptor (or, for tests and
// the fuzzer, a stream buffer). On a terminal it writes at every line end,
// as std::endl would; anywhere else only when the buffer is full, when input
// is about to be waited for, and at the end, which is all a reader on the
// other end can observe. The first write that fails throws Output::Gone, and
// so does every write after it: a session whose output is gone ends there,
// wherever it was, and the one place that catches it says so.
//
#ifndef KMP_DFA_OUTPUT_H
#define KMP_DFA_OUTPUT_H

#include "bytes.h"
#include "decimal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string_view>
#include <type_traits>

class Output {
public:
    // The buffer the program's output gets; tests give smaller ones, so
    // that they cross its boundaries cheaply.
    static constexpr std::size_t defaultBuffer = std::size_t{1} << 20;

    // Output writes to descriptor fd through a buffer of want bytes; with
    // byLine (a terminal) every line end writes what is buffered.
    Output(int fd, bool byLine, std::size_t want = defaultBuffer);
    // Output into sb, written at every flush: the in-process sessions of the
    // tests and the fuzzer. ahead says whether it may run ahead (below).
    explicit Output(std::streambuf& sb, std::size_t want = std::size_t{1} << 16, bool ahead = false);
    // Output that keeps nothing.
    Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();

    // Thrown by the write that fails and by every write after it.
    struct Gone {};

    // Most of what the report writes is short and fits the buffer: that
    // copy is inline, where a literal's length is known and its copy a few
    // moves; the rest goes through put. With lineEnd inline too, that is
    // what many short texts gain most from (bench/README.md#w3); the price
    // is a larger dialogue, each write site holding its own copy.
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
        if (static_cast<std::size_t>(limit - pos) < decimalRoom<T>) return spill(v);
        pos = writeDecimal(pos, v);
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

    // mayRunAhead: whether what answers the input may be written before the
    // input is all read: a write here never waits for a reader who may be
    // waiting to write that input first. True of a regular file and of a
    // device that is not a terminal (/dev/null), false of a pipe, a socket
    // and a terminal; for a stream buffer, as it was made.
    bool mayRunAhead() const { return ahead; }
    // holds: whether the buffer has room for n bytes, so that claim(n)
    // gives it.
    bool holds(std::size_t n) const { return size > n; }

private:
    template <class T>
    Output& spill(T v) {
        static_assert(decimalRoom<T> <= 24);
        char digits[24];  // more than copyBytes's 16, which the compiler cannot tell the digits stay within
        return *this << std::string_view(digits, static_cast<std::size_t>(writeDecimal(digits, v) - digits));
    }
    Output& put(std::string_view s);
    void writeAll(const char* s, std::size_t n);
    // The backend: sends n bytes on, all of them, and returns 0 or an errno.
    using Send = int (*)(void* to, const char* s, std::size_t n);
    static int sendFd(void* to, const char* s, std::size_t n);
    static int sendStream(void* to, const char* s, std::size_t n);
    // room makes at least n bytes free in the buffer, when it has that many.
    bool room(std::size_t n);

    Send send = nullptr;  // none: output that keeps nothing
    void* to = nullptr;   // the descriptor's number, or the stream buffer
    bool eachLine = false;
    std::unique_ptr<char[]> storage;
    std::size_t size = 0;   // of storage
    char* pos = nullptr;    // the next free byte of storage
    char* limit = nullptr;  // the end of storage
    int errorCode = 0;
    bool ahead = false;
};

// eol: the line end, as in out << "text" << eol.
inline Output& eol(Output& out) { return out.lineEnd(); }

#endif
