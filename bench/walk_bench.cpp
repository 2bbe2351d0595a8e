// The search walk alone: nanoseconds per text character for a small and a
// million-state table, and the allocations made inside the walk (must be 0).
#include "KMP.h"
#include "oracle.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <sstream>
#include <streambuf>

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

struct Discard : std::streambuf {
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void walk(benchmark::State& state, const std::string& pat, const std::string& txt) {
    std::istringstream values(tableInput(pat));
    Discard discard;
    std::ostream sink(&discard);
    KMP kmp(pat, values, sink);
    std::int64_t compares = 0;
    const long before = allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kmp.search(txt, sink));
        compares += kmp.getCompares();
    }
    state.counters["allocs/search"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
    // Seconds per character walked: shown as, say, 1.9n for 1.9 ns.
    state.counters["time/char"] = benchmark::Counter(static_cast<double>(compares),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

void MillionStates(benchmark::State& state) {
    const std::string pat = randomAb(1'000'000, 2);
    std::string txt = randomAb(3'000'000, 3);
    txt += pat;  // walks the noise, then all million states to the match
    walk(state, pat, txt);
}

BENCHMARK(SmallTable)->Unit(benchmark::kMillisecond);
BENCHMARK(MillionStates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
