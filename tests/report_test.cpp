// The report of a check against a model of it written here from the
// definitions alone: the automaton by trying every prefix (oracle.h), the
// shortest text by trying every text in order of length and then letters,
// each search of it by walking it step by step, each reason's border by
// trying every prefix of the pattern against the text read, each restart
// state as the longest proper border, and each slip by trying every way of
// making it. The tables are small (patterns of up to 4 letters over ab and
// abc), so that every text up to the length that must tell two tables apart
// can be tried.
#include "report.h"
#include "support/fair_grade.h"
#include "support/oracle.h"
#include "table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::int32_t>;

std::string distinct(const std::string& pat) {
    std::string s = pat;
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

Cells flat(const std::string& pat) {
    Cells A;
    for (const auto& row : correctTable(pat)) A.insert(A.end(), row.begin(), row.end());
    return A;
}

// What a search of text reports over cells: found at an offset or not,
// after how many steps, walked one step at a time.
struct Said {
    bool found = false;
    std::int64_t offset = 0, compares = 0;
    bool operator==(const Said& o) const {
        return found == o.found && compares == o.compares && (!found || offset == o.offset);
    }
};

Said search(const Cells& cells, std::size_t m, const std::vector<std::size_t>& text) {
    std::int64_t j = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        j = cells[text[i] * m + static_cast<std::size_t>(j)];
        if (j == static_cast<std::int64_t>(m))
            return {true, static_cast<std::int64_t>(i + 1) - static_cast<std::int64_t>(m),
                    static_cast<std::int64_t>(i + 1)};
        if (j < 0 || j > static_cast<std::int64_t>(m)) return {false, 0, static_cast<std::int64_t>(i + 1)};
    }
    return {false, 0, static_cast<std::int64_t>(text.size())};
}

// The first text, by length and then letter numbers, that the two search
// differently; none when no text of up to m x m + 1 letters does (two
// walks of m states each that are told apart at all are told apart by then).
std::optional<std::vector<std::size_t>> firstDifference(const Cells& M, const Cells& A, std::size_t m,
                                                        std::size_t letters) {
    for (std::size_t n = 1; n <= m * m + 1; ++n) {
        std::vector<std::size_t> text(n, 0);
        while (true) {
            if (!(search(M, m, text) == search(A, m, text))) return text;
            std::size_t i = n;
            while (i > 0 && text[i - 1] + 1 == letters) text[--i] = 0;
            if (i == 0) break;
            ++text[i - 1];
        }
    }
    return std::nullopt;
}

// The longest prefix of pat that s ends with, of at most most letters.
std::size_t longestPrefixEnding(const std::string& pat, const std::string& s, std::size_t most) {
    for (std::size_t t = std::min({most, pat.size(), s.size()}); t > 0; --t)
        if (s.compare(s.size() - t, t, pat, 0, t) == 0) return t;
    return 0;
}

// The slip a model finds: every way of making each kind tried, in the
// report's order (Slip).
Slip modelSlip(const Cells& M, const Cells& A, std::size_t m, std::size_t letters, std::size_t differing) {
    Slip s;
    const std::size_t L = M.size();
    if (differing < 2) return s;
    if (letters >= 2) {
        std::vector<std::size_t> rows(letters);
        std::iota(rows.begin(), rows.end(), 0);
        do {
            bool all = true;
            for (std::size_t k = 0; k < letters && all; ++k)
                all = std::equal(M.begin() + static_cast<std::ptrdiff_t>(k * m),
                                 M.begin() + static_cast<std::ptrdiff_t>((k + 1) * m),
                                 A.begin() + static_cast<std::ptrdiff_t>(rows[k] * m));
            if (all) return {Slip::Kind::rowsPermuted, rows, 0};
        } while (std::next_permutation(rows.begin(), rows.end()));
        if (m >= 2) {
            Cells byState;  // A's values typed state by state
            for (std::size_t j = 0; j < m; ++j)
                for (std::size_t k = 0; k < letters; ++k) byState.push_back(A[k * m + j]);
            if (byState == M) return {Slip::Kind::stateByState, {}, 0};
        }
    }
    std::size_t p = 0;
    while (M[p] == A[p]) ++p;
    // One too many at p: A with a value put in at p, cut to L.
    for (std::int32_t v : M) {
        Cells made(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(p));
        made.push_back(v);
        made.insert(made.end(), A.begin() + static_cast<std::ptrdiff_t>(p), A.end());
        made.resize(L);
        if (made == M) return {Slip::Kind::oneTooMany, {}, p};
    }
    // One missing at p: A with value p left out, and any value last.
    Cells made(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(p));
    made.insert(made.end(), A.begin() + static_cast<std::ptrdiff_t>(p) + 1, A.end());
    made.push_back(M.back());
    if (made == M) return {Slip::Kind::oneMissing, {}, p};
    return s;
}

