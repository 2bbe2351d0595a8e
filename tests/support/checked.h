// checked: --check's line (or JSON object) on a table file's bytes held in
// memory, as checkInput writes it, the bytes handed to the reader a piece
// at a time: how the tests and the fuzzer hold the reader to its lines.
// It needs kmp_cli, which the tests and the fuzzer link.
#ifndef KMP_DFA_TEST_CHECKED_H
#define KMP_DFA_TEST_CHECKED_H

#include "check.h"
#include "forms.h"
#include "output.h"
#include "table_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Checked: what checkInput wrote, and its status.
struct Checked {
    std::string out;
    int status = 0;
    bool operator==(const Checked& o) const { return out == o.out && status == o.status; }
};

// checkBytes checks the table file bytes of pat, handed to the reader piece
// bytes at a time (its buffer the least, so that pieces cross its end), as
// the file named name, with json as its JSON object, in form.
inline Checked checkBytes(const std::string& pat, const std::string& bytes, bool json = false,
                          std::size_t piece = SIZE_MAX, const std::string& name = "f", FormAsked form = {}) {
    std::ostringstream written;
    int status = 0;
    {
        Output out(*written.rdbuf());
        std::vector<char> buffer;
        TableSource source(bytes, buffer, piece);
        status = checkInput(pat, name, source, out, json, form);
        out.flush();
    }
    return {written.str(), status};
}

#endif
