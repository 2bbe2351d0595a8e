// KMP: the matcher's table entry, matrix printing and compares line.
#include "KMP.h"

#include "automaton.h"
#include "compact_table.h"
#include "cpu.h"
#include "decimal.h"
#include "pages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

KMP::KMP(std::string pat, Input& in, Output& out) : dfa(std::move(pat)) { enter(in, out); }

void KMP::enter(Input& in, Output& out) {
    const std::string_view pat = dfa.pattern(), uniqs = dfa.letters();
    const std::size_t um = pat.size(), letterCount = uniqs.size();
    entered.expected = static_cast<std::int64_t>(letterCount * um);

    out << "Unique letters in pattern are: " << uniqs << eol;
    if (um > 0) dfa.row(uniqs.find(pat[0]))[0] = 1;  // a first guess, overwritten by the entry
    out << "Please paste your 18 DFA values here, each separated by a space: ";
    if (enterEchoed(in, out)) return;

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
                noteStop(r, in, k, j);
                break;
            }
        }
    }
    printDFA(R, static_cast<std::int32_t>(um), out);
}

void KMP::noteStop(Read r, Input& in, std::size_t k, std::size_t j) {
    entered.stop = r;
    if (r == Read::refused) {
        const std::string_view token = in.refusedToken();
        entered.tokenSize = token.copy(entered.token, sizeof entered.token);
        entered.glued = in.refusedGlued();
    }
    entered.letter = dfa.letters()[k];
    entered.state = static_cast<std::int32_t>(j);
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

// writeTop writes the matrix's title, its header of cols states and the
// rule under it.
void writeTop(Output& out, std::int32_t cols) {
    out << "\n\nHere is your DFA matrix:" << eol;
    out << "state:";
    writeHeader(out, cols);
    out << eol;
    out.fill('-', 3 * static_cast<std::int64_t>(cols) + 6);
    out << eol;
}

// printRow prints the row of letter, its first cols entries, when one of
// them is nonzero; a row of zeros is not printed.
void printRow(Output& out, char letter, const std::int32_t* row, std::int32_t cols) {
    if (std::none_of(row, row + cols, [](std::int32_t x) { return x != 0; })) return;
    out << letter << ":    ";
    writeRow(out, row, cols);
    out << eol;
}

// writeZeros writes count cells " 0 ", the zeros a row began with before
// its first nonzero entry showed that it is printed.
void writeZeros(Output& out, std::size_t count) {
    while (count > 0) {
        const std::size_t n = std::min<std::size_t>(count, batch);
        char* p = out.claim(batch * longestWrite);
        if (p == nullptr) {
            for (std::size_t i = 0; i < n; ++i) out << " 0 ";
        } else {
            for (std::size_t i = 0; i < n; ++i, p += 3) {
                p[0] = ' ';
                p[1] = '0';
                p[2] = ' ';
            }
            out.commit(p);
        }
        count -= n;
    }
}

// The values echoed as they are read.
//
// Where the output may run ahead of the input (a file, not a pipe whose
// reader may be waiting to write the rest of the table first), the matrix
// is written as its values come: each cell straight from the value's own
// token in the read buffer when the token is the number as the matrix
// writes it (digits, no sign, no leading zero), where formatting the value
// anew cost more than parsing it. Each entry is put into a CompactTable, a
// byte an entry, and the last row's values check the columns against the
// automaton as they come; a table found to be the automaton is then never
// held at full width, and the search and the verdict take it as known. The
// trade-off is a second way to write the matrix beside printDFA's, which a
// terminal, a pipe and a small output buffer keep, held to this one byte
// for byte by the tests; and a table that is not the automaton is copied
// into the plain rows once read (bench/README.md#w2).
//
// A row already shown, held in the compact table, is taken in one pass
// over the input's run (Echoing::run). The rest come a batch at a time:
// a row's values before its first nonzero one, a value run declines, and
// every value once the plain rows hold the table, their values, tokens and
// lengths parsed into arrays first, then put, checked and echoed.
struct Batch {
    std::int32_t v[batch];
    const char* token[batch];
    std::int32_t length[batch];
    std::size_t count = 0;
    // take: Input::runEach's hand-over of one value.
    bool operator()(std::int32_t x, const char* t, int n) {
        v[count] = x;
        token[count] = t;
        length[count] = n;
        ++count;
        return true;
    }
};

// canonical: whether t's bytes, length of them with 8 readable, are their
// value as writeDecimal writes it: they begin with a digit, and that digit
// is not a leading zero. t is null for a value read any other way.
inline bool canonical(const char* t, std::int32_t length) {
    const unsigned first = t == nullptr ? 10 : static_cast<unsigned char>(t[0]) - unsigned{'0'};
    return first <= 9 && (first != 0 || length == 1);
}
// tokenCell writes the cell " t " of a canonical token at p and returns
// its end; it may write 16 bytes.
inline char* tokenCell(char* p, const char* t, std::int32_t length) {
    p[0] = ' ';
    std::memcpy(p + 1, t, 8);
    p[length + 1] = ' ';
    return p + length + 2;
}
// echoedCell writes the cell " v " at p, from its token when that is
// canonical, and returns its end.
inline char* echoedCell(char* p, std::int32_t v, const char* t, std::int32_t length) {
    return canonical(t, length) ? tokenCell(p, t, length) : formatted(p, v);
}

// echoed writes the cells of b's values from i on at p, and returns their
// end.
char* echoed(char* p, const Batch& b, std::size_t i) {
    for (; i < b.count; ++i) p = echoedCell(p, b.v[i], b.token[i], b.length[i]);
    return p;
}

// Tables of at most this many entries are held whole when found to be the
// automaton: they cost little, and the walk that a short text takes reads
// them (bench/README.md#w3).
constexpr std::size_t heldUpTo = std::size_t{1} << 16;
constexpr std::size_t echoRoom = batch * longestWrite;

// Echoing: an entry echoed as it is read, a row at a time, the batches of
// each row in turn (take), until the table is whole (finish) or the entry
// stops (stop).
class Echoing {
public:
    Echoing(Matcher& matcher, Output& output, std::unique_ptr<CompactTable> table)
        : dfa(matcher), out(output), compact(std::move(table)), rows(compact.get()) {}

    void startRow(std::size_t row) {
        k = row;
        j = 0;
        labelled = false;
        plain = dfa.row(k);
    }
    std::size_t state() const { return j; }
    void endRow() {
        if (labelled) out << eol;
    }

    // fused: whether take's work can be done in one pass over the input's
    // run (run): a row already shown, held in the compact table.
    bool fused() const { return labelled && rows != nullptr; }

    // run takes up to n values of row k straight from the input's run,
    // each one's code stored and its cell echoed as it is parsed, with no
    // array between (the Batch of take cost a store and a load of each
    // value, its token and its length); the columns are checked after.
    // Returns how many the input handed over; a value that needs the side
    // table, or whose token is not canonical, is left (declined, value) for
    // take.
    std::size_t run(Input& in, std::size_t n, bool& declined, std::int32_t& value) {
        std::uint8_t* codes = rows->codesOf(k);
        char* p = out.claim(echoRoom);
        std::size_t at = j;
        // No call in the loop, not even on a path seldom taken (a token not
        // canonical is left to take), so that more of the loop's state may
        // stay in registers; it measured the same (bench/README.md#w2).
        auto each = [&](std::int32_t v, const char* t, int length) {
            const std::uint8_t c = CompactTable::codeOf(v, at);
            if (c == CompactTable::inSide || !canonical(t, length)) {
                declined = true;
                value = v;
                return false;
            }
            codes[at++] = c;
            p = tokenCell(p, t, length);
            return true;
        };
        const std::size_t got = in.runEach(n, each);
        out.commit(p);
        // Checked after the run: inside it, as each value came, the check
        // took more instructions and no less time (bench/README.md#w2).
        if (k + 1 == dfa.letters().size() && checking) checking = rows->columns(j, at - j);
        j = at;
        return got;
    }

    // take: the batch's values, the next of row k: put, checked and echoed.
    void take(const Batch& b) {
        put(b);
        if (k + 1 == dfa.letters().size() && checking) checking = rows->columns(j, b.count);
        echo(b);
        j += b.count;
    }

    // stop: the entry stopped at row k, state j, by r: the values read go
    // to the plain rows, the refused one (v) too, as >> stores it, and the
    // rest of the matrix is printed from them, the first guess included.
    void stop(Read r, std::int32_t v) {
        const std::size_t m = dfa.pattern().size();
        if (rows != nullptr) rows->copyTo(dfa.row(0), k * m + j);
        if (r == Read::refused) plain[j] = v;
        const auto cols = static_cast<std::int32_t>(m), from = static_cast<std::int32_t>(j);
        if (!labelled && std::any_of(plain + from, plain + cols, [](std::int32_t x) { return x != 0; })) label(j);
        if (labelled) {
            writeRow(out, plain + from, cols - from);
            out << eol;
        }
        for (std::size_t later = k + 1; later < dfa.letters().size(); ++later)
            printRow(out, dfa.letters()[later], dfa.row(later), cols);
    }

    // finish: the table whole, handed to the matcher: known to be the
    // automaton, or in the plain rows.
    void finish() {
        const std::size_t entries = dfa.letters().size() * dfa.pattern().size();
        if (rows == nullptr) return;
        if (!checking || entries <= heldUpTo) rows->copyTo(dfa.row(0), entries);
        if (checking) dfa.enteredAutomaton(entries <= heldUpTo ? nullptr : std::move(compact));
    }

private:
    // put: into the compact table while it holds them, and from the first
    // it cannot, the table so far into the plain rows.
    void put(const Batch& b) {
        const std::size_t done = rows != nullptr ? rows->put(k, j, b.v, b.count) : 0;
        if (done == b.count) return;
        if (rows != nullptr) {
            rows->copyTo(dfa.row(0), k * dfa.pattern().size() + j + done);
            rows = nullptr;
            checking = false;
        }
        std::copy(b.v + done, b.v + b.count, plain + j + done);
    }

    // echo: from the row's first nonzero entry, which shows that the row is
    // printed, with its letter and the zeros before it.
    void echo(const Batch& b) {
        std::size_t from = 0;
        if (!labelled) {
            while (from < b.count && b.v[from] == 0) ++from;
            if (from == b.count) return;
            label(j + from);
        }
        out.commit(echoed(out.claim(echoRoom), b, from));
    }

    // label writes row k's letter and its first zeros entries, all 0.
    void label(std::size_t zeros) {
        out << dfa.letters()[k] << ":    ";
        writeZeros(out, zeros);
        labelled = true;
    }

    Matcher& dfa;
    Output& out;
    std::unique_ptr<CompactTable> compact;
    CompactTable* rows;    // null once the plain rows hold the table
    bool checking = true;  // every column so far is the automaton's
    std::size_t k = 0, j = 0;
    std::int32_t* plain = nullptr;  // row k of the plain rows
    bool labelled = false;          // row k's letter written: a nonzero entry came
};
}  // namespace