// The tables tried for pat: the automaton, each with one entry changed,
// its rows permuted, its values typed state by state, one value put in
// or left out anywhere, and random ones.
std::vector<Cells> tablesFor(const std::string& pat, std::mt19937& rng) {
    const Cells A = flat(pat);
    const std::size_t m = pat.size(), letters = distinct(pat).size(), L = A.size();
    std::vector<Cells> all{A};
    for (std::size_t e = 0; e < L; ++e) {
        Cells t = A;
        t[e] = (t[e] + 1 + static_cast<std::int32_t>(rng() % m)) % static_cast<std::int32_t>(m + 1);
        all.push_back(t);
    }
    if (letters >= 2) {
        Cells t(A.begin() + static_cast<std::ptrdiff_t>(m), A.end());
        t.insert(t.end(), A.begin(), A.begin() + static_cast<std::ptrdiff_t>(m));
        all.push_back(t);
        Cells s;
        for (std::size_t j = 0; j < m; ++j)
            for (std::size_t k = 0; k < letters; ++k) s.push_back(A[k * m + j]);
        all.push_back(s);
    }
    for (std::size_t p = 0; p < L; ++p) {
        Cells more = A;
        more.insert(more.begin() + static_cast<std::ptrdiff_t>(p), static_cast<std::int32_t>(rng() % (m + 1)));
        more.resize(L);
        all.push_back(more);
        Cells fewer = A;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(p));
        fewer.push_back(static_cast<std::int32_t>(rng() % (m + 1)));
        all.push_back(fewer);
    }
    for (int n = 0; n < 12; ++n) {
        Cells t(L);
        // Mostly states, now and then one that is not (a stray).
        for (std::int32_t& v : t) v = static_cast<std::int32_t>(rng() % (m + 2)) - (rng() % 16 == 0 ? 3 : 0);
        all.push_back(t);
    }
    return all;
}

