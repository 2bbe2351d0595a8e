// console: fast word and value extraction and byte runs; see console.h.
#include "console.h"

#include <algorithm>
#include <iomanip>
#include <istream>
#include <limits>
#include <locale>
#include <new>
#include <ostream>
#include <stdexcept>

namespace {

// Makes room for at least need characters in word. A long word grows
// sixteenfold at a time, since untouched capacity costs no memory; where the
// address space is short, it grows as little as it must.
void makeRoom(std::string& word, std::size_t need) {
    if (word.capacity() >= need) return;
    for (const std::size_t factor : {16, 2}) {
        try {
            word.reserve(std::max(need, word.capacity() * factor));
            return;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
    word.reserve(need);
}

}  // namespace

bool readWord(std::istream& in, std::ostream& out, std::string& word) {
    if (in) out.flush();
    // A word comes in pieces of at most a MiB, so that a huge one is not
    // copied each time the string doubles.
    constexpr std::streamsize piece = 1 << 20;
    in >> std::setw(piece) >> word;
    if (!in.fail() && static_cast<std::streamsize>(word.size()) == piece) {
        std::string more;
        // Peeking once input has ended would fail the stream.
        while (!in.eof() && in.peek() != std::istream::traits_type::eof() &&
               !std::isspace(static_cast<char>(in.peek()), in.getloc())) {
            in >> std::setw(piece) >> more;
            if (in.bad()) break;
            makeRoom(word, word.size() + more.size());
            word += more;
        }
    }
    // The string extractor turns an exception inside it, such as running out
    // of memory for a huge word, into badbit: give it back its meaning.
    if (in.bad()) throw std::bad_alloc();
    return !in.fail();
}

Read readValue(std::istream& in, std::int32_t& v) {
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

void writeRun(std::ostream& out, char c, std::int64_t count) {
    char block[1 << 16];
    const std::int64_t size = std::min<std::int64_t>(count, sizeof block);
    if (size <= 0) return;
    std::fill_n(block, size, c);
    for (; count > 0; count -= size) out.write(block, std::min(count, size));
}
