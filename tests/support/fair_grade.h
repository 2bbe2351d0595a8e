// fair_grade: the grade a fair grader gives a DFA table, worked out here by
// brute force over the definitions of doc/verdict.md's Scores, to hold the
// program's score against: it shares no code with the program's roots,
// slips, renumbering or score.
//
// - max is letters x m; wrong counts the entries that are not the
//   automaton's (correctCells, oracle.h); roots are found by walking the
//   student's own table from scratch for each entry;
// - a slip is tried as its definition says: every permutation of the rows,
//   the values state by state, and every place one value could be missing
//   or typed in excess; a renumbering, by trying every numbering of the
//   states 1..m-1;
// - a table of zeros scores 0; the automaton max; by follow-through a
//   slip or a renumbering max - 1, a table whose every spine entry is
//   wrong max - wrong, any other max - roots; strictly max - wrong;
// - a table the reader sees as numbered from 1 (every value 1..m+1, one of
//   them m+1) is graded one less, with one entry's cost, when that scores
//   more than as typed by follow-through.
#ifndef KMP_DFA_TESTS_FAIR_GRADE_H
#define KMP_DFA_TESTS_FAIR_GRADE_H

#include "oracle.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace fair {

using Cells = std::vector<std::int32_t>;

inline std::string lettersOf(const std::string& pat) {
    std::string s = pat;
    std::sort(s.begin(), s.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

inline std::size_t rowOf(const std::string& letters, char c) { return letters.find(c); }

// RootsModel: the differing entries of T split as the construction over
// the student's own table splits them. For each differing entry (c, j),
// the student's restart state of column j is where their own table's walk
// from state 0 goes over pat[1..j), each step to a state the construction
// could give from the last (0 to one more than it); the entry follows when
// c is not pat[j], the walk went through, and it is the student's entry
// for c at that state. Everything else that differs is a root.
struct RootsModel {
    std::vector<std::size_t> roots;  // entry numbers, ascending
    std::uint64_t follow = 0;
};

inline RootsModel rootsModel(const std::string& pat, const Cells& T, const Cells& A) {
    const std::string letters = lettersOf(pat);
    const std::size_t m = pat.size();
    RootsModel out;
    for (std::size_t k = 0; k < letters.size(); ++k)
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t e = k * m + j;
            if (T[e] == A[e]) continue;
            bool follows = false;
            if (j >= 1 && pat[j] != letters[k]) {
                std::int64_t s = 0;
                bool through = true;
                for (std::size_t i = 1; i < j && through; ++i) {
                    const std::int64_t t = T[rowOf(letters, pat[i]) * m + static_cast<std::size_t>(s)];
                    through = t >= 0 && t <= s + 1;
                    s = t;
                }
                follows = through && T[e] == T[k * m + static_cast<std::size_t>(s)];
            }
            if (follows)
                ++out.follow;
            else
                out.roots.push_back(e);
        }
    return out;
}

// roots: how many root mistakes T has.
inline std::uint64_t roots(const std::string& pat, const Cells& T, const Cells& A) {
    return rootsModel(pat, T, A).roots.size();
}

inline std::uint64_t wrong(const Cells& T, const Cells& A) {
    std::uint64_t n = 0;
    for (std::size_t e = 0; e < T.size(); ++e) n += T[e] != A[e];
    return n;
}

// slipExplains: whether one typing slip gives T from A, two or more
// entries differing.
inline bool slipExplains(const std::string& pat, const Cells& T, const Cells& A) {
    if (wrong(T, A) < 2) return false;
    const std::size_t m = pat.size(), L = lettersOf(pat).size(), n = T.size();
    std::vector<std::size_t> perm(L);
    std::iota(perm.begin(), perm.end(), 0);
    while (std::next_permutation(perm.begin(), perm.end())) {
        bool same = true;
        for (std::size_t k = 0; k < L && same; ++k)
            same = std::equal(T.begin() + static_cast<std::ptrdiff_t>(k * m),
                              T.begin() + static_cast<std::ptrdiff_t>((k + 1) * m),
                              A.begin() + static_cast<std::ptrdiff_t>(perm[k] * m));
        if (same) return true;
    }
    if (L >= 2 && m >= 2) {
        bool same = true;
        for (std::size_t q = 0; q < n && same; ++q) same = T[q] == A[q % L * m + q / L];
        if (same) return true;
    }
    for (std::size_t p = 0; p < n; ++p) {
        if (!std::equal(T.begin(), T.begin() + static_cast<std::ptrdiff_t>(p), A.begin())) break;
        bool late = true, early = true;
        for (std::size_t q = p + 1; q < n; ++q) late = late && T[q] == A[q - 1];
        for (std::size_t q = p; q + 1 < n; ++q) early = early && T[q] == A[q + 1];
        if (T[p] != A[p] && (late || early)) return true;
    }
    return false;
}

// renumbered: whether some numbering of the states 1..m-1 other than their
// own makes T of A: T[c][pi(s)] = pi(A[c][s]), with pi(0) = 0, pi(m) = m.
inline bool renumbered(const std::string& pat, const Cells& T, const Cells& A) {
    const std::size_t m = pat.size(), L = lettersOf(pat).size();
    if (m < 3 || m > 8) return false;  // two states to swap at least; brute force stays small
    std::vector<std::int32_t> pi(m + 1);
    std::iota(pi.begin(), pi.end(), 0);
    while (std::next_permutation(pi.begin() + 1, pi.begin() + static_cast<std::ptrdiff_t>(m))) {
        bool same = true;
        for (std::size_t k = 0; k < L && same; ++k)
            for (std::size_t s = 0; s < m && same; ++s)
                same = T[k * m + static_cast<std::size_t>(pi[s])] == pi[static_cast<std::size_t>(A[k * m + s])];
        if (same) return true;
    }
    return false;
}

inline bool oneMoreEach(const Cells& T, const Cells& A) {
    if (T.size() < 2) return false;
    for (std::size_t e = 0; e < T.size(); ++e)
        if (T[e] != A[e] + 1) return false;
    return true;
}

inline bool spineWrong(const std::string& pat, const Cells& T) {
    const std::string letters = lettersOf(pat);
    const std::size_t m = pat.size();
    for (std::size_t j = 0; j < m; ++j)
        if (T[rowOf(letters, pat[j]) * m + j] == static_cast<std::int32_t>(j + 1)) return false;
    return true;
}

// swapped12: the automaton of pat with its states 1 and 2 swapped, each
// entry and each state it goes to (m >= 3): a renumbering.
inline Cells swapped12(const std::string& pat) {
    const Cells A = correctCells(pat);
    const std::size_t m = pat.size(), L = A.size() / m;
    std::vector<std::int32_t> pi(m + 1);
    std::iota(pi.begin(), pi.end(), 0);
    std::swap(pi[1], pi[2]);
    Cells T(A.size());
    for (std::size_t k = 0; k < L; ++k)
        for (std::size_t s = 0; s < m; ++s)
            T[k * m + static_cast<std::size_t>(pi[s])] = pi[static_cast<std::size_t>(A[k * m + s])];
    return T;
}

// withMatchColumn: the automaton of pat with a state for the full match,
// rows of m + 1: state m's column is its restart state's, the longest
// proper border of pat.
inline Cells withMatchColumn(const std::string& pat) {
    const Cells A = correctCells(pat);
    const std::size_t m = pat.size(), L = A.size() / m;
    std::size_t border = m - 1;
    while (border > 0 && pat.compare(0, border, pat, m - border, border) != 0) --border;
    Cells T;
    for (std::size_t k = 0; k < L; ++k) {
        T.insert(T.end(), A.begin() + static_cast<std::ptrdiff_t>(k * m),
                 A.begin() + static_cast<std::ptrdiff_t>((k + 1) * m));
        T.push_back(A[k * m + border]);
    }
    return T;
}

// Grade: points of max, and what explained the table ("slip",
// "renumbering", "convention", "zeros" or "").
struct Grade {
    std::uint64_t points = 0, max = 0;
    std::string cause;
    bool fromOne = false;  // graded as its values one less, states numbered from 1
};

// typed: the grade of T as it stands, by follow-through or strictly.
inline Grade typed(const std::string& pat, const Cells& T, bool strict) {
    const Cells A = correctCells(pat);
    const std::uint64_t max = T.size(), w = wrong(T, A);
    if (std::all_of(T.begin(), T.end(), [](std::int32_t v) { return v == 0; })) return {0, max, "zeros"};
    std::string cause = slipExplains(pat, T, A) ? "slip"
                        : renumbered(pat, T, A) ? "renumbering"
                        : oneMoreEach(T, A)     ? "convention"
                                                : "";
    if (w == 0) return {max, max, ""};
    if (strict) return {max - w, max, cause};
    if (!cause.empty()) return {max - 1, max, cause};
    if (spineWrong(pat, T)) return {max - w, max, ""};
    return {max - std::min(max, roots(pat, T, A)), max, ""};
}

// grade: the fair grade of T, with the reader's numbering from 1 weighed.
inline Grade grade(const std::string& pat, const Cells& T, bool strict) {
    const std::int32_t m = static_cast<std::int32_t>(pat.size());
    const bool looks = T.size() >= 2 &&
                       std::all_of(T.begin(), T.end(), [&](std::int32_t v) { return v >= 1 && v <= m + 1; }) &&
                       std::find(T.begin(), T.end(), m + 1) != T.end();
    const Grade asTyped = typed(pat, T, strict);
    if (!looks) return asTyped;
    Cells less = T;
    for (std::int32_t& v : less) --v;
    const Grade lessFollow = typed(pat, less, false), typedFollow = typed(pat, T, false);
    const bool take =
        typedFollow.cause == "convention" || (lessFollow.points > 0 && lessFollow.points - 1 > typedFollow.points);
    if (!take) return asTyped;
    Grade g = typed(pat, less, strict);
    g.points = g.points > 0 ? g.points - 1 : 0;
    g.fromOne = true;
    if (g.cause.empty() && wrong(less, correctCells(pat)) == 0) g.cause = "convention";
    return g;
}

}  // namespace fair

#endif