TEST(Report, EveryFactAgreesWithTheModel) {
    std::mt19937 rng(20261221);
    int differs = 0, renumbered = 0, slips = 0, restarts = 0, parts = 0;
    // Up to 4 letters over ab and 3 over abc: every text up to m x m + 1
    // letters is tried for a table that no text tells apart.
    for (const std::string alphabet : {"ab", "abc"}) {
        for (std::size_t m = 1; m <= 5 - alphabet.size() + 1; ++m) {
            for (int draw = 0; draw < 6; ++draw) {
                std::string pat;
                for (std::size_t i = 0; i < m; ++i) pat += alphabet[rng() % alphabet.size()];
                const std::string letters = distinct(pat);
                const Cells A = flat(pat);
                for (const Cells& M : tablesFor(pat, rng)) {
                    const TableView t{pat, letters, M.data()};
                    const Report r = reportOf(t, compare(t));
                    const std::string where = pat + " [" + ::testing::PrintToString(M) + "]";
                    std::size_t differing = 0;
                    for (std::size_t e = 0; e < M.size(); ++e) differing += M[e] != A[e];
                    ASSERT_EQ(r.differing, differing) << where;
                    ASSERT_EQ(r.right, M.size() - differing) << where;
                    ASSERT_EQ(r.entries(), M.size()) << where;
                    ASSERT_TRUE(std::equal(A.begin(), A.end(), r.automaton())) << where;
                    if (differing == 0) {
                        ASSERT_EQ(r.result, TableResult::automaton) << where;
                        ASSERT_TRUE(r.wrong.empty()) << where;
                        continue;
                    }
                    // Each differing entry, in order, with its reason.
                    ASSERT_EQ(r.wrong.size(), differing) << where;
                    std::size_t n = 0;
                    for (std::size_t e = 0; e < M.size(); ++e) {
                        if (M[e] == A[e]) continue;
                        const ReportEntry& d = r.wrong[n++];
                        const std::size_t k = e / m, j = e % m;
                        const std::string read = pat.substr(0, j) + letters[k];
                        ASSERT_EQ(d.index, e) << where;
                        ASSERT_EQ(d.row, k) << where;
                        ASSERT_EQ(d.letter, static_cast<unsigned char>(letters[k])) << where;
                        ASSERT_EQ(d.state, j) << where;
                        ASSERT_EQ(d.value, M[e]) << where;
                        ASSERT_EQ(d.should, A[e]) << where;
                        ASSERT_TRUE(d.told) << where;
                        ASSERT_EQ(d.read, read) << where;
                        ASSERT_EQ(d.border, pat.substr(0, longestPrefixEnding(pat, read, m))) << where;
                        if (letters[k] == pat[j]) {
                            ASSERT_EQ(d.rule, ReportEntry::Rule::continues) << where;
                        } else if (j == 0) {
                            ASSERT_EQ(d.rule, ReportEntry::Rule::stays) << where;
                        } else {
                            ASSERT_EQ(d.rule, ReportEntry::Rule::restart) << where;
                            const std::size_t X = longestPrefixEnding(pat, pat.substr(0, j), j - 1);
                            ASSERT_EQ(static_cast<std::size_t>(d.restart), X) << where;
                            ASSERT_EQ(A[e], A[k * m + X]) << where;  // the entry is its restart column's
                            ++restarts;
                        }
                    }
                    const Slip s = modelSlip(M, A, m, letters.size(), differing);
                    ASSERT_EQ(r.slip.kind, s.kind) << where;
                    if (s.kind == Slip::Kind::rowsPermuted) {
                        ASSERT_EQ(r.slip.rows, s.rows) << where;
                    }
                    if (s.kind == Slip::Kind::oneTooMany || s.kind == Slip::Kind::oneMissing) {
                        ASSERT_EQ(r.slip.at, s.at) << where;
                    }
                    slips += s.kind != Slip::Kind::none;
                    ASSERT_EQ(r.fit.kind, Fit::Kind::none) << where;
                    // The shortest text, both searches of it and where they part.
                    const auto text = firstDifference(M, A, m, letters.size());
                    if (!text) {
                        ASSERT_EQ(r.result, TableResult::renumbered) << where;
                        ASSERT_TRUE(r.shortest.empty()) << where;
                        ++renumbered;
                        continue;
                    }
                    ++differs;
                    ASSERT_EQ(r.result, TableResult::differs) << where;
                    std::string bytes;
                    for (const std::size_t k : *text) bytes += letters[k];
                    ASSERT_EQ(r.shortest, bytes) << where;
                    const Said mine = search(M, m, *text), theirs = search(A, m, *text);
                    ASSERT_EQ(r.thisMatrix.found, mine.found) << where;
                    ASSERT_EQ(r.thisMatrix.compares, mine.compares) << where;
                    if (mine.found) {
                        ASSERT_EQ(r.thisMatrix.offset, mine.offset) << where;
                    }
                    ASSERT_EQ(r.theAutomaton.found, theirs.found) << where;
                    ASSERT_EQ(r.theAutomaton.compares, theirs.compares) << where;
                    if (theirs.found) {
                        ASSERT_EQ(r.theAutomaton.offset, theirs.offset) << where;
                    }
                    // Both walks in one state until a letter sends them apart.
                    Parting p;
                    std::int32_t j = 0;
                    for (std::size_t i = 0; i < text->size() && j >= 0 && j < static_cast<std::int32_t>(m); ++i) {
                        const std::size_t e = (*text)[i] * m + static_cast<std::size_t>(j);
                        if (M[e] != A[e]) {
                            p = {i + 1, (*text)[i], j, M[e], A[e]};
                            break;
                        }
                        j = A[e];
                    }
                    ASSERT_EQ(r.part.i, p.i) << where;
                    ASSERT_EQ(r.part.k, p.k) << where;
                    ASSERT_EQ(r.part.j, p.j) << where;
                    ASSERT_EQ(r.part.v, p.v) << where;
                    ASSERT_EQ(r.part.t, p.t) << where;
                    parts += p.i != 0;
                }
            }
        }
    }
    // Every kind of fact was met.
    EXPECT_GT(differs, 100);
    EXPECT_GT(renumbered, 0);
    EXPECT_GT(slips, 20);
    EXPECT_GT(restarts, 20);
    EXPECT_GT(parts, 100);
}

