// table_reader: table files read as students write them; see table_reader.h.
#include "table_reader.h"

#include "rules.h"
#include "shown.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

TableSource::TableSource(Take from, std::vector<char>& through) : buffer(through), taker(std::move(from)) {}

TableSource::TableSource(std::string_view all, std::vector<char>& through, std::size_t most)
    : buffer(through), bytes(all), piece(std::max<std::size_t>(most, 1)) {}

std::ptrdiff_t TableSource::take(char* into, std::size_t room) {
    if (taker) return taker(into, room);
    const std::size_t n = std::min({room, piece, bytes.size()});
    std::memcpy(into, bytes.data(), n);
    bytes.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
}

namespace {

using Kind = TableTrouble::Kind;

// What a byte is to the reader: part of a word, a blank, the line end, or a
// comma or semicolon (a blank too, but for a label of that letter).
enum Byte : unsigned char { word, blank, lineEnd, mark };
constexpr std::array<Byte, 256> byteKinds() {
    std::array<Byte, 256> k{};
    for (const unsigned char c : {' ', '\t', '\v', '\f', '\r'}) k[c] = blank;
    k['\n'] = lineEnd;
    k[','] = k[';'] = mark;
    return k;
}
constexpr std::array<Byte, 256> kinds = byteKinds();

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t kept = shownToken + 1;
constexpr std::int16_t noRow = -1, otherRow = -2;  // otherRow: the row "other:"

// A word as it was read: its first bytes, its length, and its value when it
// is a decimal 32-bit integer with an optional sign. A word that can be
// neither a value nor the echo's rule is read no further than its first
// kept bytes, so that an endless one (a file of NULs) ends at once: cut
// says so, and such a word is refused.
struct Word {
    char bytes[kept];
    std::size_t size = 0;  // of bytes
    std::uint64_t length = 0;
    bool isValue = false, dashes = false, cut = false;
    std::int32_t value = 0;
    std::string_view shown() const { return {bytes, size}; }
};

// Reader: one file's reading, over its source's buffer. Invariant: [pos,
// end) are the bytes read and not yet consumed, inside the buffer.
class Reader {
public:
    Reader(TableSource& from, std::string_view rowLetters, std::size_t states, std::vector<std::int32_t>& into)
        : source(from),
          letters(rowLetters),
          m(states),
          L(rowLetters.size() * states),
          rule(3 * std::uint64_t{states} + 6),
          cells(into) {
        rowOf.fill(noRow);
        for (std::size_t k = 0; k < letters.size(); ++k)
            rowOf[static_cast<unsigned char>(letters[k])] = static_cast<std::int16_t>(k);
        std::vector<char>& b = source.buffer;
        if (b.size() < minimumBuffer) b.resize(minimumBuffer);
        pos = end = b.data();
    }

    TableRead read();

private:
    static constexpr std::size_t minimumBuffer = 256;

    // refill reads at least one more byte, keeping [pos, end); false at the
    // end of input or on an error (noted).
    bool refill() {
        if (ended || error) return false;
        std::vector<char>& b = source.buffer;
        const auto keep = static_cast<std::size_t>(end - pos);
        std::memmove(b.data(), pos, keep);
        pos = b.data();
        end = pos + keep;
        if (keep == b.size()) return false;  // never: a look ahead is a few bytes
        const std::ptrdiff_t got = source.take(end, b.size() - keep);
        if (got > 0) {
            end += got;
            return true;
        }
        if (got == 0)
            ended = true;
        else
            error = static_cast<int>(-got);
        return false;
    }
    // ahead: whether n bytes are there at pos, reading them if need be.
    bool ahead(std::size_t n) {
        while (static_cast<std::size_t>(end - pos) < n)
            if (!refill()) return false;
        return true;
    }
    // Skips blanks, but not a line end.
    void skipBlanks() {
        for (;;) {
            while (pos < end && kinds[static_cast<unsigned char>(*pos)] == blank) ++pos;
            if (pos < end || !refill()) return;
        }
    }
    // Skips to the line end, which is left to be read.
    void skipLine() {
        for (;;) {
            if (const void* nl = std::memchr(pos, '\n', static_cast<std::size_t>(end - pos))) {
                pos = static_cast<char*>(const_cast<void*>(nl));
                return;
            }
            pos = end;
            if (!refill()) return;
        }
    }
    // atLineEnd: whether only blanks are left on the line.
    bool atLineEnd() {
        skipBlanks();
        return pos == end || *pos == '\n';
    }
    void readWord(Word& w);
    // A letter and a colon as a word of its own at pos, c a comma, a
    // semicolon or #.
    bool labelAhead() {
        return ahead(2) && pos[1] == ':' && (!ahead(3) || kinds[static_cast<unsigned char>(pos[2])] != word);
    }
    // The title's words after "Here" on its line, and nothing else.
    bool titleFollows();

    void value(std::int32_t v);
    void label(unsigned char c, std::string_view token);
    void labelOther();
    void finishRow();
    void troubleWith(Kind kind) { read_.trouble.kind = kind; }
    bool stopped() const { return read_.trouble.kind != Kind::none; }
    void endOfInput();

