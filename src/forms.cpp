// forms: the forms of a pattern's KMP table from its prefix function; see forms.h.
#include "forms.h"

#include "automaton.h"

#include <array>

namespace {

struct Named {
    TableForm form;
    std::string_view name, title;
};

// A form's words are looked up here in both directions. The first row also answers for a form that
// has no row, so the DFA must stay first.
constexpr Named names[] = {
    {TableForm::dfa, "dfa", "the DFA"},
    {TableForm::dfaMatch, "dfa-match", "the DFA with a state for the match"},
    {TableForm::pi, "pi", "the failure function, \xCF\x80"},
    {TableForm::next, "next", "next, 0-based"},
    {TableForm::next1, "next1", "next, 1-based"},
    {TableForm::nextval, "nextval", "nextval, 0-based"},
    {TableForm::nextval1, "nextval1", "nextval, 1-based"},
};

const Named& named(TableForm form) {
    for (const Named& n : names)
        if (n.form == form) return n;
    return names[0];
}

}  // namespace

std::string_view formName(TableForm form) { return named(form).name; }

std::string_view formTitle(TableForm form) { return named(form).title; }

// The match is exact, case included; an unknown or empty name gives nullopt rather than the
// fallback row.
std::optional<TableForm> formNamed(std::string_view name) {
    for (const Named& n : names)
        if (n.name == name) return n.form;
    return std::nullopt;
}

std::size_t formEntries(TableForm form, std::size_t m, std::size_t letters) {
    switch (form) {
    case TableForm::dfa:
        return letters * m;
    case TableForm::dfaMatch:
        return letters * (m + 1);
    default:
        return m;
    }
}

// For abab the result is 0, 0, 1, 2. The time is linear in m: k rises by at most one per q, and
// each fallback lowers it.
std::vector<std::int32_t> prefixFunction(std::string_view pat) {
    const std::size_t m = pat.size();
    std::vector<std::int32_t> pi(m, 0);
    // k is pi[q - 1], the longest border of pat[0..q); each longer border
    // of pat[0..q] is a border of it followed by pat[q].
    std::size_t k = 0;
    for (std::size_t q = 1; q < m; ++q) {
        while (k > 0 && pat[k] != pat[q]) k = static_cast<std::size_t>(pi[k - 1]);
        if (pat[k] == pat[q]) ++k;
        pi[q] = static_cast<std::int32_t>(k);
    }
    return pi;
}

std::vector<std::int32_t> failureValues(std::string_view pat, const std::vector<std::int32_t>& pi, TableForm form) {
    const std::size_t m = pat.size();
    if (form == TableForm::pi) return pi;
    std::vector<std::int32_t> v(m, -1);
    // The prefix function moves one place right behind a leading -1, and its last value drops out:
    // abab gives -1, 0, 0, 1.
    for (std::size_t j = 1; j < m; ++j) v[j] = pi[j - 1];  // next
    // Where pat[j] equals pat[k], falling back to k would fail on the same character, so j takes
    // k's own value. For abab this gives -1, 0, -1, 0.
    if (form == TableForm::nextval || form == TableForm::nextval1)
        // nextval[k] for k = next[j] < j is already the improved one.
        for (std::size_t j = 1; j < m; ++j) {
            const auto k = static_cast<std::size_t>(v[j]);
            if (pat[k] == pat[j]) v[j] = v[k];
        }
    // The shift to 1-based comes last, because the loop above uses the values as 0-based positions
    // in pat.
    if (firstIndex(form) == 1)
        for (std::int32_t& x : v) ++x;
    return v;
}

std::vector<std::int32_t> answerKey(std::string_view pat, std::string_view letters, TableForm form) {
    if (isFailureForm(form)) return failureValues(pat, prefixFunction(pat), form);
    std::vector<std::int32_t> A = kmpAutomaton(pat, letters);
    if (form == TableForm::dfa || pat.empty()) return A;
    // After a full match the automaton goes on as from the longest border, so the match column
    // repeats column restart: column 2 for abab. The return for an empty pat keeps m - 1 in range.
    const std::size_t m = pat.size(), restart = static_cast<std::size_t>(prefixFunction(pat)[m - 1]);
    std::vector<std::int32_t> key(letters.size() * (m + 1));
    for (std::size_t k = 0; k < letters.size(); ++k) {
        for (std::size_t j = 0; j < m; ++j) key[k * (m + 1) + j] = A[k * m + j];
        key[k * (m + 1) + m] = A[k * m + restart];
    }
    return key;
}

std::vector<std::int32_t> failureLinks(const std::vector<std::int32_t>& values, TableForm form) {
    const std::size_t m = values.size();
    std::vector<std::int32_t> link(m, -1);
    if (form == TableForm::pi) {
        // Position j falls back by the value before it, so the last value of a pi table reaches no
        // link.
        for (std::size_t j = 1; j < m; ++j) link[j] = values[j - 1];
        return link;
    }
    const std::int32_t less = firstIndex(form) == 1 ? 1 : 0;
    for (std::size_t j = 0; j < m; ++j)
        // A 1-based value of the least 32-bit integer is no link at all.
        link[j] = values[j] == INT32_MIN ? INT32_MIN : values[j] - less;
    return link;
}

std::optional<std::vector<std::int32_t>> linkedAutomaton(std::string_view pat, std::string_view letters,
                                                         const std::vector<std::int32_t>& link) {
    const std::size_t m = pat.size(), L = letters.size();
    if (m == 0) return std::vector<std::int32_t>{};
    if (link.size() != m || link[0] != -1) return std::nullopt;
    // A link must point to an earlier column, which the loop below has then already filled.
    for (std::size_t j = 1; j < m; ++j)
        if (link[j] < -1 || link[j] >= static_cast<std::int32_t>(j)) return std::nullopt;
    const std::array<std::size_t, 256> row = letterRows(letters);
    std::vector<std::int32_t> cells(L * m, 0);
    for (std::size_t j = 0; j < m; ++j) {
        // A link of -1 leaves the column at zero, a restart for every letter. The copy must
        // precede the match entry, which it would otherwise overwrite. In abab, column 2 comes out
        // the same from link 0 or -1, since they differ only in the letter a, set to 3 next.
        if (link[j] >= 0)
            for (std::size_t k = 0; k < L; ++k) cells[k * m + j] = cells[k * m + static_cast<std::size_t>(link[j])];
        cells[row[static_cast<unsigned char>(pat[j])] * m + j] = static_cast<std::int32_t>(j + 1);
    }
    return cells;
}