// A table numbered from 1 is graded so when, each value one less, it is the
// automaton or, unless it searches as the automaton does, differs in fewer
// entries; its cells are left as they are graded.
TEST(Report, StatesNumberedFromOneWhenTheyCheckBetterSo) {
    std::mt19937 rng(11);
    int taken = 0, left = 0;
    for (const std::string pat : {"ababac", "aab", "abcab", "b", "aaab"}) {
        const std::string letters = distinct(pat);
        const Cells A = flat(pat);
        const std::size_t m = pat.size();
        for (int draw = 0; draw < 200; ++draw) {
            Cells cells = A;
            for (std::int32_t& v : cells) v += 1;  // the automaton numbered from 1
            for (int n = static_cast<int>(rng() % 4); n > 0; --n)
                cells[rng() % cells.size()] = static_cast<std::int32_t>(1 + rng() % (m + 1));
            if (rng() % 3 == 0)  // or a table that is right as it stands, here and there
                for (std::size_t e = 0; e < cells.size(); ++e)
                    if (rng() % 2) cells[e] = std::max(1, A[e]);
            const Cells typed = cells, less = [&] {
                Cells c = typed;
                for (std::int32_t& v : c) --v;
                return c;
            }();
            const TableView t{pat, letters, cells.data()};
            Report r = reportOf(t, compare(t));
            const std::uint64_t differing = r.differing;
            std::uint64_t lessDiffering = 0;
            for (std::size_t e = 0; e < A.size(); ++e) lessDiffering += less[e] != A[e];
            // Taken when it scores more by follow-through, its one entry
            // counted, than the values as typed (a fair grader's score):
            // never on a tie, nor for one entry (it took fewer entries
            // differing before, a tie included).
            const std::uint64_t shifted = fair::typed(pat, less, false).points,
                                asTyped = fair::typed(pat, typed, false).points;
            const bool better =
                A.size() >= 2 && (fair::oneMoreEach(typed, A) || (shifted > 0 && shifted - 1 > asTyped));
            preferFromOne(t, cells.data(), r);
            const std::string where = pat + " " + ::testing::PrintToString(typed);
            ASSERT_EQ(r.fromOne, better) << where;
            ASSERT_EQ(cells, better ? less : typed) << where;
            ASSERT_EQ(r.differing, better ? lessDiffering : differing) << where;
            (better ? taken : left) += 1;
        }
    }
    EXPECT_GT(taken, 50);
    EXPECT_GT(left, 50);
}

TEST(Report, ListedEntriesAreTheFirstAndDifferingCountsThemAll) {
    const std::string pat = "ababac", letters = "abc";
    const Cells cells(18, 0);  // all 0: the automaton's ten that are not differ
    const TableView t{pat, letters, cells.data()};
    const Report all = reportOf(t, compare(t)), some = reportOf(t, compare(t), 2);
    ASSERT_EQ(all.differing, 10u);
    ASSERT_EQ(all.wrong.size(), 10u);
    ASSERT_EQ(some.differing, 10u);
    ASSERT_EQ(some.wrong.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) EXPECT_EQ(some.wrong[n].index, all.wrong[n].index);
}

