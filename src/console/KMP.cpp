// KMP: the matcher's table entry, matrix printing and compares line.
#include "KMP.h"

#include "automaton.h"
#include "cpu.h"
#include "decimal.h"
#include "pages.h"

#include <algorithm>
#include <cstring>

KMP::KMP(std::string pat, Input& in, Output& out) : dfa(std::move(pat)) { enter(in, out); }

void KMP::enter(Input& in, Output& out) {
    const std::string_view pat = dfa.pattern(), uniqs = dfa.letters();
    const std::size_t um = pat.size(), letterCount = uniqs.size();
    entered.expected = static_cast<std::int64_t>(letterCount * um);

    out << "Unique letters in pattern are: " << uniqs << eol;
    if (um > 0) dfa.row(uniqs.find(pat[0]))[0] = 1;  // a first guess, overwritten by the entry
    out << "Please paste your 18 DFA values here, each separated by a space: ";

    // The input flushes the prompt before it waits for the values.
    // A row is read a MiB of values at a time, each piece's pages asked for
    // first (pages.h), so that an entry that ends early leaves the rest of
    // the table untouched.
    constexpr std::size_t piece = (std::size_t{1} << 20) / sizeof(std::int32_t);
    for (std::size_t k = 0; k < letterCount && entered.stop == Read::taken; ++k) {
        std::int32_t* row = dfa.row(k);
        for (std::size_t j = 0; j < um;) {
            const std::size_t n = std::min(um - j, piece);
            if (n * sizeof *row >= prepareFrom) prepareBlock(row + j, n * sizeof *row);
            std::size_t got = 0;
            const Read r = in.readValues(row + j, n, got);
            entered.read += static_cast<std::int64_t>(got);
            j += got;
            if (r != Read::taken) {
                entered.stop = r;
                if (r == Read::refused) {
                    const std::string_view token = in.refusedToken();
                    entered.tokenSize = token.copy(entered.token, sizeof entered.token);
                    entered.glued = in.refusedGlued();
                }
                entered.letter = uniqs[k];
                entered.state = static_cast<std::int32_t>(j);
                break;
            }
        }
    }
    printDFA(R, static_cast<std::int32_t>(um), out);
}

