// KMP: the matcher's table entry, matrix printing and search walk.
#include "KMP.h"

#include "console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <istream>
#include <limits>
#include <ostream>

std::string KMP::getDistinct(std::string_view str) {
    std::array<bool, R> seen{};
    for (char c : str) seen[static_cast<unsigned char>(c)] = true;
    // Walking the codes upwards yields the letters already in unsigned
    // order; sorting the chars would put bytes above 127 first, as char is
    // signed here.
    std::string returnChars;
    for (int c = 0; c < R; ++c)
        if (seen[c]) returnChars += static_cast<char>(c);
    return returnChars;
}

KMP::KMP(std::string pat, Input& in, std::ostream& out) : pat(std::move(pat)) { enter(in, out); }

KMP::KMP(std::string pat, std::istream& in, std::ostream& out) : pat(std::move(pat)) {
    Input input(*in.rdbuf(), [&out] { return static_cast<bool>(out.flush()); }, false);
    enter(input, out);
}

void KMP::enter(Input& in, std::ostream& out) {
    // States run 0..m and must fit the 32-bit table entries.
    if (this->pat.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw PatternTooLong{};
    m = static_cast<std::int32_t>(this->pat.size());
    uniqs = getDistinct(this->pat);
    const auto letters = static_cast<std::int32_t>(uniqs.size());
    entered.expected = static_cast<std::int64_t>(letters) * m;

    // One block: a row per distinct letter, then the shared zero row. It is
    // had before anything is printed, so a refusal leaves the dialogue at the
    // pattern prompt.
    store.assign(static_cast<std::size_t>(letters + 1) * m, 0);
    std::fill(std::begin(dfa), std::end(dfa), store.data() + static_cast<std::size_t>(letters) * m);
    for (std::int32_t k = 0; k < letters; ++k)
        dfa[static_cast<unsigned char>(uniqs[k])] = store.data() + static_cast<std::size_t>(k) * m;

    out << "Unique letters in pattern are: " << uniqs << std::endl;
    if (m > 0) store[uniqs.find(this->pat[0]) * static_cast<std::size_t>(m)] = 1;  // a first guess, overwritten by the entry
    out << "Please paste your 18 DFA values here, each separated by a space: ";

    // The input flushes the prompt before it waits for the values.
    for (std::int32_t k = 0; k < letters && entered.stop == Entry::Stop::complete; ++k) {
        std::int32_t* row = store.data() + static_cast<std::size_t>(k) * m;
        for (std::int32_t j = 0; j < m; ++j) {
            const Read r = in.readValue(row[j]);
            if (r != Read::value) {
                entered.stop = r == Read::refused ? Entry::Stop::refused
                               : r == Read::ended ? Entry::Stop::ended
                                                  : Entry::Stop::unreadable;
                if (r == Read::refused) entered.token = in.refusedToken();
                entered.letter = uniqs[k];
                entered.state = j;
                break;
            }
            ++entered.read;
        }
    }
    printDFA(R, m, out);
}

namespace {
// Writes the cells of a matrix line, " v " each, where v is cell(j) for the
// states j = 0..cols-1: formatted by hand into a buffer, since a table of a
// million states has millions of them. The buffer is small, for a small
// stack; the stream's own buffer gathers the pieces.
template <class Cell>
void writeCells(std::ostream& out, std::int32_t cols, Cell cell) {
    char buf[1 << 11];
    char* p = buf;
    for (std::int32_t j = 0; j < cols; ++j) {
        // A cell is at most 13 bytes: two blanks around "-2147483648".
        if (buf + sizeof buf - p < 16) {
            out.write(buf, p - buf);
            p = buf;
        }
        *p++ = ' ';
        p = std::to_chars(p, p + 12, cell(j)).ptr;
        *p++ = ' ';
    }
    out.write(buf, p - buf);
}
}  // namespace

void KMP::printDFA(std::int32_t rows, std::int32_t cols, std::ostream& out) const {
    cols = std::clamp(cols, 0, m);  // a row holds m entries, no more
    out << "\n\nHere is your DFA matrix:" << std::endl;
    out << "state:";
    writeCells(out, cols, [](std::int32_t j) { return j; });
    out << std::endl;
    writeRun(out, '-', 3 * static_cast<std::int64_t>(cols) + 6);
    out << std::endl;
    const std::int32_t* zero = store.data() + uniqs.size() * static_cast<std::size_t>(m);
    for (std::int32_t r = 0; r < std::min(rows, R); ++r) {
        const std::int32_t* row = dfa[r];
        // The shared zero row is never printed, and need not be scanned.
        if (row == zero) continue;
        const bool hasStates = std::any_of(row, row + cols, [](std::int32_t x) { return x != 0; });
        if (!hasStates) continue;
        out.put(static_cast<char>(r));
        out << ":    ";
        writeCells(out, cols, [row](std::int32_t j) { return row[j]; });
        out << std::endl;
    }
}

std::int64_t KMP::search(std::string_view txt, std::ostream& out) {
    const std::int64_t n = static_cast<std::int64_t>(txt.size());
    std::int64_t i = 0;
    std::int32_t j = 0;
    // Invariant: 0 <= j < m before every step, so dfa[c][j] lies inside its
    // row. The walk stops on the step that leaves that range: state m
    // accepts, any other (negative, or beyond m) is a broken table. As
    // unsigned, a negative j is above every valid state, so the one compare
    // tests both bounds.
    while (i < n && static_cast<std::uint32_t>(j) < static_cast<std::uint32_t>(m)) {
        j = dfa[static_cast<unsigned char>(txt[i])][j];
        ++i;
    }
    compareCount = i;  // one table step per character consumed
    out << "KMP::search(): performed " << compareCount << " compares." << std::endl;
    return j == m ? i - m : n;
}
