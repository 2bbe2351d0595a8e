// Runs the whole dialogue in-process on a string, as the tests and the
// fuzzer do many times over.
#ifndef KMP_DFA_TESTS_SESSION_H
#define KMP_DFA_TESTS_SESSION_H

#include "dialogue.h"
#include "input.h"
#include "output.h"

#include <sstream>
#include <streambuf>
#include <string>

// Buffer sizes of an in-process session: what a stream buffer gets by
// default, or small ones that every token and line crosses. An input
// buffer holds a refused token's quoted bytes and the one after them.
struct Buffers {
    std::size_t in = std::size_t{1} << 16, out = std::size_t{1} << 16;
};
inline constexpr Buffers tinyBuffers{shownToken + 2, 5};

// The dialogue on stream buffers: an Input over in that flushes the output
// before every read, as the program does on a terminal.
inline int dialogue(std::streambuf& in, std::streambuf& out, Buffers b = {}) {
    Output sink(out, b.out);
    Input source(in, flushing(sink), true, b.in);
    return dialogue(source, sink);
}

struct Session {
    int status;
    std::string out;
};

inline Session converse(const std::string& input, Buffers b = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    const int status = dialogue(*in.rdbuf(), *out.rdbuf(), b);
    return {status, out.str()};
}

// converseAhead: the dialogue as the program holds it with output to a
// file: a read flushes only before it waits, and the output may run ahead
// of the input, so that the table's values are echoed as they are read;
// with ahead false, the same but for that.
inline Session converseAhead(const std::string& input, bool ahead = true, std::size_t inBuffer = std::size_t{1} << 16) {
    std::istringstream in(input);
    std::ostringstream out;
    int status = 0;
    {
        Output sink(*out.rdbuf(), std::size_t{1} << 16, ahead);
        Input source(*in.rdbuf(), flushing(sink), false, inBuffer);
        status = dialogue(source, sink);
    }
    return {status, out.str()};
}

#endif