    TableSource& source;
    std::string_view letters;
    std::size_t m, L;
    std::uint64_t rule;  // the length of the echo's rule, in dashes: the header's 6 bytes and 3 a state
    std::vector<std::int32_t>& cells;
    std::array<std::int16_t, 256> rowOf;
    char* pos;
    char* end;
    bool ended = false;
    int error = 0;

    bool lineStart = true, echo = false;
    std::int16_t row = noRow;  // the labelled row being read
    std::uint64_t inRow = 0;   // its values so far
    std::uint64_t bare = 0;    // bare values so far
    std::size_t lastRow = 0;   // the row labelled last (letters.size() for other)
    bool otherRead = false;    // the row other was read whole
    TableRead read_;
};

void Reader::readWord(Word& w) {
    w.size = 0;
    w.length = 0;
    w.cut = false;
    bool digits = false, other = false, dashes = true;
    const bool negative = *pos == '-';
    constexpr std::uint64_t beyond = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    for (;;) {
        for (; pos < end; ++pos) {
            const auto c = static_cast<unsigned char>(*pos);
            if (kinds[c] != word) goto whole;
            if (w.length >= kept && (other || magnitude == beyond) && !(dashes && w.length < rule)) {
                w.cut = true;
                goto whole;
            }
            dashes = dashes && c == '-';
            if (isDigit(c))
                digits = true, magnitude = std::min(magnitude * 10 + (c - '0'), beyond);
            else if (w.length != 0 || (c != '-' && c != '+'))
                other = true;
            if (w.size < kept) w.bytes[w.size++] = static_cast<char>(c);
            ++w.length;
        }
        if (!refill()) break;
    }
whole:
    const std::int64_t x = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    w.isValue = !w.cut && digits && !other && x >= std::numeric_limits<std::int32_t>::min() &&
                x <= std::numeric_limits<std::int32_t>::max();
    w.value = static_cast<std::int32_t>(w.isValue ? x : 0);
    w.dashes = dashes && !w.cut;
}

bool Reader::titleFollows() {
    Word w;
    for (const std::string_view expected : {"is", "your", "DFA", "matrix:"}) {
        skipBlanks();
        if (pos == end || kinds[static_cast<unsigned char>(*pos)] != word) return false;
        readWord(w);
        if (w.shown() != expected) return false;
    }
    return atLineEnd();
}

void Reader::value(std::int32_t v) {
    if (row == otherRow) {
        ++inRow;
        if (v == 0) return;
        read_.trouble.count = inRow;
        read_.trouble.token = std::to_string(v);
        troubleWith(Kind::otherValue);
    } else if (row != noRow) {
        if (inRow < m) cells[static_cast<std::size_t>(row) * m + inRow] = v;
        ++inRow;
    } else if (read_.labelled) {
        read_.trouble.row = lastRow;
        troubleWith(Kind::mixedValue);
    } else {
        if (bare <= L) cells[bare] = v;
        ++bare;
    }
}

void Reader::finishRow() {
    if (row == noRow) return;
    if (inRow != m) {
        read_.trouble.row = row == otherRow ? letters.size() : static_cast<std::size_t>(row);
        read_.trouble.count = inRow;
        troubleWith(Kind::rowLength);
        return;
    }
    if (row == otherRow)
        otherRead = true;
    else
        read_.rows[static_cast<std::size_t>(row)] = true;
    row = noRow;
}

void Reader::labelOther() {
    TableTrouble& t = read_.trouble;
    t.row = letters.size();
    if (bare > 0) {
        t.count = bare;
        return troubleWith(Kind::mixedLabel);
    }
    finishRow();
    if (stopped()) return;
    if (!read_.labelled) {
        read_.labelled = true;
        read_.rows.assign(letters.size(), false);
    }
    if (otherRead) return troubleWith(Kind::rowTwice);
    row = otherRow;
    lastRow = t.row;
    inRow = 0;
}

void Reader::label(unsigned char c, std::string_view token) {
    TableTrouble& t = read_.trouble;
    const std::int16_t r = rowOf[c];
    if (r == noRow) {
        t.token = std::string(token);
        return troubleWith(Kind::notALetter);
    }
    t.row = static_cast<std::size_t>(r);
    if (bare > 0) {
        t.count = bare;
        return troubleWith(Kind::mixedLabel);
    }
    finishRow();
    if (stopped()) return;
    if (!read_.labelled) {
        read_.labelled = true;
        read_.rows.assign(letters.size(), false);
    }
    if (read_.rows[t.row]) return troubleWith(Kind::rowTwice);
    row = r;
    lastRow = t.row;
    inRow = 0;
}

void Reader::endOfInput() {
    TableTrouble& t = read_.trouble;
    if (error) {
        t.error = error;
        return troubleWith(Kind::unreadable);
    }
    finishRow();
    if (stopped()) return;
    if (!read_.labelled && echo && bare == 0) {  // an echo of a table of zeros shows no row
        read_.labelled = true;
        read_.rows.assign(letters.size(), false);
    }
    if (!read_.labelled) {
        if (bare != L) {
            t.count = bare;
            troubleWith(Kind::count);
        }
        return;
    }
    for (std::size_t k = 0; k < letters.size(); ++k) {
        if (read_.rows[k]) continue;
        if (!echo) {
            t.row = k;
            return troubleWith(Kind::rowMissing);
        }
        std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(k * m), m, 0);
        read_.absent += letters[k];
    }
}