TEST(Report, ReasonsAreToldUpToTheirStateAndNotBeyond) {
    // A pattern of 45 a's and a b: every entry of b's row but the last is
    // 0, so a table of all zeros differs in a's row, all 45 states, and
    // at b's last.
    const std::string pat = std::string(45, 'a') + "b", letters = "ab";
    const Cells cells(2 * pat.size(), 0);
    const TableView t{pat, letters, cells.data()};
    const Report r = reportOf(t, compare(t));
    for (const ReportEntry& d : r.wrong) {
        EXPECT_EQ(d.told, d.state + 1 <= Report::reasonsUpTo) << d.state;
        if (!d.told) {
            EXPECT_TRUE(d.read.empty() && d.border.empty()) << d.state;
        }
    }
    EXPECT_TRUE(std::any_of(r.wrong.begin(), r.wrong.end(), [](const ReportEntry& d) { return !d.told; }));
}

TEST(Report, ResultsHaveOneName) {
    const struct {
        TableResult r;
        const char* name;
    } cases[] = {{TableResult::automaton, "automaton"},
                 {TableResult::differs, "differs"},
                 {TableResult::renumbered, "renumbered"},
                 {TableResult::gaveUp, "gave_up"},
                 {TableResult::trouble, "trouble"}};
    for (const auto& c : cases) EXPECT_STREQ(resultName(c.r), c.name);
}

// The fit of k bare values, by the model: all right so far; or one missing
// at the first that differs (each later one the automaton's next); or, for
// exactly one value over, one too many there (each later one the
// automaton's before it).
Fit modelFit(const Cells& values, std::size_t k, const Cells& A) {
    const std::size_t L = A.size();
    std::size_t p = 0;
    while (p < std::min(k, L) && values[p] == A[p]) ++p;
    if (p == std::min(k, L)) return {Fit::Kind::right, p};
    if (k < L) {
        Cells made(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(p));
        made.insert(made.end(), A.begin() + static_cast<std::ptrdiff_t>(p) + 1, A.end());
        made.resize(k);
        if (std::equal(made.begin(), made.end(), values.begin())) return {Fit::Kind::missing, p};
    } else if (k == L + 1) {
        Cells made(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(p));
        made.push_back(values[p]);
        made.insert(made.end(), A.begin() + static_cast<std::ptrdiff_t>(p), A.end());
        if (std::equal(made.begin(), made.end(), values.begin())) return {Fit::Kind::tooMany, p};
    }
    return {};
}

TEST(Report, OfATableNotReadWholeAgreesWithTheModel) {
    std::mt19937 rng(7);
    int kinds[4] = {};
    for (const std::string pat : {"ababac", "aab", "abcab", "b"}) {
        const std::string letters = distinct(pat);
        const Cells A = flat(pat);
        const std::size_t L = A.size(), m = pat.size();
        for (int draw = 0; draw < 300; ++draw) {
            // Bare values: the automaton's with a slip or a change, then
            // cut or lengthened, or labelled rows some of which were read.
            const std::size_t k = rng() % (L + 3);
            Cells values = A;
            if (rng() % 2) values.erase(values.begin() + static_cast<std::ptrdiff_t>(rng() % L));
            if (rng() % 2)
                values.insert(values.begin() + static_cast<std::ptrdiff_t>(rng() % L),
                              static_cast<std::int32_t>(rng() % (m + 1)));
            values.resize(L + 3, 0);
            if (rng() % 3 == 0) values[rng() % (L + 1)] ^= 1;
            Cells cells(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(L + 1));
            TableRead read;
            const bool labelled = rng() % 4 == 0;
            if (labelled) {
                read.labelled = true;
                read.rows.resize(letters.size());
                for (std::size_t row = 0; row < letters.size(); ++row) read.rows[row] = rng() % 2;
                read.trouble.kind = TableTrouble::Kind::rowMissing;
            } else {
                read.placed = std::min(k, L);
                read.trouble.kind = TableTrouble::Kind::count;
                read.trouble.count = k;
                if (k == L) read.trouble.kind = TableTrouble::Kind::refused;  // a whole count is some other trouble
            }
            const Report r = troubleReport({pat, letters, cells.data()}, read);
            const std::string where = pat + " k " + std::to_string(k) + " " + ::testing::PrintToString(cells);
            ASSERT_TRUE(r.wrong.empty()) << where;
            std::uint64_t right = 0;
            for (std::size_t e = 0; e < L; ++e)
                right += cells[e] == A[e] && (labelled ? bool(read.rows[e / m]) : e < read.placed);
            ASSERT_EQ(r.right, right) << where;
            // Only a count of bare values, some of them read, is fitted.
            const bool fitted = !labelled && read.trouble.kind == TableTrouble::Kind::count && k > 0;
            const Fit f = fitted ? modelFit(cells, std::min(k, L + 1), A) : Fit{};
            Fit want = k > L + 1 && f.kind == Fit::Kind::tooMany ? Fit{} : f;
            // One value short or over that fits is mended: its fit is the
            // slip, every value right but the last missing or one past.
            const bool mended =
                fitted &&
                ((k + 1 == L && want.kind != Fit::Kind::tooMany) || (k == L + 1 && want.kind != Fit::Kind::missing)) &&
                want.kind != Fit::Kind::none;
            if (mended && want.kind == Fit::Kind::right) want.kind = k < L ? Fit::Kind::missing : Fit::Kind::tooMany;
            ASSERT_EQ(r.result, mended ? TableResult::differs : TableResult::trouble) << where;
            ASSERT_EQ(r.mended, mended) << where;
            ASSERT_EQ(r.explainedBy, mended ? Report::Cause::slip : Report::Cause::none) << where;
            ASSERT_EQ(r.fit.kind, want.kind) << where;
            if (want.kind != Fit::Kind::none) {
                ASSERT_EQ(r.fit.at, want.at) << where;
            }
            ++kinds[static_cast<int>(r.fit.kind)];
        }
    }
    for (const int n : kinds) EXPECT_GT(n, 5);  // every fit was met
}

}  // namespace

