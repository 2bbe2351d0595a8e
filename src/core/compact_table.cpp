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
// entries are compared as codes: the code at j of the value an entry at x
// holds is that entry's own code, but for the advance of x, x + 1, which at
// j is a plain value (254 for one in the side table). Two in the side table
// are compared by value. Each loop keeps the table's members in locals:
// as far as the compiler knows, they may change with any store.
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

bool CompactTable::twoRows(std::size_t j, std::size_t stop) {
    // Two letters, the common case, without the loop over the rows: pat[j]'s
    // row p holds the advance, the other row q column x's entry.
    const std::uint8_t* row[2] = {codes.data(), codes.data() + m};
    std::size_t x = X;
    bool same = true;
    for (; j < stop && same; ++j) {
        const std::size_t p = rowOf[static_cast<unsigned char>(pat[j])], q = 1 - p;
        const std::uint8_t was = row[q][x], is = row[q][j];
        const std::uint8_t should = was == advance ? backCode(x) : was;
        same &= (row[p][j] == advance) & (is == should);
        if (is == inSide && should == inSide) same &= sidesAgree(q, j, x);
        if (same) x = static_cast<std::size_t>(at(p, x));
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
        same &= c[p * width + j] == advance;
        const std::uint8_t back = backCode(x);
        for (std::size_t k = 0; k < rows; ++k) {
            const std::uint8_t was = c[k * width + x], is = c[k * width + j];
            const auto should =
                static_cast<std::uint8_t>(was ^ ((was ^ back) & (0U - static_cast<unsigned>(was == advance))));
            same &= (is == should) | (k == p);
            if (is == inSide && should == inSide && k != p) same &= sidesAgree(k, j, x);
        }
        if (same) x = static_cast<std::size_t>(at(p, x));
    }
    X = x;
    return same;
}

bool CompactTable::sidesAgree(std::size_t k, std::size_t j, std::size_t x) const { return at(k, j) == at(k, x); }

void CompactTable::copyTo(std::int32_t* cells, std::size_t count) const {
    for (std::size_t k = 0, e = 0; e < count; ++k)
        for (std::size_t j = 0; j < m && e < count; ++j, ++e) cells[e] = at(k, j);
}
