// Runs the whole dialogue in-process on a string, as the tests and the
// fuzzer do many times over.
#ifndef KMP_DFA_TESTS_SESSION_H
#define KMP_DFA_TESTS_SESSION_H

#include "input.h"
#include "output.h"
#include "dialogue.h"

#include <sstream>
#include <streambuf>
#include <string>

// The dialogue on stream buffers: an Input over in that flushes the output
// before every read, as the program does on a terminal.
inline int dialogue(std::streambuf& in, std::streambuf& out) {
    Output sink(out);
    Input source(in, flushing(sink), true);
    return dialogue(source, sink);
}

struct Session {
    int status;
    std::string out;
};

inline Session converse(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    const int status = dialogue(*in.rdbuf(), *out.rdbuf());
    return {status, out.str()};
}

#endif
