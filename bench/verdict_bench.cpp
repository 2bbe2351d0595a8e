// The verdict's cost: the pair search at its guaranteed bound and past each of its caps, and
// a correct and a wrong table of a million states. The label says how each verdict ended.
#include "KMP.h"
#include "automaton.h"
#include "verdict.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string pat, uniqs;
    std::vector<std::int32_t> cells;
};

// Pattern a^(m-1) b against a table that counts a's and doubles on b modulo
// m-1: it never accepts, and the search meets nearly every pair of states
// before it reaches the one text it misses, the pattern itself.
Case wanderer(std::size_t m) {
    Case c{std::string(m - 1, 'a') + "b", "ab", std::vector<std::int32_t>(2 * m)};
    for (std::size_t s = 0; s < m; ++s) {
        c.cells[s] = static_cast<std::int32_t>((s + 1) % (m - 1));
        c.cells[m + s] = static_cast<std::int32_t>(2 * s % (m - 1));
    }
    return c;
}

// The automaton of a random pattern over letters with states 1..m-1 reversed:
// no text tells it apart.
Case reversed(std::size_t m, const std::string& letters, unsigned seed) {
    std::mt19937 rng(seed);
    Case c;
    while (c.pat.size() < m) c.pat += letters[rng() % letters.size()];
    c.uniqs = letters;
    const std::vector<std::int32_t> A = kmpAutomaton(c.pat, c.uniqs);
    auto name = [&](std::int32_t s) {
        return s == 0 || s == static_cast<std::int32_t>(m) ? s : static_cast<std::int32_t>(m) - s;
    };
    c.cells.resize(A.size());
    for (std::size_t k = 0; k < letters.size(); ++k)
        for (std::size_t j = 0; j < m; ++j)
            c.cells[k * m + static_cast<std::size_t>(name(static_cast<std::int32_t>(j)))] = name(A[k * m + j]);
    return c;
}

// 64 letters, the pattern spelling 62 bytes above 127 and then a^(m-63) b,
// against a table where every letter permutes the states below m-1 at
// random: no letter merges two states, so the pairs keep multiplying, and
// each costs 64 steps.
Case manyLetters(std::size_t m, int high = 62) {
    std::mt19937 rng(9);
    Case c;
    for (int k = 0; k < high; ++k) c.pat += static_cast<char>(128 + k);
    c.pat += std::string(m - high - 1, 'a') + "b";
    c.uniqs = KMP::getDistinct(c.pat);
    std::vector<std::int32_t> perm(m - 1);
    for (std::size_t k = 0; k < c.uniqs.size(); ++k) {
        std::iota(perm.begin(), perm.end(), 0);
        std::shuffle(perm.begin(), perm.end(), rng);
        for (std::size_t j = 0; j < m; ++j) c.cells.push_back(perm[j % (m - 1)]);
    }
    return c;
}

// A million-state automaton, correct or with one wrong entry at state 2.
Case million(bool wrong) {
    std::mt19937 rng(3);
    Case c;
    while (c.pat.size() < 1'000'000) c.pat += "ab"[rng() % 2];
    c.uniqs = "ab";
    c.cells = kmpAutomaton(c.pat, c.uniqs);
    if (wrong) c.cells[2] = -1;
    return c;
}

void run(benchmark::State& state, const Case& c) {
    std::string last;
    for (auto _ : state) {
        std::string said;
        benchmark::DoNotOptimize(verdict({c.pat, c.uniqs, c.cells.data()}, said));
        last = std::move(said);
    }
    // The ending, with the length of the text rather than the text.
    const std::string shortest = "Shortest text searched differently: ";
    const std::size_t at = last.find(shortest);
    if (at != std::string::npos) {
        const std::size_t from = at + shortest.size();
        state.SetLabel("a text of " + std::to_string(last.find('\n', from) - from) + " letters");
    } else {
        state.SetLabel(last.substr(last.rfind('\n', last.size() - 2) + 1, 40));
    }
}

// Within the bound, where the text must be found.
void AtTheBoundTwoLetters(benchmark::State& s) { run(s, wanderer(1448)); }     // 2 x 1448^2 <= 2^22
void AtTheBoundManyLetters(benchmark::State& s) { run(s, manyLetters(256)); }  // 64 x 256^2 = 2^22
void AtTheBoundRenumbered(benchmark::State& s) { run(s, reversed(1448, "ab", 1)); }
// Past it, where each cap in turn ends the search.
void PairsCap(benchmark::State& s) { run(s, wanderer(8000)); }                      // 2^21 pairs
void StepsCap(benchmark::State& s) { run(s, manyLetters(2048)); }                   // 2^24 steps
void HashedPairsCap(benchmark::State& s) { run(s, wanderer(100000)); }              // 2^20 hashed pairs
void HashedStepsCap(benchmark::State& s) { run(s, manyLetters(100000, 14)); }       // 2^22 steps, 16 letters
void HashedStepsCapWide(benchmark::State& s) { run(s, manyLetters(100000, 126)); }  // 128 letters, 51 MB tables
// A million states: the check alone, and a wrong entry found at once.
void MillionCorrect(benchmark::State& s) { run(s, million(false)); }
void MillionOneWrong(benchmark::State& s) { run(s, million(true)); }

BENCHMARK(AtTheBoundTwoLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(AtTheBoundManyLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(AtTheBoundRenumbered)->Unit(benchmark::kMillisecond);
BENCHMARK(PairsCap)->Unit(benchmark::kMillisecond);
BENCHMARK(StepsCap)->Unit(benchmark::kMillisecond);
BENCHMARK(HashedPairsCap)->Unit(benchmark::kMillisecond);
BENCHMARK(HashedStepsCap)->Unit(benchmark::kMillisecond);
BENCHMARK(HashedStepsCapWide)->Unit(benchmark::kMillisecond);
BENCHMARK(MillionCorrect)->Unit(benchmark::kMillisecond);
BENCHMARK(MillionOneWrong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