TableRead Reader::read() {
    // A byte-order mark is skipped only at the very start.
    if (ahead(3) && std::memcmp(pos, "\xEF\xBB\xBF", 3) == 0) pos += 3;
    Word w;
    while (!stopped()) {
        if (pos == end && !refill()) break;
        const auto c = static_cast<unsigned char>(*pos);
        // Most of a bare table: a number of up to nine digits and the blank
        // after it, whole in the buffer.
        if (isDigit(c) && end - pos > 10) {
            const char* p = pos;
            std::int32_t v = 0;
            for (int n = 0; n < 9 && isDigit(static_cast<unsigned char>(*p)); ++n, ++p) v = v * 10 + (*p - '0');
            if (kinds[static_cast<unsigned char>(*p)] != word) {
                pos += p - pos;
                lineStart = false;
                value(v);
                continue;
            }
        }
        switch (kinds[c]) {
        case lineEnd:
            ++pos;
            finishRow();
            lineStart = true;
            continue;
        case blank:
            ++pos;
            continue;
        case mark:
            if (labelAhead()) break;
            ++pos;
            continue;
        case word:
            if (c != '#') break;
            if (rowOf[c] != noRow && labelAhead()) break;
            skipLine();
            continue;
        }
        const bool first = lineStart;
        lineStart = false;
        if (kinds[c] == mark) {  // the label of a comma or a semicolon
            const char token[] = {static_cast<char>(c), ':'};
            pos += 2;
            label(c, {token, 2});
            continue;
        }
        readWord(w);
        const std::string_view s = w.shown();
        if (w.isValue) {
            value(w.value);
        } else if (w.length == 6 && s == "other:") {
            labelOther();
        } else if (w.length == 2 && s[1] == ':') {
            label(static_cast<unsigned char>(s[0]), s);
        } else if (first && s == "state:") {
            echo = true;
            skipLine();
        } else if (first && ((w.dashes && w.length == rule && atLineEnd()) || (s == "Here" && titleFollows()))) {
            echo = true;  // the rule under the header, or the title
        } else {
            TableTrouble& t = read_.trouble;
            t.token.assign(w.bytes, w.size);
            if (row != noRow) {
                t.inRow = true;
                t.row = static_cast<std::size_t>(row);
                t.count = inRow + 1;
                troubleWith(Kind::refused);
            } else if (read_.labelled) {
                troubleWith(Kind::stray);
            } else {
                t.count = bare + 1;
                troubleWith(Kind::refused);
            }
        }
    }
    if (!stopped()) endOfInput();
    read_.placed = read_.labelled ? 0 : std::min<std::uint64_t>(bare, L);
    read_.atEnd = ended;
    return std::move(read_);
}

}  // namespace

TableRead readTable(TableSource& source, std::string_view letters, std::size_t m, std::vector<std::int32_t>& cells) {
    return Reader(source, letters, m, cells).read();
}

std::string troubleText(const TableTrouble& t, std::string_view letters, std::size_t m, std::string_view fitClause) {
    const std::uint64_t N = letters.size() * m;
    const std::string row = t.row < letters.size()    ? letterShown(static_cast<unsigned char>(letters[t.row]))
                            : t.row == letters.size() ? "other"
                                                      : "";
    const std::string quote = quoted(t.token, shownToken);
    switch (t.kind) {
    case Kind::none:
        return "";
    case Kind::count:
        return std::to_string(t.count) + (t.count == 1 ? " value" : " values") + ", the table has " +
               std::to_string(N) + std::string(fitClause);
    case Kind::refused:
        return "value " + std::to_string(t.count) + (t.inRow ? " of row " + row : "") +
               " is not a 32-bit integer: " + quote;
    case Kind::stray:
        return "neither a value nor a row's label: " + quote;
    case Kind::notALetter:
        return "the label " + quote + " is not a letter of the pattern";
    case Kind::rowTwice:
        return "row " + row + " is given twice";
    case Kind::rowLength:
        return "row " + row + " has " + std::to_string(t.count) + (t.count == 1 ? " value" : " values") +
               ", the table's rows have " + std::to_string(m);
    case Kind::rowMissing:
        return "row " + row + " is missing";
    case Kind::mixedLabel:
        return "labelled and bare rows mixed: row " + row + " labelled after " + std::to_string(t.count) +
               (t.count == 1 ? " bare value" : " bare values");
    case Kind::mixedValue:
        return "labelled and bare rows mixed: a bare value after row " + row;
    case Kind::unreadable:
        return std::string("cannot read: ") + std::strerror(t.error);
    case Kind::otherValue:
        return "row other, for the letters outside the pattern, is all 0, but its value " + std::to_string(t.count) +
               " is " + t.token;
    }
    return "";
}