namespace {

// The rule of every entry's column, the one the page's construction shows,
// against the automaton by its definition: an entry continues the match
// when it goes to state + 1; at state 0 any other letter stays (goes to 0);
// beyond, the entry is the restart state's, X(j) being where the automaton
// is after pat[1..j).
TEST(Report, EachColumnsRuleIsTheDefinitions) {
    forEachPattern("abc", 6, [](const std::string& pat) {
        const std::vector<std::vector<std::int32_t>> dfa = correctTable(pat);
        std::string letters;
        for (int c = 0; c < 256; ++c)
            if (pat.find(static_cast<char>(c)) != std::string::npos) letters += static_cast<char>(c);
        std::vector<std::size_t> X(pat.size(), 0);
        for (std::size_t j = 2; j < pat.size(); ++j)
            X[j] = static_cast<std::size_t>(dfa[letters.find(pat[j - 1])][X[j - 1]]);
        for (std::size_t k = 0; k < letters.size(); ++k)
            for (std::size_t j = 0; j < pat.size(); ++j) {
                using Rule = ReportEntry::Rule;
                const Rule rule = columnRule(pat, static_cast<unsigned char>(letters[k]), j);
                if (dfa[k][j] == static_cast<std::int32_t>(j + 1)) {
                    EXPECT_EQ(rule, Rule::continues) << pat << " " << k << " " << j;
                } else if (j == 0) {
                    EXPECT_EQ(rule, Rule::stays) << pat << " " << k;
                    EXPECT_EQ(dfa[k][0], 0);
                } else {
                    EXPECT_EQ(rule, Rule::restart) << pat << " " << k << " " << j;
                    EXPECT_EQ(dfa[k][j], dfa[k][X[j]]) << pat << " " << k << " " << j;
                }
            }
    });
}

}  // namespace

