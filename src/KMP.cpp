#include "KMP.h"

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

KMP::Read KMP::readValue(std::istream& in, std::int32_t& v) {
    // The same sentry as in >> v: it skips the blanks and fails the stream,
    // leaving v alone, when input ends first.
    const std::istream::sentry ok(in);
    if (!ok) return Read::ended;
    using traits = std::istream::traits_type;
    std::streambuf& sb = *in.rdbuf();
    traits::int_type c = sb.sgetc();
    const bool negative = c == '-';
    if (c == '-' || c == '+') c = sb.snextc();
    // Every digit is taken, as the stream takes them; the magnitude stops
    // growing once it is past every 32-bit value.
    constexpr std::uint64_t beyond = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    bool digits = false;
    for (; c != traits::eof() && c >= '0' && c <= '9'; c = sb.snextc()) {
        digits = true;
        magnitude = std::min(magnitude * 10 + static_cast<unsigned>(c - '0'), beyond);
    }
    std::ios::iostate err = c == traits::eof() ? std::ios::eofbit : std::ios::goodbit;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    const std::int64_t x = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (!digits || x < lo || x > hi) err |= std::ios::failbit;
    v = static_cast<std::int32_t>(std::clamp(x, lo, hi));  // 0 when there were no digits
    if (err) in.setstate(err);
    return in.fail() ? Read::refused : Read::value;
}

KMP::KMP(std::string pat_, std::istream& in, std::ostream& out) : pat(std::move(pat_)) {
    // States run 0..m and must fit the 32-bit table entries.
    if (pat.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw PatternTooLong{};
    m = static_cast<std::int32_t>(pat.size());
    const std::string uniqs = getDistinct(pat);
    letters = static_cast<std::int32_t>(uniqs.size());

    // One block: a row per distinct letter, then the shared zero row. It is
    // had before anything is printed, so a refusal leaves the dialogue at the
    // pattern prompt.
    rows.assign(static_cast<std::size_t>(letters + 1) * m, 0);
    std::fill(std::begin(dfa), std::end(dfa), rows.data() + static_cast<std::size_t>(letters) * m);
    for (std::int32_t k = 0; k < letters; ++k)
        dfa[static_cast<unsigned char>(uniqs[k])] = rows.data() + static_cast<std::size_t>(k) * m;

    out << "Unique letters in pattern are: " << uniqs << std::endl;
    if (m > 0) rows[uniqs.find(pat[0]) * static_cast<std::size_t>(m)] = 1;  // a first guess, overwritten by the entry
    out << "Please paste your 18 DFA values here, each separated by a space: ";

    // Nothing is written between the values, so one flush shows the prompt
    // for all of them.
    if (in) out.flush();
    for (std::int32_t k = 0; k < letters && in; ++k) {
        std::int32_t* row = rows.data() + static_cast<std::size_t>(k) * m;
        for (std::int32_t j = 0; j < m; ++j) {
            const Read r = readValue(in, row[j]);
            if (r != Read::value) {
                rejected = r == Read::refused;
                break;
            }
            ++readCount;
        }
    }
    printDFA(R, m, out);
}

std::int64_t KMP::valuesExpected() const {
    return static_cast<std::int64_t>(letters) * m;
}

namespace {
// The cells of the matrix, " v " each: formatted by hand into one buffer,
// since a table of a million states has millions of them.
void printCells(std::ostream& out, const std::int32_t* v, std::int32_t cols, bool counting) {
    char buf[1 << 14];
    char* p = buf;
    for (std::int32_t c = 0; c < cols; ++c) {
        // A cell is at most 13 bytes: two blanks around "-2147483648".
        if (buf + sizeof buf - p < 16) {
            out.write(buf, p - buf);
            p = buf;
        }
        *p++ = ' ';
        p = std::to_chars(p, p + 12, counting ? c : v[c]).ptr;
        *p++ = ' ';
    }
    out.write(buf, p - buf);
}
}  // namespace

void KMP::writeRun(std::ostream& out, char c, std::int64_t count) {
    char block[1 << 16];
    const std::int64_t size = std::min<std::int64_t>(count, sizeof block);
    if (size <= 0) return;
    std::fill_n(block, size, c);
    for (; count > 0; count -= size) out.write(block, std::min(count, size));
}

void KMP::printDFA(std::int32_t rows_, std::int32_t cols, std::ostream& out) const {
    cols = std::clamp(cols, 0, m);  // a row holds m entries, no more
    out << "\n\nHere is your DFA matrix:" << std::endl;
    out << "state:";
    printCells(out, nullptr, cols, true);
    out << std::endl;
    writeRun(out, '-', 3 * static_cast<std::int64_t>(cols) + 6);
    out << std::endl;
    const std::int32_t* zero = rows.data() + static_cast<std::size_t>(letters) * m;
    for (std::int32_t r = 0; r < std::min(rows_, R); ++r) {
        // The shared zero row is never printed, and need not be scanned.
        if (dfa[r] == zero) continue;
        const bool hasStates = std::any_of(dfa[r], dfa[r] + cols, [](std::int32_t x) { return x != 0; });
        if (!hasStates) continue;
        out.put(static_cast<char>(r));
        out << ":    ";
        printCells(out, dfa[r], cols, false);
        out << std::endl;
    }
}

std::int64_t KMP::search(std::string_view txt, std::ostream& out) {
    const std::int64_t n = static_cast<std::int64_t>(txt.size());
    std::int64_t i = 0;
    std::int32_t j = 0;
    // Invariant: 0 <= j < m before every step, so dfa[c][j] lies inside its
    // row. The walk stops on the step that leaves that range: state m
    // accepts, any other (negative, or beyond m) is a broken table.
    while (i < n && static_cast<std::uint32_t>(j) < static_cast<std::uint32_t>(m)) {
        j = dfa[static_cast<unsigned char>(txt[i])][j];
        ++i;
    }
    compareCount = i;  // one table step per character consumed
    out << "KMP::search(): performed " << compareCount << " compares." << std::endl;
    return j == m ? i - m : n;
}
