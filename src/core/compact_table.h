// compact_table: a table held one byte an entry while it is typed, and
// checked against its pattern's KMP automaton column by column as its last
// row comes in.
//
// A typed table is mostly small states and advances (j + 1 at state j). A
// byte an entry holds a value below 254 itself, or says "the advance" (255)
// of a larger one, or "in the side table" (254): the rare other entries,
// (index, value) in the order they are put, so that a lookup is a binary
// search. A small value is held as itself even where it is the advance, so
// that the restart's chain of loads (below) reads a state straight from its
// byte. A million states over two letters take 2 MB where their values
// take 8, and a table that turns out to be the automaton need never be held
// at full width at all: its every entry follows from the pattern. The side
// table's room is had with the rows and never grows; a table whose large
// entries outgrow it is left to be held plainly (put says when).
//
// The check is isKmpAutomaton's, a column at a time, as the last row's
// value at each state comes: column j's entries are all in by then, and
// the restart state X(j) is carried from column to column, X(j + 1) being
// the entry of pat[j] at X(j), a column already found to be the
// automaton's. So the check holds no restart table and no second table, and
// costs a few loads a value, of entries that are mostly in cache (for a
// random pattern X stays small). The price is that a difference in an
// earlier row is told only when the last row reaches its state; the entries
// are held whole all the same, so nothing is lost by the wait.
#ifndef KMP_DFA_COMPACT_TABLE_H
#define KMP_DFA_COMPACT_TABLE_H

#include "pages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class CompactTable {
public:
    // make: the rows of a table of pat over letters (its distinct bytes, in
    // ascending order, as a TableView has them), all unset, or null when
    // their memory cannot be had. pat and letters must outlive the table.
    static std::unique_ptr<CompactTable> make(std::string_view pat, std::string_view letters);

    // put puts v[0..n) as the entries of row k from state j on, in the
    // order they are typed, and returns how many it put: fewer than n when
    // the side table cannot hold the next one.
    std::size_t put(std::size_t k, std::size_t j, const std::int32_t* v, std::size_t n) {
        std::uint8_t* row = codes.data() + k * m + j;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t c = codeOf(v[i], j + i);
            if (c == inSide) {
                if (side.size() == side.capacity()) return i;
                side.emplace_back(k * m + j + i, v[i]);
            }
            row[i] = c;
        }
        return n;
    }

    // codeOf: the byte that holds value v at state j, inSide for one that
    // the side table must hold. Made without a branch: over two letters,
    // whether an entry is the advance is a coin toss. The value below 254,
    // all ones for a larger advance, else 254.
    static constexpr std::uint8_t inSide = 254;
    static std::uint8_t codeOf(std::int32_t v, std::size_t j) {
        const auto u = static_cast<std::uint32_t>(v);
        const bool largeAdvance = (u == j + 1) & (u >= inSide);
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(u, inSide) |
                                         (0U - static_cast<std::uint32_t>(largeAdvance)));
    }
    // codesOf: row k's bytes, where a caller that does put's work itself
    // (a value at a time, in a loop of its own) stores codeOf's code of
    // each entry but those inSide, which only put stores.
    std::uint8_t* codesOf(std::size_t k) { return codes.data() + k * m; }

    // at: the value put at row k, state j; row letters().size() is all
    // zeros, the row of every byte outside the pattern.
    std::int32_t at(std::size_t k, std::size_t j) const { return valueOf(codes[k * m + j], k * m + j, j); }
    // step: the entry of byte c at state j, for a walk.
    std::int32_t step(unsigned char c, std::uint32_t j) const {
        const std::uint8_t* row = byteCodes[c];
        return valueOf(row[j], static_cast<std::size_t>(row - codes.data()) + j, j);
    }

    // columns says whether columns j to j + n - 1 are the automaton's, with
    // every row's entries at those states put, and columns 0 to j - 1 found
    // to be by the calls before; after it says no, it is not called again.
    bool columns(std::size_t j, std::size_t n);

    // copyTo writes the first count entries put, in the order they were
    // put, to cells (a TableView's layout).
    void copyTo(std::int32_t* cells, std::size_t count) const;

private:
    static constexpr std::uint8_t advance = 255;
    // valueOf: the value that code c holds for entry e at state j: a large
    // one is rare, so the branch to it is taken seldom.
    std::int32_t valueOf(std::uint8_t c, std::size_t e, std::size_t j) const {
        if (c < inSide) return c;
        return c == advance ? static_cast<std::int32_t>(j + 1) : sideValue(e);
    }
    CompactTable(std::string_view p, std::string_view letters);
    std::int32_t sideValue(std::size_t e) const;
    // columns' loops: over two rows, and over any number.
    bool twoRows(std::size_t j, std::size_t stop);
    bool anyRows(std::size_t j, std::size_t stop);
    // advanceCode: the code of the advance of state j, j + 1.
    static std::uint8_t advanceCode(std::size_t j) {
        return j + 1 < inSide ? static_cast<std::uint8_t>(j + 1) : advance;
    }
    // sidesAgree: whether row k's entries at j and x, both in the side
    // table or the advance of x beside one there, are the same value.
    bool sidesAgree(std::size_t k, std::size_t j, std::size_t x) const;

    std::string_view pat;
    std::size_t m, letterCount;
    std::array<std::size_t, 256> rowOf;                      // a letter's row
    std::array<const std::uint8_t*, 256> byteCodes;          // a byte's row, the zero row for one outside the pattern
    Zeroed<std::uint8_t> codes;                              // the letters' rows, then a zero row never written
    std::vector<std::pair<std::size_t, std::int32_t>> side;  // (entry, value), by entry
    std::size_t X = 0;                                       // the restart state of the next column
};

#endif