namespace {
// Small: the cells " v " of the values 0..size-1, each padded to 16 bytes
// and its length beside it: the restart entries of a table are mostly
// small states, and a copy takes neither a multiply nor a branch on the
// length.
struct Small {
    static constexpr std::int32_t size = 1024;
    struct Cell {
        std::uint64_t words[2];
    };
    Cell cells[size];
    unsigned char lengths[size];
    Small() {
        for (std::int32_t v = 0; v < size; ++v) {
            char text[16];
            text[0] = ' ';
            char* digitsEnd = writeDecimal(text + 1, v);
            std::memset(digitsEnd, ' ', static_cast<std::size_t>(text + sizeof text - digitsEnd));
            lengths[v] = static_cast<unsigned char>(digitsEnd + 1 - text);
            std::memcpy(cells[v].words, text, sizeof text);
        }
    }
};

// formatted writes the cell " v " at p by writeDecimal and returns its end. Not
// inlined: inlined into writeRow, whose cells rarely need it, it made the
// common cells' code slower (bench/README.md#w2).
[[gnu::noinline]] char* formatted(char* p, std::int32_t v) {
    *p++ = ' ';
    p = writeDecimal(p, v);
    *p++ = ' ';
    return p;
}

// Every cell is at most 16 bytes as written (DecimalCell::put, a Small
// cell, or a blank, writeDecimal's 12 bytes and a blank), though 13 are
// kept.
constexpr std::size_t longestWrite = 16;
constexpr std::int32_t batch = 1024;

// writeHeader writes the cells " j " of the states 0..cols-1, a batch at a
// time straight into the output buffer when it has room; when it has not (a
// small buffer) each through Output's own number writer, the plain path
// that the matrix tests hold this one to.
void writeHeader(Output& out, std::int32_t cols) {
    DecimalCell j(0);
    for (std::int32_t at = 0; at < cols;) {
        const std::int32_t upto = cols - at < batch ? cols : at + batch;
        char* p = out.claim(batch * longestWrite);
        if (p == nullptr) {
            for (; at < upto; ++at, j.step()) out << ' ' << at << ' ';
            continue;
        }
        for (; at < upto; ++at, j.step()) p = j.put(p);
        out.commit(p);
    }
}

// writeRow writes the cells " v " of row[0..cols-1] as writeHeader does.
// A cell that is the advance of its state (j + 1 at j) is a DecimalCell's,
// a small one is copied from Small, any other is formatted by writeDecimal. The
// choice between the first two is made without a branch: in a table over
// two letters each state's advance is in one row or the other at random.
void writeRow(Output& out, const std::int32_t* row, std::int32_t cols) {
    static const Small small;
    DecimalCell next(1);
    for (std::int32_t j = 0; j < cols;) {
        const std::int32_t upto = cols - j < batch ? cols : j + batch;
        char* p = out.claim(batch * longestWrite);
        if (p == nullptr) {
            for (; j < upto; ++j, next.step()) out << ' ' << row[j] << ' ';
            continue;
        }
        for (; j < upto; ++j, next.step()) {
            const std::int32_t v = row[j];
            const std::int64_t past = static_cast<std::int64_t>(v) - j - 1;  // 0 for the advance
            const bool advance = past == 0;
            const bool isSmall = static_cast<std::uint32_t>(v) < static_cast<std::uint32_t>(Small::size);
            // Zero exactly when the cell is the advance or small: one test,
            // where advance || isSmall was two branches, one of them taken
            // at random in a table over two letters.
            const std::uint64_t neither =
                std::min(static_cast<std::uint64_t>(past), static_cast<std::uint64_t>(!isSmall));
            if (neither == 0) {
                const std::int32_t i = isSmall ? v : 0;
                const Small::Cell& c = small.cells[i];
                // Selected by a mask, as the compiler made a branch of ?:.
                const std::uint64_t mask = 0 - static_cast<std::uint64_t>(advance);
                const std::uint64_t w0 = (next.first() & mask) | (c.words[0] & ~mask);
                const std::uint64_t w1 = (next.second() & mask) | (c.words[1] & ~mask);
                std::memcpy(p, &w0, 8);
                std::memcpy(p + 8, &w1, 8);
                const auto length = static_cast<std::size_t>(small.lengths[i]);
                p += length + ((static_cast<std::size_t>(next.size()) - length) & mask);
                continue;
            }
            p = formatted(p, v);
        }
        out.commit(p);
    }
}
}  // namespace

void KMP::printDFA(std::int32_t rows, std::int32_t cols, Output& out) const {
    const auto m = static_cast<std::int32_t>(dfa.pattern().size());
    cols = std::clamp(cols, 0, m);  // a row holds m entries, no more
    out << "\n\nHere is your DFA matrix:" << eol;
    out << "state:";
    writeHeader(out, cols);
    out << eol;
    out.fill('-', 3 * static_cast<std::int64_t>(cols) + 6);
    out << eol;
    for (std::int32_t r = 0; r < std::min(rows, R); ++r) {
        const std::int32_t* row = dfa.rowOf(static_cast<unsigned char>(r));
        // The shared zero row is never printed, and need not be scanned.
        if (dfa.isShared(row)) continue;
        const bool hasStates = std::any_of(row, row + cols, [](std::int32_t x) { return x != 0; });
        if (!hasStates) continue;
        out << static_cast<char>(r) << ":    ";
        writeRow(out, row, cols);
        out << eol;
    }
}

std::int64_t KMP::search(std::string_view txt, Output& out) {
    const Found f = dfa.search(txt);
    compareCount = f.steps;
    out << "KMP::search(): performed " << compareCount << " compares." << eol;
    return f.offset;
}
