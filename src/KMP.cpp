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

// Counter: the cell " j " of a state j, for j = 0, 1, 2, ... in turn. A
// matrix of a million states has a million header cells and, in a table
// near the automaton, a million "advance" cells (state j + 1 at state j);
// each is the one before with its decimal string incremented in place,
// which is nine times in ten one byte going up, where formatting the
// integer is a chain of multiplies (bench/README.md#w2). The 16 bytes are
// held as two words and changed a word at a time: a byte stored and then
// read back as part of a wider load waits for the store to retire.
class Counter {
public:
    explicit Counter(std::int32_t j) {
        char text[16];
        std::memset(text, ' ', sizeof text);
        digits = static_cast<int>(std::to_chars(text + 1, text + 12, j).ptr - (text + 1));
        std::memcpy(&low, text, 8);
        std::memcpy(&high, text + 8, 8);
        units(text);
    }
    // The cell's 16 bytes, as two words to store in turn, and its length.
    std::uint64_t first() const { return low; }
    std::uint64_t second() const { return high; }
    int size() const { return digits + 2; }
    // put writes the cell at p, and may write up to 16 bytes; returns its end.
    char* put(char* p) const {
        std::memcpy(p, &low, 8);
        std::memcpy(p + 8, &high, 8);
        return p + size();
    }
    // step moves to the next state: the last digit goes up, by one added
    // to the word that holds it, while it is below nine (ups says how many
    // more times), and otherwise carry does it.
    void step() {
        if (ups > 0) {
            --ups;
            low += lowUnit;
            high += highUnit;
            return;
        }
        carry();
    }

private:
    // carry increments the digits a byte at a time: the nines at the end
    // become zeros and the digit before them goes up, or, when all were
    // nines, a 1 leads and a zero is added.
    void carry() {
        char text[16];
        std::memcpy(text, &low, 8);
        std::memcpy(text + 8, &high, 8);
        char* d = text + digits;
        while (*d == '9') *d-- = '0';
        if (d != text) {
            ++*d;
        } else {
            text[1] = '1';
            text[digits + 1] = '0';
            ++digits;
        }
        std::memcpy(&low, text, 8);
        std::memcpy(&high, text + 8, 8);
        units(text);
    }

    // units sets ups and the units added to the words from the digits in
    // text: none where the bytes of a word are not in memory order.
    void units(const char* text) {
        ups = 0;
#if KMP_DFA_LITTLE_ENDIAN
        ups = '9' - text[digits];
        const std::uint64_t unit = std::uint64_t{1} << (digits & 7) * 8;
        lowUnit = digits < 8 ? unit : 0;
        highUnit = digits < 8 ? 0 : unit;
#endif
    }

    // A blank, the digits (at most 10), blanks, j >= 0: two words, not an
    // array, so that they stay in registers.
    std::uint64_t low = 0, high = 0;
    int ups = 0;
    std::uint64_t lowUnit = 0, highUnit = 0;
    int digits = 1;
};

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
            std::memset(text, ' ', sizeof text);
            lengths[v] = static_cast<unsigned char>(std::to_chars(text + 1, text + 5, v).ptr - text + 1);
            std::memcpy(cells[v].words, text, sizeof text);
        }
    }
};

// formatted writes the cell " v " at p by decimal and returns its end. Not
// inlined: inlined into writeRow, whose cells rarely need it, it made the
// common cells' code slower (bench/README.md#w2).
[[gnu::noinline]] char* formatted(char* p, std::int32_t v) {
    *p++ = ' ';
    p = decimal(p, v);
    *p++ = ' ';
    return p;
}

// Every cell is at most 16 bytes as written (Counter::put, a Small cell, or
// a blank, decimal's 11 bytes and a blank), though 13 are kept.
constexpr std::size_t longestWrite = 16;
constexpr std::int32_t batch = 1024;

// writeHeader writes the cells " j " of the states 0..cols-1, a batch at a
// time straight into the output buffer when it has room; when it has not (a
// small buffer) each through Output's own number writer, the plain path
// that the matrix tests hold this one to.
void writeHeader(Output& out, std::int32_t cols) {
    Counter j(0);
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
// A cell that is the advance of its state (j + 1 at j) is the counter's, a
// small one is copied from Small, any other is formatted by decimal. The
// choice between the first two is made without a branch: in a table over
// two letters each state's advance is in one row or the other at random.
void writeRow(Output& out, const std::int32_t* row, std::int32_t cols) {
    static const Small small;
    Counter next(1);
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
