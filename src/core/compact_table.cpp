// compact_table: a typed table a byte an entry, checked as it comes; see
// compact_table.h.
#include "compact_table.h"

#include "automaton.h"

#include <new>

namespace {
// The side table's room: an entry in 32 of the table, and a few more for a
// small one. A correct table has none (every entry is at most its state +
// 1, so a large one is an advance or a restart's large value, which over a
// random pattern never comes); one with many large values is held plainly.
std::size_t sideRoom(std::size_t entries) { return entries / 32 + 64; }
}  // namespace

CompactTable::CompactTable(std::string_view p, std::string_view letters)
    : pat(p), m(p.size()), letterCount(letters.size()), rowOf(letterRows(letters)), byteCodes{} {}

std::unique_ptr<CompactTable> CompactTable::make(std::string_view pat, std::string_view letters) {
    try {
        std::unique_ptr<CompactTable> t(new CompactTable(pat, letters));
        const std::size_t entries = pat.size() * letters.size();
        t->codes.reset(entries + pat.size());
        // The rows' pages asked for at once (pages.h), the zero row's never.
        if (entries >= prepareFrom) prepareBlock(t->codes.data(), entries);
        t->byteCodes.fill(t->codes.data() + entries);
        for (std::size_t k = 0; k < letters.size(); ++k)
            t->byteCodes[static_cast<unsigned char>(letters[k])] = t->codes.data() + k * pat.size();
        t->side.reserve(sideRoom(entries));
        return t;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::int32_t CompactTable::sideValue(std::size_t e) const {
    const auto it =
        std::lower_bound(side.begin(), side.end(), e,
                         [](const std::pair<std::size_t, std::int32_t>& s, std::size_t at) { return s.first < at; });
    return it->second;
}

// Column j is column x but for the advance in pat[j]'s row, and its
// entries are compared as codes: a value below 254 is its own code at any
// state, and one above, 254 at any state but the one it is the advance of
// (255 there), is compared by value when both codes say 254. Each loop keeps
// the table's members in locals: as far as the compiler knows, they may
// change with any store.
bool CompactTable::columns(std::size_t j, std::size_t n) {
    bool same = true;
    if (j == 0 && n > 0) {
        const std::size_t p = rowOf[static_cast<unsigned char>(pat[0])];
        for (std::size_t k = 0; k < letterCount; ++k) same &= at(k, 0) == (k == p ? 1 : 0);
        ++j;
        --n;
    }
    return same && (letterCount == 2 ? twoRows(j, j + n) : anyRows(j, j + n));
}

namespace {
// laterCode: the code at a later state of the value whose code at x is
// was: 254 for x's own large advance.
std::uint8_t laterCode(std::uint8_t was) { return was == 255 ? CompactTable::inSide : was; }
}  // namespace

bool CompactTable::twoRows(std::size_t j, std::size_t stop) {
    // Two letters, the common case, without the loop over the rows: pat[j]'s
    // row p holds the advance, the other row q column x's entry.
    const std::uint8_t* row[2] = {codes.data(), codes.data() + m};
    std::size_t x = X;
    bool same = true;
    for (; j < stop && same; ++j) {
        const std::size_t p = rowOf[static_cast<unsigned char>(pat[j])], q = 1 - p;
        const std::uint8_t is = row[q][j], should = laterCode(row[q][x]);
        same &= (row[p][j] == advanceCode(j)) & (is == should);
        if (is == inSide && should == inSide) same &= sidesAgree(q, j, x);
        // The next restart, mostly a small state, read straight from its
        // byte: the chain of these loads is what the check waits on.
        const std::uint8_t next = row[p][x];
        x = next < inSide ? next : static_cast<std::size_t>(at(p, x));
    }
    X = x;
    return same;
}

bool CompactTable::anyRows(std::size_t j, std::size_t stop) {
    const std::uint8_t* c = codes.data();
    const std::size_t rows = letterCount, width = m;
    std::size_t x = X;
    bool same = true;
    for (; j < stop && same; ++j) {
        const std::size_t p = rowOf[static_cast<unsigned char>(pat[j])];
        same &= c[p * width + j] == advanceCode(j);
        for (std::size_t k = 0; k < rows; ++k) {
            const std::uint8_t is = c[k * width + j], should = laterCode(c[k * width + x]);
            same &= (is == should) | (k == p);
            if (is == inSide && should == inSide && k != p) same &= sidesAgree(k, j, x);
        }
        const std::uint8_t next = c[p * width + x];
        x = next < inSide ? next : static_cast<std::size_t>(at(p, x));
    }
    X = x;
    return same;
}

bool CompactTable::sidesAgree(std::size_t k, std::size_t j, std::size_t x) const { return at(k, j) == at(k, x); }

void CompactTable::copyTo(std::int32_t* cells, std::size_t count) const {
    for (std::size_t k = 0, e = 0; e < count; ++k)
        for (std::size_t j = 0; j < m && e < count; ++j, ++e) cells[e] = at(k, j);
}
