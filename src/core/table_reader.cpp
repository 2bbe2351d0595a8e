// table_reader: table files read as students write them; see table_reader.h.
#include "table_reader.h"

#include "automaton.h"
#include "csv_fields.h"
#include "decimal.h"
#include "refill.h"
#include "rules.h"
#include "shown.h"
#include "transitions.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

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
// mark: a comma, a semicolon, | or & (a blank too, but for a label of that
// letter).
enum Byte : unsigned char { word, blank, lineEnd, mark };
constexpr std::array<Byte, 256> byteKinds() {
    std::array<Byte, 256> k{};
    for (const unsigned char c : {' ', '\t', '\v', '\f', '\r'}) k[c] = blank;
    k['\n'] = lineEnd;
    k[','] = k[';'] = k['|'] = k['&'] = mark;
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
// says so, and such a word is refused. A value's digits end before a \\ (a
// LaTeX row's end glued to its last value).
struct Word {
    char bytes[kept];
    std::size_t size = 0;  // of bytes
    std::uint64_t length = 0;
    bool isValue = false, dashes = false, cut = false;
    std::int32_t value = 0;
    std::string_view shown() const { return {bytes, size}; }
    bool whole() const { return size == length; }
    bool is(std::string_view s) const { return shown() == s; }
    bool startsWith(std::string_view s) const { return shown().substr(0, s.size()) == s; }
};

// The state of a word's scan: what its bytes so far are.
struct Scan {
    bool other = false, dashes = true;
    DecimalValue value;  // its sign and digits, while they are only that
};

// The words of the dialogue's lines that start a pasted session: its
// banner, its prompt for the pattern and its prompt for the values.
constexpr std::string_view sessionStarts[] = {"Sub String Search:", "what pattern are you searching for?",
                                              "Please paste your"};

// Reader: one file's reading, over its source's buffer. Invariant: [pos,
// end) are the bytes read and not yet consumed, inside the buffer.
class Reader {
public:
    Reader(TableSource& from, std::string_view rowLetters, std::size_t states, std::vector<std::int32_t>& into,
           std::string_view pattern)
        : source(from),
          letters(rowLetters),
          pat(pattern),
          m(states),
          L(rowLetters.size() * states),
          rule(3 * std::uint64_t{states} + 6),
          cells(into) {
        rowOf = labelRows(letters);
        filtering = rowOf[0xC2] == noRow && rowOf[0xE2] == noRow;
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
        const Refilled r = refillFront(b.data(), b.size(), pos, end, [this](char* into, std::size_t n) {
            return filtering ? filtered(into, n) : utf16 ? decoded(into, n) : source.take(into, n);
        });
        if (r.full) return false;  // never: a look ahead is a few bytes
        if (r.got > 0) return true;
        if (r.got == 0)
            ended = true;
        else
            error = static_cast<int>(-r.got);
        return false;
    }
    // decoded: as TableSource::take, but the UTF-16 source's bytes as UTF-8.
    std::ptrdiff_t decoded(char* into, std::size_t room);
    // filtered: as decoded or take, with a word processor's blanks (U+00A0)
    // and curly quotes (U+2018, U+2019, U+201C, U+201D) made blanks of
    // their length; the first bytes of one cut at the end of a take are
    // held in held for the next.
    std::ptrdiff_t filtered(char* into, std::size_t room);
    // blankOut makes those blanks in the n bytes at into, holds the first
    // bytes of one cut at their end, and gives how many are left.
    std::size_t blankOut(char* into, std::size_t n);
    bool filtering = true;  // with no byte of those a letter, once start has read the first bytes raw
    char held[2] = {};
    std::size_t heldSize = 0;
    // unitAt: the UTF-16 unit at raw[k]; nextPoint: the code point of the
    // units at rawFrom in c, and how many bytes of raw they are (0 when the
    // second of a pair is not read yet); moreRaw: reads more of raw, as
    // take gives.
    char32_t unitAt(std::size_t k) const;
    std::size_t nextPoint(char32_t& c) const;
    std::ptrdiff_t moreRaw();
    // ahead: whether n bytes are there at pos, reading them if need be.
    bool ahead(std::size_t n) {
        while (static_cast<std::size_t>(end - pos) < n)
            if (!refill()) return false;
        return true;
    }
    // startsWithText: whether the bytes at pos are s, read no further than
    // they match, so that a terminal's next line is not waited for.
    bool startsWithText(std::string_view s) {
        for (std::size_t k = 0; k < s.size(); ++k)
            if (!ahead(k + 1) || pos[k] != s[k]) return false;
        return true;
    }
    // Skips blanks, but not a line end.
    void skipBlanks() {
        for (;;) {
            while (pos < end && kind[static_cast<unsigned char>(*pos)] == blank) ++pos;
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
    // scanned: whether byte c is part of the word w read so far (and taken
    // into it and scan), false where the word ends before it or is cut.
    bool scanned(Word& w, Scan& scan, unsigned char c) const;
    // The length of a label's mark glued to the letter at pos (":", "=" or
    // "->"), or 0.
    std::size_t gluedLabel() {
        if (!ahead(2)) return 0;
        if (pos[1] == ':' || pos[1] == '=') return 2;
        return ahead(3) && pos[1] == '-' && pos[2] == '>' ? 3 : 0;
    }
    // A label's mark as a word of its own next on the line, skipped.
    bool labelMarkFollows() {
        skipBlanks();
        const std::string_view marks[] = {":", "=", "->"};
        const auto* found = std::find_if(std::begin(marks), std::end(marks), [&](std::string_view s) {
            return startsWithText(s) && (!ahead(s.size() + 1) || !isWordByte(pos[s.size()]));
        });
        if (found == std::end(marks)) return false;
        pos += static_cast<std::ptrdiff_t>(found->size());
        return true;
    }
    // The words expected after the one read, on its line; with alone,
    // nothing else there.
    bool wordsFollow(std::initializer_list<std::string_view> expected, bool alone);
    // Whether the first line starts as one of the dialogue's does.
    bool sessionStarts();

    bool start();
    // startRaw: start's reading, of the source's bytes as they are.
    bool startRaw();
    // step takes what the byte at pos starts; its parts: fastValue takes a
    // common value whole in the buffer (false when there is none), beforeTitle
    // skips a session's line before its echo, markByte takes a comma, a
    // semicolon, | or &.
    void step();
    bool fastValue();
    void beforeTitle();
    void markByte(unsigned char c);
    // markLabel takes the label that the mark c at pos is, or starts;
    // false when it is none.
    bool markLabel(unsigned char c);
    // digitLetter takes a digit that is a letter, alone first on its line:
    // its row's label under a header's corner or before a label's mark
    // (2 : 1 1), else its value.
    void digitLetter(unsigned char c);
    // quotedCell takes a cell in quotes at pos, a spreadsheet's: its quotes
    // made blanks, or a letter (a mark too) quoted in a line's first cell,
    // its row's label; false when the quote is no cell's.
    bool quotedCell();
    // csvCell takes a cell in quotes at pos as RFC 4180 has it (csv_fields.h),
    // in a file of commas or before one: its text, the blanks at its ends
    // dropped, stands in its place, and a letter alone in a line's first
    // cell, or in quotes of its own there ("""a"""), is its row's label; a
    // text of more than one word, or one holding a comma or a quote, that
    // is no label is refused. False when the quote starts no such cell on
    // its line, which is then read as any other word is. closingQuote: where the cell's closing quote is, the
    // cell no longer than mostCell bytes, or 0.
    bool csvCell();
    std::size_t closingQuote();
    static constexpr std::size_t mostCell = 2 * kept + 2;
    // noteConvention notes the convention of a table read whole.
    void noteConvention();
    void takeWord(unsigned char c, bool first);
    // Parts of takeWord: comment skips a comment (# or //) at pos, but a
    // label of the letter #, true when it took either; ruleCell takes a
    // word of dashes and colons in a Markdown table.
    bool comment(unsigned char c, bool first);
    void ruleCell(bool first);
    void wordRead(const Word& w, bool first);
    // Parts of wordRead, each true when it took the word: a word of one
    // letter (a label, the pattern, a letter column), a word that makes a
    // line what it is (a header, the echo's, the end of a session's echo),
    // and a first line of the pattern alone, or of another pattern.
    bool letterWord(const Word& w, bool first, bool alone);
    bool lineWord(const Word& w);
    bool patternLine(const Word& w);
    // isCorner: whether s is a header's corner cell (c\q, δ, q when q is
    // no letter).
    bool isCorner(std::string_view s) const;
    // stateNames: whether w and the rest of its line are the states named
    // q0, q1, ... in order, a header (the line read, true or not).
    bool stateNames(const Word& w);
    void latexCommand(const Word& w);
    void refuse(const Word& w);
    void value(std::int32_t v);
    void label(unsigned char c, std::string_view token);
    void labelOther();
    bool beginLabelled();
    void finishRow();
    void endLine();
    // noteHeader takes the line just read for a header, when it is the
    // first of values and they are 0 to m - 1 (or m).
    void noteHeader();
    // countLine counts a line of bare values for wideRows.
    void countLine() {
        if (const std::uint64_t n = bare - lineFrom; n > 0) {
            ++valueLines;
            wideRows = wideRows && n == m + 1;
        }
    }
    void troubleWith(Kind k) { read_.trouble.kind = k; }
    bool stopped() const { return read_.trouble.kind != Kind::none; }
    void endOfInput();
    // headerWasValues puts back the first line's values taken for a header,
    // the count saying they were the table's; absentRows ends labelled rows:
    // a row absent is missing, but in an echo all 0.
    void headerWasValues();
    // States as rows, under a header `state a b c`: stateHeader reads the
    // header's letters (a header of states is skipped), stateLabel takes a
    // row's state named (q0, 0:), stateValue a row's value (its first, the
    // state), finishState ends a row, endOfStateRows the table.
    bool stateHeader();
    bool stateLabel(const Word& w);
    // rowLabel: whether w, the first word of a line before any table, is a
    // failure function's label (pi:, next:), skipped, or makes a line to
    // skip: an index line (j:) or a heading (Corrected:, First try).
    bool rowLabel(const Word& w);
    void stateValue(std::int32_t v);
    void finishState();
    void endOfStateRows();
    // cutUnderHeader: whether the bare values after a header read better
    // as the first ones of the pattern's automaton (with pat) than with the
    // header as their first row.
    bool cutUnderHeader() const;
    void absentRows();
    // endOfLabelledRows: the end of a table of labelled rows: the trouble
    // of its first row one value short, else of one over (a column for
    // state m when every row is so), else its rows absent or missing.
    void endOfLabelledRows();
    void seen(TableLayout layout) {
        if (read_.layout == TableLayout::none || read_.layout == TableLayout::echo) read_.layout = layout;
    }

    TableSource& source;
    std::string_view letters, pat;
    std::size_t m, L;
    std::uint64_t rule;  // the length of the echo's rule, in dashes: the header's 6 bytes and 3 a state
    std::vector<std::int32_t>& cells;
    std::array<std::int16_t, 256> rowOf;
    std::array<Byte, 256> kind = kinds;  // what each byte is to this file
    bool isWordByte(char c) const { return kind[static_cast<unsigned char>(c)] == word; }
    char* pos;
    char* end;
    bool ended = false;
    int error = 0;
    // UTF-16: its byte order, and its bytes not yet decoded.
    bool utf16 = false, bigEndian = false;
    std::unique_ptr<char[]> raw;
    std::size_t rawFrom = 0, rawTo = 0, rawSize = 0;
    bool rawEnded = false;

    bool lineStart = true, echo = false, any = false, done = false;
    bool session = false, titleSeen = false, markdown = false, commas = false, tabs = false;
    bool echoHeader = false, ruleSeen = false;  // the echo's header (state:) and rule were read
    std::uint64_t lines = 0;                    // the lines that held a word
    std::int16_t row = noRow;                   // the labelled row being read
    std::uint64_t inRow = 0;                    // its values so far
    std::int32_t rowExtra = 0;                  // its value past m
    std::uint64_t bare = 0;                     // bare values so far
    std::uint64_t lineFrom = 0;                 // bare values before this line
    std::uint64_t ordered = 0;                  // the first bare values that are their own index
    bool header = false;                        // the first line's values 0 to m - 1 were taken for a header
    std::size_t headerWidth = 0;                // m, or m + 1 over rows with a column for state m
    bool letterColumn = false;                  // a header with a corner cell: each row starts with its letter
    bool afterHeader = false;
    bool stateRows = false;  // states as rows, the letters' columns in columnRows
    std::vector<std::int16_t> columnRows;
    std::vector<bool> stateSeen;  // the states' rows read
    std::int64_t stateNow = -1;   // the state of the row being read
    std::size_t inState = 0;      // its values so far
    std::size_t tables = 1;  // the labelled tables read, the last graded                   // a byte other than a blank
                             // came after the header
    bool leadMark = false;   // the line so far is a mark: its first cell is empty
    std::size_t lastRow = 0;        // the row labelled last (letters.size() for other)
    bool otherRead = false;         // the row other was read whole
    std::int16_t wideRow = noRow;   // the first labelled row of m + 1 values
    std::int16_t shortRow = noRow;  // the first labelled row of m - 1 values, before any of m + 1
    std::int32_t wideExtra = 0;     // its value past m
    std::size_t wideRows_ = 0;      // the labelled rows of m + 1 values
    std::uint64_t valueLines = 0;   // the lines that held bare values
    bool wideRows = true;           // each of them m + 1 values
    TableRead read_;
};

char32_t Reader::unitAt(std::size_t k) const {
    const auto hi = static_cast<unsigned char>(raw[k + (bigEndian ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(raw[k + (bigEndian ? 1 : 0)]);
    return static_cast<char32_t>(hi << 8 | lo);
}

std::size_t Reader::nextPoint(char32_t& c) const {
    c = unitAt(rawFrom);
    if (c >= 0xDC00 && c < 0xE000) c = 0xFFFD;  // a low surrogate alone
    if (c < 0xD800 || c >= 0xDC00) return 2;
    if (rawTo - rawFrom < 4 && !rawEnded) return 0;  // its pair is not read yet
    const char32_t low = rawTo - rawFrom >= 4 ? unitAt(rawFrom + 2) : 0;
    if (low < 0xDC00 || low >= 0xE000) {
        c = 0xFFFD;
        return 2;
    }
    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    return 4;
}

std::ptrdiff_t Reader::moreRaw() {
    std::memmove(raw.get(), raw.get() + rawFrom, rawTo - rawFrom);
    rawTo -= rawFrom;
    rawFrom = 0;
    const std::ptrdiff_t got = source.take(raw.get() + rawTo, rawSize - rawTo);
    if (got < 0) return got;
    if (got == 0) rawEnded = true;
    rawTo += static_cast<std::size_t>(got);
    return got;
}

std::ptrdiff_t Reader::decoded(char* into, std::size_t room) {
    char* out = into;
    for (;;) {
        // A code point is at most 4 bytes of UTF-8.
        for (char32_t c = 0; rawTo - rawFrom >= 2 && static_cast<std::size_t>(out - into) + 4 <= room;) {
            const std::size_t used = nextPoint(c);
            if (used == 0) break;
            rawFrom += used;
            out = utf8Into(out, c);
        }
        if (out > into) return out - into;
        if (rawEnded) {
            if (rawTo == rawFrom) return 0;
            rawFrom = rawTo;  // an odd byte at the end
            return utf8Into(out, 0xFFFD) - out;
        }
        if (const std::ptrdiff_t got = moreRaw(); got < 0) return got;
    }
}

std::size_t Reader::blankOut(char* into, std::size_t n) {
    auto* b = reinterpret_cast<unsigned char*>(into);
    // From the first byte that may start one, found as memchr finds it.
    const void* c2 = std::memchr(into, 0xC2, n);
    const void* e2 = std::memchr(into, 0xE2, n);
    const std::size_t from = std::min(c2 ? static_cast<std::size_t>(static_cast<const char*>(c2) - into) : n,
                                      e2 ? static_cast<std::size_t>(static_cast<const char*>(e2) - into) : n);
    for (std::size_t k = from; k + 1 < n; ++k) {
        if (b[k] == 0xC2 && b[k + 1] == 0xA0) {
            b[k] = b[k + 1] = ' ';
        } else if (b[k] == 0xE2 && k + 2 < n && b[k + 1] == 0x80 &&
                   (b[k + 2] == 0x98 || b[k + 2] == 0x99 || b[k + 2] == 0x9C || b[k + 2] == 0x9D)) {
            b[k] = b[k + 1] = b[k + 2] = ' ';
        }
    }
    // The first bytes of a sequence that the next take ends.
    std::size_t hold = n > 0 && (b[n - 1] == 0xC2 || b[n - 1] == 0xE2) ? 1 : 0;
    if (n >= 2 && b[n - 2] == 0xE2 && b[n - 1] == 0x80) hold = 2;
    std::copy_n(into + n - hold, hold, held);
    heldSize = hold;
    return n - hold;
}

std::ptrdiff_t Reader::filtered(char* into, std::size_t room) {
    for (;;) {
        std::size_t n = std::min(heldSize, room);
        std::copy_n(held, n, into);
        heldSize = 0;
        const std::ptrdiff_t got = n == room ? 0
                                   : utf16   ? decoded(into + n, room - n)
                                             : source.take(into + n, room - n);
        if (got < 0) return got;
        n += static_cast<std::size_t>(got);
        if (got == 0) return static_cast<std::ptrdiff_t>(n);  // a cut sequence at the end stays as it is
        if (const std::size_t given = blankOut(into, n)) return static_cast<std::ptrdiff_t>(given);
    }
}

bool Reader::scanned(Word& w, Scan& scan, unsigned char c) const {
    if (kind[c] != word || (c == '\\' && scan.value.digits && !scan.other)) return false;
    if (w.length >= kept && (scan.other || scan.value.past()) && !(scan.dashes && w.length < rule)) {
        w.cut = true;
        return false;
    }
    scan.dashes = scan.dashes && c == '-';
    if (isDigit(c))
        scan.value.digit(static_cast<char>(c));
    else if (w.length != 0 || !scan.value.sign(static_cast<char>(c)))
        scan.other = true;
    if (w.size < kept) w.bytes[w.size++] = static_cast<char>(c);
    ++w.length;
    return true;
}

void Reader::readWord(Word& w) {
    w.size = 0;
    w.length = 0;
    w.cut = false;
    Scan scan;
    for (bool more = true; more;) {
        while (pos < end && (more = scanned(w, scan, static_cast<unsigned char>(*pos)))) ++pos;
        more = more && refill();
    }
    w.isValue = !w.cut && !scan.other && scan.value.fits();
    w.value = w.isValue ? scan.value.value() : 0;
    w.dashes = scan.dashes && !w.cut;
}

bool Reader::wordsFollow(std::initializer_list<std::string_view> expected, bool alone) {
    Word w;
    for (const std::string_view e : expected) {
        skipBlanks();
        if (pos == end || !isWordByte(*pos)) return false;
        readWord(w);
        if (!w.is(e)) return false;
    }
    return !alone || atLineEnd();
}

bool Reader::sessionStarts() {
    return std::any_of(std::begin(::sessionStarts), std::end(::sessionStarts),
                       [&](std::string_view s) { return startsWithText(s); });
}

// start: what the first bytes say: a byte-order mark, UTF-16 without one,
// or a pasted session; false on trouble.
bool Reader::start() {
    const bool filter = filtering;
    filtering = false;
    const bool started = startRaw();
    filtering = filter;
    if (filtering && started) {
        end = pos + blankOut(pos, static_cast<std::size_t>(end - pos));
        if (ended) end += std::exchange(heldSize, 0);  // no take follows to give them
    }
    return started;
}

bool Reader::startRaw() {
    if (ahead(3) && std::memcmp(pos, "\xEF\xBB\xBF", 3) == 0) {
        pos += 3;
    } else if (ahead(2) && (std::memcmp(pos, "\xFF\xFE", 2) == 0 || std::memcmp(pos, "\xFE\xFF", 2) == 0)) {
        utf16 = read_.utf16 = true;
        bigEndian = pos[0] == '\xFE';
        // The bytes after the mark, read already, and room for more: not
        // zeroed, and not the buffer's size, since a class's files are small.
        rawTo = static_cast<std::size_t>(end - pos - 2);
        rawSize = std::max<std::size_t>(rawTo, std::size_t{1} << 16);
        raw.reset(new char[rawSize]);
        std::memcpy(raw.get(), pos + 2, rawTo);
        pos = end = source.buffer.data();
    } else {
        // NULs at every other byte of the first four pairs, the others
        // not; read no further than the pairs so far are so.
        bool evens = true, odds = true;
        std::size_t n = 0;
        for (; n < 8 && (evens || odds) && ahead(n + 2); n += 2) {
            evens = evens && pos[n] == '\0' && pos[n + 1] != '\0';
            odds = odds && pos[n] != '\0' && pos[n + 1] == '\0';
        }
        if (n >= 4 && (evens || odds)) {
            troubleWith(Kind::utf16NoMark);
            return false;
        }
    }
    tabs = leadMark = ahead(1) && *pos == '\t';  // an empty corner cell first
    skipBlanks();
    if (sessionStarts()) {
        session = true;
        seen(TableLayout::session);
    }
    return true;
}

void Reader::value(std::int32_t v) {
    if (row == otherRow) {
        ++inRow;
        if (v == 0) return;
        read_.trouble.count = inRow;
        read_.trouble.token = decimal(v);
        troubleWith(Kind::otherValue);
    } else if (row != noRow) {
        if (inRow < m) cells[static_cast<std::size_t>(row) * m + inRow] = v;
        if (inRow == m) rowExtra = v;
        ++inRow;
    } else if (read_.labelled) {
        read_.trouble.row = lastRow;
        troubleWith(Kind::mixedValue);
    } else if (stateRows) {
        stateValue(v);
    } else {
        if (bare <= L) cells[bare] = v;
        if (ordered == bare && v == static_cast<std::int64_t>(bare)) ++ordered;
        ++bare;
    }
}

void Reader::stateValue(std::int32_t v) {
    if (stateNow >= 0) {
        if (inState < columnRows.size())
            cells[static_cast<std::size_t>(columnRows[inState]) * m + static_cast<std::size_t>(stateNow)] = v;
        ++inState;
        return;
    }
    // The row's first value: its state.
    if (v < 0 || static_cast<std::size_t>(v) >= m) {
        read_.trouble.words = "a row's state is " + decimal(v) + ", not one of 0 to " + decimal(m - 1);
        return troubleWith(Kind::family);
    }
    if (stateSeen[static_cast<std::size_t>(v)]) {
        read_.trouble.words = "the row of state " + decimal(v) + " is given twice";
        return troubleWith(Kind::family);
    }
    stateNow = v;
    inState = 0;
}

void Reader::finishState() {
    if (stateNow < 0) return;
    if (inState != columnRows.size()) {
        read_.trouble.words = "the row of state " + decimal(stateNow) + " has " + decimal(inState) +
                              (inState == 1 ? " value" : " values") + ", the header names " +
                              decimal(columnRows.size()) + " letters";
        return troubleWith(Kind::family);
    }
    stateSeen[static_cast<std::size_t>(stateNow)] = true;
    stateNow = -1;
}

bool Reader::stateHeader() {
    // The rest of the line: the pattern's letters, each once, as columns.
    std::vector<std::int16_t> columns;
    for (;;) {
        while (ahead(1) && *pos != '\n' && kind[static_cast<unsigned char>(*pos)] != word) ++pos;
        if (!ahead(1) || *pos == '\n') break;
        Word w;
        readWord(w);
        const std::int16_t r = w.length == 1 ? rowOf[static_cast<unsigned char>(w.bytes[0])] : noRow;
        if (r == noRow || std::find(columns.begin(), columns.end(), r) != columns.end()) {
            skipLine();
            return true;  // a header of states, skipped
        }
        columns.push_back(r);
    }
    // The states 0 to m - 1 as digits that are letters are the states.
    bool states = columns.size() == m;
    for (std::size_t j = 0; j < columns.size() && states; ++j)
        states = letters[static_cast<std::size_t>(columns[j])] == static_cast<char>('0' + j);
    if (columns.size() != letters.size() || m == 0 || states) return true;
    stateRows = true;
    columnRows = std::move(columns);
    stateSeen.assign(m, false);
    return true;
}

bool Reader::rowLabel(const Word& w) {
    if (!w.whole()) return false;
    std::string lower(w.shown());
    for (char& b : lower) b = b >= 'A' && b <= 'Z' ? static_cast<char>(b | 0x20) : b;
    const std::string_view s = lower;
    // A failure function's label, before any table: the row's values follow.
    const bool before = bare == 0 && !read_.labelled;
    for (const std::string_view f : {"pi:", "\xCF\x80:", "next:", "f:", "fail:", "nextval:", "next1:", "nextval1:"})
        if (s == f && before) return true;
    if ((s == "j:" || s == "i:" || s == "index:") && !before) return false;
    // An index line above it, or a heading above a table (a second try).
    static constexpr std::string_view skipped[] = {"j:",      "i:",        "index:",     "first",   "second", "third",
                                                   "final",   "corrected", "correction", "attempt", "answer", "fixed",
                                                   "revised", "try",       "old",        "new"};
    const std::string_view heading =
        s.size() > 1 && s.back() == ':' && s != "j:" && s != "i:" ? s.substr(0, s.size() - 1) : s;
    if (std::find(std::begin(skipped), std::end(skipped), heading) == std::end(skipped)) return false;
    skipLine();
    if (!read_.labelled && !stateRows && bare == L && L > 0) {
        // A heading after a whole table of bare values: a second table.
        ++tables;
        bare = ordered = lineFrom = 0;
        header = false;
    }
    return true;
}

bool Reader::stateLabel(const Word& w) {
    std::string_view s = w.shown();
    if (s.size() > 1 && s.back() == ':') s.remove_suffix(1);
    char prefix = '\0';
    const std::optional<std::int32_t> n = stateNumber(s, prefix);
    if (!n || !w.whole()) return false;
    stateValue(*n);
    return true;
}

void Reader::finishRow() {
    if (row == noRow) return;
    if (inRow == m + 1 && row != otherRow) {
        // One value over: the table's trouble at its end, unless another
        // row's comes first; when every row is so, a column for state m.
        if (wideRow == noRow) wideRow = row, wideExtra = rowExtra;
        ++wideRows_;
        read_.rows[static_cast<std::size_t>(row)] = true;
        row = noRow;
        return;
    }
    if (inRow + 1 == m && m >= 2 && row != otherRow && shortRow == noRow && wideRow == noRow) {
        // One value short: the table's trouble at its end too, unless
        // another row's comes first, so that the rows after it are read
        // and the value missing can be placed.
        shortRow = row;
        row = noRow;
        return;
    }
    if (inRow != m) {
        read_.trouble.row = row == otherRow ? letters.size() : static_cast<std::size_t>(row);
        read_.trouble.count = inRow;
        read_.trouble.extra = rowExtra;
        troubleWith(Kind::rowLength);
        return;
    }
    if (row == otherRow)
        otherRead = true;
    else
        read_.rows[static_cast<std::size_t>(row)] = true;
    row = noRow;
}

// beginLabelled: what every label does before its row (the trouble's row
// already set to it): after bare values it is the mixed-rows trouble, else
// the row before it ends and the table is a labelled one from here on.
// false when that stopped the reading.
bool Reader::beginLabelled() {
    if (bare > 0) {
        read_.trouble.count = bare;
        troubleWith(Kind::mixedLabel);
        return false;
    }
    finishRow();
    if (stopped()) return false;
    if (!read_.labelled) {
        read_.labelled = true;
        read_.rows.assign(letters.size(), false);
    }
    return true;
}

void Reader::labelOther() {
    TableTrouble& t = read_.trouble;
    t.row = letters.size();
    if (!beginLabelled()) return;
    if (otherRead) return troubleWith(Kind::rowTwice);
    row = otherRow;
    lastRow = t.row;
    inRow = 0;
}

void Reader::endLine() {
    finishRow();
    if (stateRows) finishState();
    countLine();
    // The first line of values, 0 to m - 1: a header, unless the count
    // says otherwise at the end.
    noteHeader();
    lineStart = true;
    leadMark = false;
    lineFrom = bare;
}

void Reader::noteHeader() {
    if (!header && !read_.labelled && lineFrom == 0 && (bare == m || bare == m + 1) && ordered >= bare && m > 0) {
        header = true;
        headerWidth = bare;
        letterColumn = letterColumn || leadMark;  // an empty corner cell: a letter starts each row
        bare = ordered = 0;
    }
}

void Reader::label(unsigned char c, std::string_view token) {
    TableTrouble& t = read_.trouble;
    const std::int16_t r = rowOf[c];
    if (r == noRow) {
        t.token = std::string(token);
        return troubleWith(Kind::notALetter);
    }
    t.row = static_cast<std::size_t>(r);
    if (!beginLabelled()) return;
    if (read_.rows[t.row]) {
        // A row again after a whole table: a second table, which is graded.
        const bool whole = std::all_of(read_.rows.begin(), read_.rows.end(), [](bool b) { return b; });
        if (!whole || echo || wideRow != noRow || shortRow != noRow) return troubleWith(Kind::rowTwice);
        ++tables;
        read_.rows.assign(letters.size(), false);
        otherRead = false;
    }
    row = r;
    lastRow = t.row;
    inRow = 0;
}

void Reader::endOfLabelledRows() {
    TableTrouble& t = read_.trouble;
    if (shortRow != noRow) {
        t.row = static_cast<std::size_t>(shortRow);
        t.count = m - 1;
        return troubleWith(Kind::rowLength);
    }
    if (wideRow != noRow) {
        t.row = static_cast<std::size_t>(wideRow);
        t.count = m + 1;
        t.extra = wideExtra;
        t.wideRows = wideRows_ == letters.size();
        return troubleWith(Kind::rowLength);
    }
    absentRows();
}

void Reader::endOfInput() {
    TableTrouble& t = read_.trouble;
    if (error) {
        t.error = error;
        return troubleWith(Kind::unreadable);
    }
    finishRow();
    if (stateRows) finishState();
    if (stopped()) return;
    if (stateRows) return endOfStateRows();
    if (session && !titleSeen) return troubleWith(Kind::noEcho);
    // A file of no value: empty, but for the echo's header and rule, which
    // an echo of a table of zeros shows alone.
    const bool zeros = echoHeader && ruleSeen;
    if ((!any && !header) || (!read_.labelled && bare == 0 && !header && echo && !zeros))
        return troubleWith(Kind::empty);
    if (!read_.labelled && echo && bare == 0 && !header) {  // an echo of a table of zeros shows no row
        read_.labelled = true;
        read_.rows.assign(letters.size(), false);
    }
    if (read_.labelled) return endOfLabelledRows();
    noteHeader();  // the last line, when no line end closed it
    countLine();
    // A first line 0 to m - 1 is the table's when nothing follows it, or
    // when the count says so, but when the values after it are more right
    // as the first ones of the automaton, and mostly right so: a header
    // over a table cut short (0 to m - 1 is no row of a KMP automaton). A
    // header over a count not the table's is named.
    if (header && ((bare == 0 && !afterHeader && !letterColumn) || (headerWidth != m && !letterColumn) ||
                   (bare > 0 && bare + m == L && !cutUnderHeader())))
        headerWasValues();
    if (bare == L) return;
    t.count = bare;
    t.header = header;
    t.wideRows = wideRows && valueLines == letters.size() && bare == L + letters.size();
    troubleWith(Kind::count);
}

bool Reader::cutUnderHeader() const {
    if (pat.empty()) return false;
    // Right as the first values of a table, and as the whole table after
    // its first row 0 to m - 1.
    const std::vector<std::int32_t> key = kmpAutomaton(pat, letters);
    std::uint64_t cut = 0, whole = 0;
    for (std::size_t k = 0; k < L; ++k) {
        const std::int32_t v = k < m ? static_cast<std::int32_t>(k) : cells[k - m];
        whole += v == key[k];
        cut += k < bare && cells[k] == key[k];
    }
    return cut > whole && 4 * cut >= 3 * bare;
}

void Reader::endOfStateRows() {
    const auto missing = std::find(stateSeen.begin(), stateSeen.end(), false);
    if (missing != stateSeen.end()) {
        read_.trouble.words = "the row of state " + decimal(missing - stateSeen.begin()) + " is missing";
        return troubleWith(Kind::family);
    }
    read_.labelled = true;
    read_.rows.assign(letters.size(), true);
}

void Reader::headerWasValues() {
    const std::size_t w = headerWidth;
    const std::uint64_t stored = std::min<std::uint64_t>(bare, L + 1 - std::min<std::uint64_t>(L + 1, w));
    for (std::uint64_t k = stored; k-- > 0;) cells[k + w] = cells[k];
    for (std::size_t k = 0; k < w && k <= L; ++k) cells[k] = static_cast<std::int32_t>(k);
    bare += w;
    header = false;
}

void Reader::absentRows() {
    for (std::size_t k = 0; k < letters.size(); ++k) {
        if (read_.rows[k]) continue;
        if (!echo) {
            read_.trouble.row = k;
            return troubleWith(Kind::rowMissing);
        }
        std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(k * m), m, 0);
        read_.absent += letters[k];
    }
}

void Reader::refuse(const Word& w) {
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

void Reader::latexCommand(const Word& w) {
    seen(TableLayout::latex);
    if (w.startsWith("\\begin") || w.startsWith("\\end")) return skipLine();
    for (const std::string_view skipped : {"\\\\", "\\hline", "\\toprule", "\\midrule", "\\bottomrule"})
        if (w.is(skipped)) return;
    if (w.startsWith("\\cline{") && w.whole()) return;
    refuse(w);
}

// takeWord reads and takes the word at pos, whose first byte is c; first says
// whether it is the first on its line.
void Reader::takeWord(unsigned char c, bool first) {
    if (first) ++lines;
    if (comment(c, first)) return;
    any = true;
    if (markdown && (c == '-' || c == ':')) return ruleCell(first);
    // f:, i: and j: glued are labels of the failure function and of its
    // indices, when f, i and j are no letters.
    const bool indexLabel = (c == 'f' || c == 'i' || c == 'j') && rowOf[c] == noRow;
    if (first && !echo && (stateRows || indexLabel || !gluedLabel())) {
        Word w;
        readWord(w);
        if (stateRows && stateLabel(w)) return;
        if (!stateRows && rowLabel(w)) return;
        return wordRead(w, first);
    }
    // A letter glued to its label's mark.
    if (const std::size_t n = gluedLabel()) {
        const std::string token(pos, n);
        pos += static_cast<std::ptrdiff_t>(n);
        return label(c, token);
    }
    Word w;
    readWord(w);
    wordRead(w, first);
}

bool Reader::comment(unsigned char c, bool first) {
    const bool hashLabel =
        rowOf[c] != noRow && ahead(2) && (gluedLabel() > 0 || (first && (pos[1] == ',' || pos[1] == '\t')));
    if (!(c == '#' && !hashLabel) && !(c == '/' && ahead(2) && pos[1] == '/')) return false;
    if (c == '#' && first && rowOf[c] != noRow && (++pos, labelMarkFollows())) {
        any = true;
        label(c, "# :");  // the letter #, its label's mark after a blank
        return true;
    }
    if (first) --lines;
    skipLine();
    return true;
}

void Reader::ruleCell(bool first) {
    // A Markdown rule's cell, -: or :-: glued, but for the letter - glued
    // to its colon first on its line.
    Word w;
    readWord(w);
    const bool dash = first && w.is("-:") && rowOf['-'] != noRow;
    if (dash) return label('-', "-:");
    if (w.whole() && w.length > 1 && w.shown().find_first_not_of("-:") == std::string_view::npos) return;
    wordRead(w, first);
}

void Reader::wordRead(const Word& w, bool first) {
    if (w.isValue) return value(w.value);
    const std::string_view s = w.shown();
    // Alone on the first line that holds a word, before anything is read.
    const bool alone =
        first && lines == 1 && bare == 0 && !read_.labelled && !echo && !session && w.whole() && atLineEnd();
    if (w.length == 1 && letterWord(w, first, alone)) return;
    if (w.length == 6 && s == "other:") return labelOther();
    if (s[0] == '\\') return latexCommand(w);
    if (markdown && w.whole() && s.find_first_not_of("-:") == std::string_view::npos) return;  // its rule
    if (first && lineWord(w)) return;
    if (alone && patternLine(w)) return;
    refuse(w);
}

bool Reader::letterWord(const Word& w, bool first, bool alone) {
    const std::string_view s = w.shown();
    const auto c = static_cast<unsigned char>(s[0]);
    if (labelMarkFollows()) {
        label(c, std::string(1, s[0]) + " :");
        return true;
    }
    if (alone && pat == s) return true;  // the pattern's line
    if (!first || rowOf[c] == noRow) return false;
    seen(commas ? TableLayout::csv : tabs ? TableLayout::tsv : TableLayout::none);  // a letter column
    label(c, s);
    return true;
}

bool Reader::stateNames(const Word& w) {
    // q0 q1 ... (or s0, Q0): the header of states 0 to m - 1, or to m.
    char prefix = '\0', first = '\0';
    if (stateNumber(w.shown(), first) != 0 || first == '\0') return false;
    std::size_t n = 1;
    for (;;) {
        while (ahead(1) && *pos != '\n' && kind[static_cast<unsigned char>(*pos)] != word) ++pos;
        if (!ahead(1) || *pos == '\n') break;
        Word next;
        readWord(next);
        if (!next.whole() || stateNumber(next.shown(), prefix) != static_cast<std::int32_t>(n) || prefix != first)
            return false;
        ++n;
    }
    if (n != m && n != m + 1) return false;
    letterColumn = true;
    return true;
}

bool Reader::lineWord(const Word& w) {
    const std::string_view s = w.shown();
    if (bare == 0 && !read_.labelled && !echo && w.length >= 2 && w.length <= 4 && stateNames(w)) return true;
    if (s == "state:") {
        echo = echoHeader = true;
        seen(TableLayout::echo);
        skipLine();
        return true;
    }
    if (s == "state" || s == "State" || s == "states" || s == "States" || s == "State:" ||
        (bare == 0 && !read_.labelled && isCorner(s))) {
        if (bare == 0 && !read_.labelled && !stateRows) {
            stateHeader();
            if (stateRows) return true;
        }
        letterColumn = true;
        skipLine();
        return true;
    }
    if (s == "row" || s == "Row") {
        lineStart = true;  // the label is the line's first word
        --lines;
        return true;
    }
    if ((w.dashes && w.length == rule && atLineEnd()) ||
        (s == "Here" && wordsFollow({"is", "your", "DFA", "matrix:"}, true))) {
        echo = true;  // the rule under the header, or the title
        seen(session ? TableLayout::session : TableLayout::echo);
        titleSeen = titleSeen || s == "Here";
        ruleSeen = ruleSeen || s != "Here";
        return true;
    }
    if (session && titleSeen) done = true;  // the session goes on after its echo
    return done;
}

bool Reader::isCorner(std::string_view s) const {
    // c\q, q/c, δ, delta, q: a corner cell names the rows and the columns.
    if (s == "\xCE\xB4" || s == "\xCE\xB4:" || s == "delta" || s == "q" || s == "Q" || s == "q:")
        return s.size() > 1 || rowOf[static_cast<unsigned char>(s[0])] == noRow;
    const std::size_t cut = s.find_first_of("\\/");
    return s.size() <= 16 && cut != std::string_view::npos && cut > 0 && cut + 1 < s.size() &&
           s.find_first_of("0123456789") == std::string_view::npos;
}

bool Reader::patternLine(const Word& w) {
    const std::string_view s = w.shown();
    const bool ofLetters = std::all_of(s.begin(), s.end(), [](char b) {
        const auto u = static_cast<unsigned char>(b);
        return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    });
    if (!ofLetters) return false;
    if (pat == s) return true;  // the pattern's line
    if (pat.empty()) return false;
    read_.trouble.token.assign(w.bytes, w.size);
    troubleWith(Kind::otherPattern);
    return true;
}

bool Reader::fastValue() {
    const char* p = pos;
    std::int32_t v = 0;
    for (int n = 0; n < 9 && isDigit(static_cast<unsigned char>(*p)); ++n, ++p) v = v * 10 + (*p - '0');
    if (isWordByte(*p)) return false;
    pos += p - pos;
    if (lineStart) ++lines;
    lineStart = false;
    any = true;
    value(v);
    return true;
}

void Reader::beforeTitle() {
    skipBlanks();
    if (startsWithText("Here ")) {
        Word w;
        readWord(w);
        if (wordsFollow({"is", "your", "DFA", "matrix:"}, true)) {
            titleSeen = echo = true;
            return;
        }
    }
    skipLine();
}

bool Reader::markLabel(unsigned char c) {
    const std::size_t glued = rowOf[c] != noRow ? gluedLabel() : 0;
    const bool colon = ahead(2) && pos[1] == ':' && (!ahead(3) || !isWordByte(pos[2]));
    const bool ownMark = (c == '|' && markdown) || (c == '&' && read_.layout == TableLayout::latex);
    const bool before = lineStart && rowOf[c] != noRow && ahead(2) && pos[1] != static_cast<char>(c) &&
                        (pos[1] == ',' || pos[1] == '\t' || (letterColumn && !ownMark && !isWordByte(pos[1])));
    if (!glued && !colon && !before) return false;
    // A mark that is a letter glued to its label's mark (&=1, &->1), any
    // mark and a colon (a label, of a letter or not), or a letter first in
    // its row before another mark.
    const std::size_t n = glued ? glued : colon ? 2 : 1;
    if (lineStart) ++lines;
    lineStart = false;
    any = true;
    const std::string token(pos, n);
    pos += static_cast<std::ptrdiff_t>(n);
    if (before && !glued && !colon && (*pos == ',' || *pos == '\t'))
        seen(*pos == ',' ? TableLayout::csv : TableLayout::tsv);
    label(c, token);
    return true;
}

void Reader::markByte(unsigned char c) {
    if (markLabel(c)) return;
    ++pos;
    if (lineStart && rowOf[c] != noRow && labelMarkFollows()) {
        // A mark that is a letter, its label's mark after a blank (& : 1).
        ++lines;
        lineStart = false;
        any = true;
        return label(c, std::string(1, static_cast<char>(c)) + " :");
    }
    commas = commas || c == ',';
    leadMark = leadMark || lineStart;
    if (c != '|' || !lineStart) return;
    // A Markdown table's row; its first line is its header, unless it
    // starts with a letter's cell.
    const bool firstRow = !markdown;
    markdown = true;
    seen(TableLayout::markdown);
    if (!firstRow) return;
    skipBlanks();
    if (!(ahead(1) && rowOf[static_cast<unsigned char>(*pos)] != noRow && (!ahead(2) || !isWordByte(pos[1])))) {
        letterColumn = true;
        skipLine();
    }
}

bool Reader::quotedCell() {
    if (lineStart && !leadMark && ahead(3) && pos[2] == '"' && rowOf[static_cast<unsigned char>(pos[1])] != noRow &&
        (!ahead(4) || !isWordByte(pos[3]))) {
        // A letter in its cell at a line's start, a mark too: the row's label.
        const auto c = static_cast<unsigned char>(pos[1]);
        pos += 3;
        lineStart = false;
        ++lines;
        any = true;
        seen(commas ? TableLayout::csv : tabs ? TableLayout::tsv : TableLayout::none);
        label(c, std::string("\"") + static_cast<char>(c) + "\"");
        return true;
    }
    // The closing quote, no blank before it and no word byte after it.
    std::size_t n = 1;
    while (n <= kept && ahead(n + 1) && pos[n] != '"' && isWordByte(pos[n])) ++n;
    if (!ahead(n + 1) || pos[n] != '"' || n == 1 || (ahead(n + 2) && isWordByte(pos[n + 1]))) return false;
    pos[0] = pos[n] = ' ';
    return true;
}

std::size_t Reader::closingQuote() {
    for (std::size_t n = 1; n <= mostCell; ++n) {
        if (!ahead(n + 1) || pos[n] == '\n') return 0;
        if (pos[n] != '"') continue;
        if (!ahead(n + 2) || pos[n + 1] != '"') return n;
        ++n;  // a doubled quote, a quote of the text
    }
    return 0;
}

bool Reader::csvCell() {
    const std::size_t n = closingQuote();
    if (n == 0) return false;
    const bool more = ahead(n + 2);
    if ((more && isWordByte(pos[n + 1])) || !(commas || (more && pos[n + 1] == ','))) return false;
    std::string text;
    std::size_t at = 0;
    if (readCsvField({pos, n + 1}, at, text) != nullptr) return false;
    const auto isBlank = [this](char b) { return kind[static_cast<unsigned char>(b)] == blank; };
    while (!text.empty() && isBlank(text.back())) text.pop_back();
    const auto lead = static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), isBlank) - text.begin());
    text.erase(0, lead);
    seen(TableLayout::csv);
    const bool inQuotes = text.size() == 3 && text.front() == '"' && text.back() == '"';
    const auto c = static_cast<unsigned char>(text.empty() ? ' ' : text[inQuotes ? 1 : 0]);
    if (lineStart && !leadMark && (text.size() == 1 || inQuotes) && rowOf[c] != noRow) {
        // A letter in the line's first cell, in quotes of its own or not:
        // its row's label.
        pos += static_cast<std::ptrdiff_t>(n + 1);
        lineStart = false;
        ++lines;
        any = true;
        label(c, std::string("\"") + static_cast<char>(c) + "\"");
        return true;
    }
    if (std::all_of(text.begin(), text.end(), [this](char b) { return isWordByte(b) && b != '"'; })) {
        // A word or nothing, read in the cell's place.
        std::memcpy(pos, text.data(), text.size());
        std::memset(pos + text.size(), ' ', n + 1 - text.size());
        return true;
    }
    Word w;
    w.length = n + 1;
    w.size = std::min(kept, n + 1);
    std::memcpy(w.bytes, pos, w.size);
    if (lineStart) ++lines;
    lineStart = false;
    any = true;
    refuse(w);
    return true;
}

void Reader::digitLetter(unsigned char c) {
    ++pos;
    ++lines;
    lineStart = false;
    any = true;
    if (letterColumn) seen(commas ? TableLayout::csv : tabs ? TableLayout::tsv : TableLayout::none);
    if (letterColumn || labelMarkFollows()) return label(c, std::string(1, static_cast<char>(c)));
    value(c - '0');
}

void Reader::step() {
    const auto c = static_cast<unsigned char>(*pos);
    if (c == ' ') {  // the blank between a bare table's values, first
        ++pos;
        return;
    }
    if (isDigit(c)) {
        // A digit that is a letter, alone first on its line; else most of a
        // bare table: a number of up to nine digits and the blank after it,
        // whole in the buffer.
        const bool inSession = session && !titleSeen;
        if (lineStart && rowOf[c] != noRow && !inSession && (!ahead(2) || !isWordByte(pos[1]))) return digitLetter(c);
        if (end - pos > 10 && !inSession && fastValue()) return;
    }
    afterHeader = afterHeader || (header && kind[c] != blank && c != '\n');  // a value makes bare more than 0
    if (c == '"' && ((rowOf[c] == noRow && quotedCell()) || csvCell())) return;
    if (c == '\n') {
        ++pos;
        return endLine();
    }
    if (session && !titleSeen) return beforeTitle();  // a session's lines before its echo
    switch (kind[c]) {
    case lineEnd:
    case blank:
        tabs = tabs || c == '\t';
        leadMark = leadMark || (lineStart && c == '\t');
        ++pos;
        return;
    case mark:
        return markByte(c);
    case word:
        break;
    }
    const bool first = lineStart;
    lineStart = false;
    takeWord(c, first);
}

void Reader::noteConvention() { read_.convention = conventionOf(cells.data(), L, m); }

TableRead Reader::read() {
    if (start())
        while (!stopped() && !done && (pos < end || refill())) step();
    if (!stopped()) endOfInput();
    if (!stopped()) noteConvention();
    if (!stopped() && tables > 1) {
        static constexpr std::string_view ordinal[] = {"second of two", "third of three", "fourth of four"};
        read_.said +=
            "; the " + (tables <= 4 ? std::string(ordinal[tables - 2]) : "last of " + decimal(tables)) + " tables";
    }
    if (!stopped() && stateRows) read_.said += "; a row for each state";
    read_.placed = read_.labelled ? 0 : std::min<std::uint64_t>(bare, L);
    read_.atEnd = ended && !done;
    if (session) read_.layout = TableLayout::session;
    read_.trouble.layout = read_.layout;
    return std::move(read_);
}

// The words of a layout in a refusal.
std::string_view layoutName(TableLayout l) {
    switch (l) {
    case TableLayout::echo:
        return "the program's matrix echo";
    case TableLayout::session:
        return "a pasted session";
    case TableLayout::csv:
        return "a CSV export";
    case TableLayout::tsv:
        return "a TSV export";
    case TableLayout::markdown:
        return "a Markdown table";
    case TableLayout::latex:
        return "a LaTeX tabular";
    case TableLayout::transitions:
        return "a transition list";
    case TableLayout::json:
        return "JSON";
    case TableLayout::python:
        return "a Python value";
    case TableLayout::jflap:
        return "a JFLAP file";
    case TableLayout::dot:
        return "a Graphviz drawing";
    case TableLayout::none:
        break;
    }
    return "";
}

// rowLengthText: the words of a row's length, the row shown as row.
std::string rowLengthText(const TableTrouble& t, const std::string& row, std::size_t m, const Fit& rowFit) {
    if (t.wideRows)
        return "row " + row + " has " + decimal(m + 1) + " values, the table's rows have " + decimal(m) +
               "; every row has " + decimal(m + 1) + ", a column for state " + decimal(m) +
               " too (--form dfa-match grades it)";
    if (rowFit.kind == Fit::Kind::missing || rowFit.kind == Fit::Kind::tooMany)
        return "row " + row +
               (rowFit.kind == Fit::Kind::missing ? ": a value is missing at state "
                                                  : ": one value too many at state ") +
               decimal(rowFit.at - t.row * m);
    return "row " + row + " has " + decimal(t.count) + (t.count == 1 ? " value" : " values") +
           ", the table's rows have " + decimal(m);
}

}  // namespace

TableConvention conventionOf(const std::int32_t* cells, std::size_t L, std::size_t m) {
    // Values 1 to m + 1, and one of them m + 1, which no state is.
    const std::int32_t *from = cells, *to = cells + L;
    const auto past = static_cast<std::int32_t>(std::min<std::uint64_t>(m + 1, INT32_MAX));
    if (L > 0 && std::all_of(from, to, [&](std::int32_t v) { return v >= 1 && v <= past; }) &&
        std::find(from, to, past) != to)
        return TableConvention::fromOne;
    return TableConvention::none;
}

TableRead readTextTable(TableSource& source, std::string_view letters, std::size_t m, std::vector<std::int32_t>& cells,
                        std::string_view pat) {
    return Reader(source, letters, m, cells, pat).read();
}

std::string troubleText(const TableTrouble& t, std::string_view letters, std::size_t m, std::string_view fitClause,
                        const Fit& rowFit) {
    const std::uint64_t N = letters.size() * m;
    const std::string row = t.row < letters.size()    ? letterShown(static_cast<unsigned char>(letters[t.row]))
                            : t.row == letters.size() ? "other"
                                                      : "";
    const std::string quote = quoted(t.token, shownToken);
    std::string said;
    switch (t.kind) {
    case Kind::none:
        return "";
    case Kind::unreadable:
        return std::string("cannot read: ") + std::strerror(t.error);
    case Kind::empty:
        return "empty";
    case Kind::notText:
        return "this is " + t.words + ", not a text table";
    case Kind::family:
        said = t.words;
        break;
    case Kind::utf16NoMark:
        return "looks like UTF-16 without a byte-order mark";
    case Kind::noEcho:
        return "looks like a pasted session, but it holds no matrix echo";
    case Kind::otherPattern: {
        std::string p;
        escapeInto(p, t.token.substr(0, shownToken));
        return "this is a table for " + p + (t.token.size() > shownToken ? "..." : "");
    }
    case Kind::count:
        said = decimal(t.count) + (t.count == 1 ? " value" : " values") +
               (t.header ? " under a header of the states 0 to " + decimal(m - 1) : "") + ", the table has " +
               decimal(N) + std::string(fitClause);
        if (t.wideRows)
            said += "; that is " + decimal(letters.size()) + (letters.size() == 1 ? " letter" : " letters") + " x " +
                    decimal(m + 1) + " states, a column for state " + decimal(m) + " too (--form dfa-match grades it)";
        break;
    case Kind::refused:
        said = "value " + decimal(t.count) + (t.inRow ? " of row " + row : "") + " is not a 32-bit integer: " + quote;
        break;
    case Kind::stray:
        said = "neither a value nor a row's label: " + quote;
        break;
    case Kind::notALetter:
        said = "the label " + quote + " is not a letter of the pattern";
        break;
    case Kind::rowTwice:
        said = "row " + row + " is given twice";
        break;
    case Kind::rowLength:
        said = rowLengthText(t, row, m, rowFit);
        break;
    case Kind::rowMissing:
        said = "row " + row + " is missing";
        break;
    case Kind::mixedLabel:
        said = "labelled and bare rows mixed: row " + row + " labelled after " + decimal(t.count) +
               (t.count == 1 ? " bare value" : " bare values");
        break;
    case Kind::mixedValue:
        said = "labelled and bare rows mixed: a bare value after row " + row;
        break;
    case Kind::otherValue:
        said = "row other, for the letters outside the pattern, is all 0, but its value " + decimal(t.count) + " is " +
               t.token;
        break;
    }
    if (t.layout == TableLayout::none) return said;
    return "looks like " + std::string(layoutName(t.layout)) + ", but " + said;
}
