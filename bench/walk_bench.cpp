// The search paths alone: nanoseconds per text character for a small, a
// wrong (W6's) and a million-state table, each path on W1's text and on a
// random a-z one, the textbook path's scans by themselves, and the
// allocations made inside the walk (must be 0).
#include "automaton.h"
#include "first_occurrence.h"
#include "matcher.h"
#include "oracle.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {
std::atomic<long> allocations{0};
}

// Counting replacements of the global allocation functions. GCC cannot
// see that these new and delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// walk times path over txt with the table of cells (pat's automaton when
// there are none: the program's own, which a million states take no time
// to build, where the tests' oracle would take hours).
void walk(benchmark::State& state, const std::string& pat, const std::string& txt,
          Matcher::Path path = Matcher::Path::best, std::vector<std::int32_t> cells = {}) {
    if (cells.empty()) cells = kmpAutomaton(pat, distinctLetters(pat));
    Matcher kmp(pat, cells);
    if (!kmp.supports(path)) {
        state.SkipWithError("this path does not apply here");
        return;
    }
    kmp.search(txt, path);  // any one-off set-up of the path is not timed
    std::int64_t compares = 0;
    const long before = allocations;
    for (auto _ : state) {
        const Found found = kmp.search(txt, path);
        benchmark::DoNotOptimize(found);
        compares += found.steps;
    }
    state.counters["allocs/search"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
    // Seconds per character walked: shown as, say, 1.9n for 1.9 ns.
    state.counters["time/char"] =
        benchmark::Counter(static_cast<double>(compares), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string randomAb(std::size_t len, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(len, 'a');
    for (char& c : s) c = "ab"[rng() % 2];
    return s;
}

void SmallTable(benchmark::State& state) {
    // The worked pattern over a text where it never occurs: every character
    // is walked.
    walk(state, "ababac", randomAb(1 << 22, 1));
}

void MillionStates(benchmark::State& state, Matcher::Path path) {
    const std::string pat = randomAb(1'000'000, 2);
    std::string txt = randomAb(3'000'000, 3);
    txt += pat;  // walks the noise, then all million states to the match
    walk(state, pat, txt, path);
}

// W1's text, shortened: ab repeated, the worked pattern at the very end.
const std::string& w1Text() {
    static const std::string txt = [] {
        std::string s;
        for (int k = 0; k < 1 << 23; ++k) s += "ab";
        return s + "ababac";
    }();
    return txt;
}

const std::string& azText() {
    static const std::string txt = [] {
        std::mt19937 rng(5);
        std::string s(1 << 24, 'a');
        for (char& c : s) c = static_cast<char>('a' + rng() % 26);
        return s;
    }();
    return txt;
}

void Path(benchmark::State& state, Matcher::Path path, const std::string& (*text)()) {
    walk(state, "ababac", text(), path);
}

// The textbook path's scans alone, the worked pattern's first occurrence in
// a text without one: memchr for its c, and the two-byte filters.
enum class Scanner { memchr, sse2, avx2 };
void FirstOccurrence(benchmark::State& state, Scanner scanner, const std::string& (*text)()) {
    const std::string pat = "ababac", &txt = *&text();
    const Filter f = scanner == Scanner::avx2 ? Filter::avx2 : Filter::sse2;
    if (scanner != Scanner::memchr && !hasFilter(f)) {
        state.SkipWithError("this CPU has no such filter");
        return;
    }
    const Probe probe = rareProbe(pat);
    const std::string_view t(txt.data(), txt.size() - pat.size());  // the occurrence at the end cut off
    for (auto _ : state) {
        const Scan s =
            scanner == Scanner::memchr ? firstOccurrence(t, pat, probe.k1) : firstOccurrence(t, pat, probe, f);
        benchmark::DoNotOptimize(s);
    }
    state.counters["time/char"] =
        benchmark::Counter(static_cast<double>(t.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(FirstOccurrence, memchr_w1, Scanner::memchr, w1Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOccurrence, sse2_w1, Scanner::sse2, w1Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOccurrence, avx2_w1, Scanner::avx2, w1Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOccurrence, memchr_az, Scanner::memchr, azText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOccurrence, sse2_az, Scanner::sse2, azText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstOccurrence, avx2_az, Scanner::avx2, azText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Path, walk_w1, Matcher::Path::walk, w1Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Path, shuffle_w1, Matcher::Path::shuffle, w1Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Path, textbook_w1, Matcher::Path::textbook, w1Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Path, walk_az, Matcher::Path::walk, azText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Path, shuffle_az, Matcher::Path::shuffle, azText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Path, textbook_az, Matcher::Path::textbook, azText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Path, lanes_w1, Matcher::Path::lanes, w1Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Path, lanes_az, Matcher::Path::lanes, azText)->Unit(benchmark::kMillisecond);

// W6's table: a random a-z pattern of m characters, its automaton but for
// one entry at the last state, walked over random a-z.
void WrongTable(benchmark::State& state, Matcher::Path path) {
    const auto m = static_cast<std::size_t>(state.range(0));
    std::mt19937 rng(6);
    std::string pat(m, 'a');
    for (char& c : pat) c = static_cast<char>('a' + rng() % 26);
    std::vector<std::int32_t> cells = correctCells(pat);
    std::int32_t& wrong = cells[(pat.back() == distinctLetters(pat)[0] ? 1 : 0) * m + m - 1];
    wrong = wrong == 0 ? 1 : 0;
    walk(state, pat, azText(), path, std::move(cells));
}

BENCHMARK_CAPTURE(WrongTable, walk, Matcher::Path::walk)->Arg(64)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WrongTable, lanes, Matcher::Path::lanes)->Arg(64)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallTable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MillionStates, walk, Matcher::Path::walk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MillionStates, lanes, Matcher::Path::lanes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MillionStates, textbook, Matcher::Path::textbook)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MillionStates, best, Matcher::Path::best)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