namespace {

// The renumbering's words, written here from what they must say: swaps
// as "states a and b" pairs, the first three and how many more; any other
// renumbering as the automaton's states and their numbers, the first four
// and how many more.
std::string renumberingModel(const std::vector<std::int32_t>& pi) {
    std::vector<std::pair<std::int32_t, std::int32_t>> moved;
    for (std::size_t a = 1; a < pi.size(); ++a)
        if (pi[a] != static_cast<std::int32_t>(a)) moved.emplace_back(static_cast<std::int32_t>(a), pi[a]);
    bool swaps = true;
    for (const auto& [a, t] : moved) swaps = swaps && pi[static_cast<std::size_t>(t)] == a;
    const auto list = [](const std::vector<std::string>& items, const char* last) {
        std::string s;
        for (std::size_t k = 0; k < items.size(); ++k)
            s += (k == 0 ? "" : k + 1 == items.size() ? last : ", ") + items[k];
        return s;
    };
    if (swaps) {
        std::vector<std::string> pairs;
        for (const auto& [a, t] : moved)
            if (a < t) pairs.push_back(std::to_string(a) + " and " + std::to_string(t));
        const std::size_t shown = std::min<std::size_t>(pairs.size(), 3);
        std::vector<std::string> first(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(shown));
        if (shown < pairs.size())
            return "states " + list(first, ", ") + " are swapped, and " + std::to_string(pairs.size() - shown) +
                   " more pairs";
        return "states " + list(first, ", and ") + (shown > 1 ? ", are swapped" : " are swapped");
    }
    const std::size_t shown = std::min<std::size_t>(moved.size(), 4);
    std::vector<std::string> from, to;
    for (std::size_t k = 0; k < shown; ++k) {
        from.push_back(std::to_string(moved[k].first));
        to.push_back(std::to_string(moved[k].second));
    }
    const char* last = shown < moved.size() ? ", " : " and ";
    std::string s = "the automaton's states " + list(from, last) + " are numbered " + list(to, last);
    if (shown < moved.size()) s += ", and " + std::to_string(moved.size() - shown) + " more states are renumbered";
    return s;
}

TEST(Report, ARenumberingIsNamedInAFewWordsAndNoEntryIsARoot) {
    // The automaton of a pattern whose states are all met, renumbered by
    // every kind of permutation: one swap, several, cycles, many states.
    std::mt19937 rng(39);
    int swapsOnly = 0, cycles = 0, long_ = 0;
    for (int round = 0; round < 400; ++round) {
        const std::size_t m = 3 + rng() % 10;
        std::string pat(m - 1, 'a');
        pat += 'b';
        const std::string letters = "ab";
        const Cells A = flat(pat);
        std::vector<std::int32_t> pi(m + 1);
        std::iota(pi.begin(), pi.end(), 0);
        if (round % 2) {
            std::shuffle(pi.begin() + 1, pi.begin() + static_cast<std::ptrdiff_t>(m), rng);
        } else {
            for (std::size_t n = 1 + rng() % 4; n > 0; --n) {
                const std::size_t a = 1 + rng() % (m - 1), b = 1 + rng() % (m - 1);
                if (pi[a] == static_cast<std::int32_t>(a) && pi[b] == static_cast<std::int32_t>(b))
                    std::swap(pi[a], pi[b]);
            }
        }
        if (std::is_sorted(pi.begin(), pi.end())) continue;
        Cells T(A.size());
        for (std::size_t k = 0; k < 2; ++k)
            for (std::size_t s = 0; s < m; ++s)
                T[k * m + static_cast<std::size_t>(pi[s])] = pi[static_cast<std::size_t>(A[k * m + s])];
        const TableView t{pat, letters, T.data()};
        const Report r = reportOf(t, compare(t));
        const std::string where = pat + " " + ::testing::PrintToString(pi);
        ASSERT_EQ(r.result, TableResult::renumbered) << where;
        const std::vector<std::int32_t> named(pi.begin(), pi.end() - 1);
        EXPECT_EQ(renumberingSaid(r), renumberingModel(named)) << where;
        for (const auto& [a, to] : r.renumbering) EXPECT_EQ(pi[static_cast<std::size_t>(a)], to) << where;
        if (r.slip.kind == Slip::Kind::none) {
            EXPECT_EQ(r.explainedBy, Report::Cause::renumbering) << where;
        }
        EXPECT_EQ(r.rootMistakes, 0u) << where;
        for (const ReportEntry& d : r.wrong) EXPECT_FALSE(d.root) << where;
        EXPECT_EQ(reportScore(r, ScoreRule::followThrough).points, A.size() - 1) << where;
        const std::string said = renumberingSaid(r);
        swapsOnly += said.rfind("states ", 0) == 0;
        cycles += said.rfind("the automaton's", 0) == 0;
        long_ += said.find(" more ") != std::string::npos;
    }
    EXPECT_GT(swapsOnly, 50);
    EXPECT_GT(cycles, 50);
    EXPECT_GT(long_, 20);
}

}  // namespace