bool KMP::enterEchoed(Input& in, Output& out) {
    const std::string_view pat = dfa.pattern(), uniqs = dfa.letters();
    const std::size_t m = pat.size(), letterCount = uniqs.size();
    if (m == 0 || !out.mayRunAhead() || in.flushesEachRead() || !out.holds(echoRoom)) return false;
    std::unique_ptr<CompactTable> compact = CompactTable::make(pat, uniqs);
    std::unique_ptr<Batch> b(new (std::nothrow) Batch);
    if (!compact || !b) return false;
    entered.echoed = true;
    writeTop(out, static_cast<std::int32_t>(m));
    Echoing e(dfa, out, std::move(compact));
    for (std::size_t k = 0; k < letterCount; ++k) {
        e.startRow(k);
        while (e.state() < m) {
            const std::size_t n = std::min<std::size_t>(m - e.state(), batch);
            bool declined = false;
            std::int32_t v = 0;
            b->count = 0;
            const std::size_t got = e.fused() ? e.run(in, n, declined, v) : in.runEach(n, *b);
            if (declined) (*b)(v, nullptr, 0);
            if (got == 0) {
                // The value is not a common one in the buffer: read on its
                // own, after the cells before it are committed, as a read
                // may flush them.
                const Read r = in.readValue(v);
                if (r != Read::taken) {
                    entered.read = static_cast<std::int64_t>(k * m + e.state());
                    noteStop(r, in, k, e.state());
                    e.stop(r, v);
                    return true;
                }
                (*b)(v, nullptr, 0);
            }
            if (b->count > 0) e.take(*b);
        }
        e.endRow();
    }
    entered.read = entered.expected;
    e.finish();
    return true;
}

void KMP::printDFA(std::int32_t rows, std::int32_t cols, Output& out) const {
    const auto m = static_cast<std::int32_t>(dfa.pattern().size());
    cols = std::clamp(cols, 0, m);  // a row holds m entries, no more
    writeTop(out, cols);
    for (std::int32_t r = 0; r < std::min(rows, R); ++r) {
        const std::int32_t* row = dfa.rowOf(static_cast<unsigned char>(r));
        // The shared zero row is never printed, and need not be scanned.
        if (dfa.isShared(row)) continue;
        printRow(out, static_cast<char>(r), row, cols);
    }
}

std::int64_t KMP::search(std::string_view txt, Output& out) {
    const Found f = dfa.search(txt);
    compareCount = f.steps;
    out << "KMP::search(): performed " << compareCount << " compares." << eol;
    return f.offset;
}
