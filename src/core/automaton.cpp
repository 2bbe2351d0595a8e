// automaton: the textbook KMP automaton, built and checked column by column.
#include "automaton.h"

std::string distinctLetters(std::string_view pat) {
    std::array<bool, 256> seen{};
    for (char c : pat) seen[static_cast<unsigned char>(c)] = true;
    // Walking the codes upwards yields the letters already in unsigned
    // order; sorting the chars would put bytes above 127 first, as char is
    // signed here.
    std::string letters;
    for (int c = 0; c < 256; ++c)
        if (seen[c]) letters += static_cast<char>(c);
    return letters;
}

std::array<std::size_t, 256> letterRows(std::string_view uniqs) {
    std::array<std::size_t, 256> row{};
    for (std::size_t k = 0; k < uniqs.size(); ++k) row[static_cast<unsigned char>(uniqs[k])] = k;
    return row;
}

std::vector<std::int32_t> kmpAutomaton(std::string_view pat, std::string_view uniqs,
                                       std::vector<std::int32_t>* restarts) {
    const std::size_t m = pat.size(), letters = uniqs.size();
    std::vector<std::int32_t> cells(letters * m, 0);
    if (restarts) restarts->assign(m, 0);
    if (m == 0) return cells;
    const std::array<std::size_t, 256> row = letterRows(uniqs);
    cells[row[static_cast<unsigned char>(pat[0])] * m] = 1;
    std::size_t X = 0;
    for (std::size_t j = 1; j < m; ++j) {
        if (restarts) (*restarts)[j] = static_cast<std::int32_t>(X);
        for (std::size_t k = 0; k < letters; ++k) cells[k * m + j] = cells[k * m + X];
        const std::size_t p = row[static_cast<unsigned char>(pat[j])] * m;
        cells[p + j] = static_cast<std::int32_t>(j + 1);
        X = static_cast<std::size_t>(cells[p + X]);
    }
    return cells;
}

bool isKmpAutomaton(const TableView& table) {
    const std::string_view pat = table.pat, uniqs = table.letters;
    const std::int32_t* cells = table.cells;
    const std::size_t m = pat.size(), letters = uniqs.size();
    if (m == 0) return true;
    const std::array<std::size_t, 256> row = letterRows(uniqs);
    const std::size_t first = row[static_cast<unsigned char>(pat[0])];
    for (std::size_t k = 0; k < letters; ++k)
        if (cells[k * m] != (k == first ? 1 : 0)) return false;
    // Column X < j has been checked by the time column j is, so the table's
    // own entries there are the automaton's, and X read from them stays a
    // state below j.
    // A column's entries are all compared before it is judged, with its
    // letter's entry told apart by arithmetic: a branch on k == p, half the
    // time wrong over a random pattern, made the check of a large table over
    // ab several times slower (bench/README.md#verdict).
    std::size_t X = 0;
    for (std::size_t j = 1; j < m; ++j) {
        const std::size_t p = row[static_cast<unsigned char>(pat[j])];
        bool differs = cells[p * m + j] != static_cast<std::int32_t>(j + 1);
        for (std::size_t k = 0; k < letters; ++k) differs |= (cells[k * m + j] != cells[k * m + X]) & (k != p);
        if (differs) return false;
        X = static_cast<std::size_t>(cells[p * m + X]);
    }
    return true;
}
