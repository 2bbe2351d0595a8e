// KMP: the matcher's table entry, matrix printing and compares line.
#include "KMP.h"

#include "automaton.h"
#include "cpu.h"
#include "pages.h"

#include <algorithm>
#include <charconv>
#include <cstring>

std::string KMP::getDistinct(std::string_view str) { return distinctLetters(str); }

KMP::KMP(std::string pat, Input& in, Output& out) : dfa(std::move(pat)) { enter(in, out); }

void KMP::enter(Input& in, Output& out) {
    const std::string_view pat = dfa.pattern(), uniqs = dfa.letters();
    const std::size_t um = pat.size(), letters = uniqs.size();
    entered.expected = static_cast<std::int64_t>(letters * um);

    out << "Unique letters in pattern are: " << uniqs << eol;
    if (um > 0) dfa.row(uniqs.find(pat[0]))[0] = 1;  // a first guess, overwritten by the entry
    out << "Please paste your 18 DFA values here, each separated by a space: ";

    // The input flushes the prompt before it waits for the values.
    // A row is read a MiB of values at a time, each piece's pages asked for
    // first (pages.h), so that an entry that ends early leaves the rest of
    // the table untouched.
    constexpr std::size_t piece = (std::size_t{1} << 20) / sizeof(std::int32_t);
    for (std::size_t k = 0; k < letters && entered.stop == Read::taken; ++k) {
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
// decimal writes v in decimal at p and returns the end; it may write up to
// 11 bytes past p whatever v's length. A matrix of a million states is three
// million numbers of every length, and a branch per digit was wrong often
// enough to dominate their writing. A value below 10^8 is made eight digits
// at once: the halves of four digits side by side in one word, split into
// pairs by a multiply (x * 10486 >> 20 is x / 100 below 10^4), then into
// digits (x * 103 >> 10 is x / 10 below 100), the first digit in the lowest
// byte; the leading zeros are then shifted out. Anything else goes through
// std::to_chars (bench/README.md#w2). The price is a formatter of our own
// beside the standard one, held to std::to_string by the matrix tests.
char* decimal(char* p, std::int32_t v) {
#if KMP_DFA_LITTLE_ENDIAN
    if (v >= 0 && v < 100000000) {
        const auto u = static_cast<std::uint64_t>(v);
        const std::uint64_t halves = u / 10000 | (u % 10000) << 32;
        const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007F;
        const std::uint64_t pairs = (halves - hundreds * 100) << 16 | hundreds;
        const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
        const std::uint64_t digits = (pairs - tens * 10) << 8 | tens;
        // The zero bytes before the first digit; a zero keeps its one.
        const int zeros = digits == 0 ? 7 : __builtin_ctzll(digits) / 8;
        const std::uint64_t text = (digits | 0x3030303030303030) >> (8 * zeros);
        std::memcpy(p, &text, 8);
        return p + 8 - zeros;
    }
#endif
    return std::to_chars(p, p + 11, v).ptr;
}

// Writes the cells of a matrix line, " v " each, where v is cell(j) for the
// states j = 0..cols-1: a batch of them at a time straight into the output
// buffer when it has room for the longest. Written a piece at a time, each
// piece checked the room and stored the buffer's position; the batch does
// both once (bench/README.md#w2).
template <class Cell>
void writeCells(Output& out, std::int32_t cols, Cell cell) {
    constexpr std::int32_t batch = 1024;
    constexpr std::size_t longest = sizeof " -2147483648 " - 1;  // decimal's 11 bytes, and two blanks
    for (std::int32_t j = 0; j < cols;) {
        const std::int32_t upto = cols - j < batch ? cols : j + batch;
        char* p = out.claim(batch * longest);
        if (p == nullptr) {
            for (; j < upto; ++j) out << ' ' << cell(j) << ' ';
            continue;
        }
        for (; j < upto; ++j) {
            *p++ = ' ';
            p = decimal(p, cell(j));
            *p++ = ' ';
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
    writeCells(out, cols, [](std::int32_t j) { return j; });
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
        writeCells(out, cols, [row](std::int32_t j) { return row[j]; });
        out << eol;
    }
}

std::int64_t KMP::search(std::string_view txt, Output& out) {
    const Found f = dfa.search(txt);
    compareCount = f.steps;
    out << "KMP::search(): performed " << compareCount << " compares." << eol;
    return f.offset;
}
