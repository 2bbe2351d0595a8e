// Inputs at the edges of what the program can hold: memory it cannot get,
// words of millions of characters, and texts past 2^31 bytes.
#include "KMP.h"
#include "automaton.h"
#include "child.h"
#include "enter.h"
#include "scratch.h"
#include "session.h"
#include "streams.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <random>

namespace {

const std::string banner = "Sub String Search: Knuth-Morris-Pratt (Q7T Test) \n\nwhat pattern are you searching for? ";

TEST(Extreme, MemoryThatCannotBeHadIsReportedNotAborted) {
#ifdef KMP_DFA_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
    // Under a 128 MiB address-space limit: a 200 MB pattern, a pattern of
    // 8 million characters over 200 byte values (a table of about 6.4 GB),
    // and a 200 MB text.
    const std::string huge(200'000'000, 'a');
    std::string wide;
    for (int k = 0; wide.size() < 8'000'000; ++k) wide += static_cast<char>(33 + k % 200);
    const std::string small =
        "Unique letters in pattern are: ab\n"
        "Please paste your 18 DFA values here, each separated by a space: \n\n"
        "Here is your DFA matrix:\nstate: 0  1 \n------------\n"
        "a:     1  1 \nb:     0  2 \n"
        "What text you would like to search for using that patttern? ";
    const struct {
        std::string input, after;
    } cases[] = {
        {huge + "\n", "\n** not enough memory to read the pattern\n"},
        {wide + "\n1 2 3\n", "\n** not enough memory for the DFA table of the pattern\n"},
        {"ab\n1 1 0 2\n" + huge + "\n", small + "\n** not enough memory to read the text\n"},
    };
    ChildOptions opt;
    opt.addressSpace = 128ull << 20;
    for (const auto& c : cases) {
        const ChildResult r = runChild(c.input, opt);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.out, banner + c.after);
        EXPECT_EQ(r.err, "");
    }
}

TEST(Extreme, WholeSessionOnASmallStack) {
    // No frame holds a large buffer: the worked session runs in 64 KiB.
    const std::string dir = KMP_DFA_EXAMPLES;
    ChildOptions opt;
    opt.stack = 64 << 10;
    const ChildResult r = runChild(slurp(dir + "/worked.in"), opt);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, slurp(dir + "/worked.out"));
}

// A trivial session needs about 8 MiB of address space; on top of it a word
// of S bytes may cost 1.3 S, and a pattern its table besides. Runs input
// under that limit and checks that it ends as it would without one.
void expectWithin(const std::string& input, std::uint64_t word, std::uint64_t table, int status,
                  const std::string& last) {
#ifdef KMP_DFA_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
    constexpr std::uint64_t session = 12 << 20;
    ChildOptions opt;
    opt.addressSpace = session + table + word * 13 / 10;
    const ChildResult r = runChild(input, opt);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(lastLine(r.out), last);
    EXPECT_EQ(r.out.find("** not enough memory"), std::string::npos);
}

TEST(Extreme, ATextCostsLittleMoreThanItsSize) {
    constexpr std::uint64_t text = 200'000'000;
    expectWithin("ab\n1 1 0 2\n" + std::string(text, 'a') + "\n", text, 0, 0,
                 "The DFA matrix is the KMP automaton of ab.");
}

TEST(HugeExtreme, APatternCostsLittleMoreThanItsSizeAndTable) {
    // The table: 4 bytes a state for the one letter and 4 for the shared
    // zero row. The matrix printed is about 750 MB.
    constexpr std::uint64_t pat = 50'000'000;
    expectWithin(std::string(pat, 'a') + "\n", pat, 8 * pat, 2, "** input ended after 0 of the 50000000 DFA values");
}

// A long pattern's table is held in pages that stay untouched until its
// values are typed: a 4,000,000-letter pattern over ab whose input then
// ends takes its own bytes, the reader's and the program's at its peak,
// where a table written out with zeros would take its 48 MB on top. The
// peak is the child's resident set, as the system counts it when the child
// is reaped, held to a generous bound.
TEST(Extreme, ALongPatternsTableIsNotTouchedBeforeItsValues) {
#ifdef KMP_DFA_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory counts in the resident set";
#endif
    constexpr std::size_t m = 4'000'000;
    const TempFile pattern(std::string(m - 1, 'a') + "b\n");
    const std::string& path = pattern.path;
    SpawnOptions opts;
    opts.in = Stream::file(path, O_RDONLY);
    const Spawned child = spawn(opts);
    ASSERT_GT(child.pid, 0);
    std::string out, err;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readSome(child.pipes.out, deadline, out)) {}
    while (readSome(child.pipes.err, deadline, err)) {}
    close(child.pipes.out);
    close(child.pipes.err);
    int st = 0;
    rusage ru{};
    ASSERT_EQ(wait4(child.pid, &st, 0, &ru), child.pid);
    ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st);
    EXPECT_EQ(WEXITSTATUS(st), 2);
    EXPECT_EQ(err, "");
    EXPECT_EQ(lastLine(out), "** input ended after 0 of the 8000000 DFA values");
    EXPECT_LT(ru.ru_maxrss, 30 * 1024) << "KiB at the peak";  // ru_maxrss is in KiB
}

TEST(Extreme, MemoryForTheVerdictThatCannotBeHad) {
#ifdef KMP_DFA_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
    // 6,000,000 states over ab, every value 0: the table's 48 MB fit under
    // 128 MiB, the automaton it is compared with does not.
    std::mt19937 rng(6);
    std::string input(6'000'000, 'a');
    for (char& c : input) c = "ab"[rng() % 2];
    input += '\n';
    for (int k = 0; k < 12'000'000; ++k) input += "0 ";
    ChildOptions opt;
    opt.addressSpace = 128ull << 20;
    const ChildResult r = runChild(input + "\n", opt);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.signal, 0);
    const std::string tail =
        "What text you would like to search for using that patttern? \n"
        "** not enough memory to compare the table with the KMP automaton\n";
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), tail.size())), tail);
    EXPECT_EQ(r.err, "");
}

// Runs the whole dialogue on in, keeping a digest of what it writes.
int converse(PieceSource& in, std::vector<LineDigest::Line>& lines) {
    LineDigest digest;
    const int status = dialogue(in, digest);
    lines = digest.lines();
    return status;
}

// The verdict on a correct table of pat, as the digest keeps it.
void expectAutomatonVerdict(const LineDigest::Line& line, const std::string& pat) {
    const std::string head = "The DFA matrix is the KMP automaton of ";
    EXPECT_EQ(line.head, (head + pat + ".").substr(0, LineDigest::keep));
    EXPECT_EQ(line.length, head.size() + pat.size() + 1);
}

// Runs a dialogue whose single text is prefix then pat, with pat's correct
// table, and checks the report line by line.
void expectReport(PieceSource& in, const std::string& pat, std::uint64_t prefix) {
    std::vector<LineDigest::Line> lines;
    ASSERT_EQ(converse(in, lines), 0);
    ASSERT_GE(lines.size(), 8u);
    const std::uint64_t m = pat.size(), n = prefix + m;
    const auto tail = lines.end() - 7;
    EXPECT_EQ(tail[0].head,
              "What text you would like to search for using that patttern? KMP::search(): "
              "performed " +
                  std::to_string(n) + " compares.");
    EXPECT_EQ(tail[1].head.substr(0, 10), "Text    = ");
    EXPECT_EQ(tail[1].length, 10 + n);
    const std::string blanks(std::min<std::uint64_t>(prefix, LineDigest::keep), ' ');
    EXPECT_EQ(tail[2].head, ("FOUND     " + blanks + pat).substr(0, LineDigest::keep));
    EXPECT_EQ(tail[2].length, 10 + prefix + m);
    EXPECT_EQ(tail[3].head, "Your search took " + std::to_string(n) + "total compares");
    EXPECT_EQ(tail[4].head, "Your M+N worse case limit was = " + std::to_string(m + n));
    EXPECT_EQ(tail[5].head, "What text you would like to search for using that patttern? ");
    expectAutomatonVerdict(tail[6], pat);
}

TEST(Extreme, MillionsOfStatesOverHundredsOfMegabytes) {
    // A random 2,000,000-character pattern over ab; the text repeats a
    // 1 MiB block that ends in c, which the pattern cannot span, then the
    // pattern: so its only occurrence starts right after the blocks.
    std::mt19937 rng(7);
    std::string pat(2'000'000, 'a'), block(1 << 20, 'a');
    for (char& c : pat) c = "ab"[rng() % 2];
    for (char& c : block) c = "ab"[rng() % 2];
    block.back() = 'c';
    const std::uint64_t blocks = 200;
    PieceSource in;
    in.add(pat + "\n");
    in.add(valuesOf(automatonOf(pat)));  // too long for the oracle's brute force
    in.add(block, blocks);
    in.add(pat + "\n");
    expectReport(in, pat, blocks * block.size());
}

TEST(Extreme, WordsAroundTheReadersPieceSize) {
    // Long words are read a MiB at a time: every length near a multiple of
    // that, ended by a blank or by the end of input, must come out whole.
    constexpr std::uint64_t piece = 1 << 20;
    for (const std::uint64_t len : {piece - 1, piece, piece + 1, 2 * piece, 3 * piece + 5}) {
        for (const std::string end : {"\n", ""}) {
            PieceSource in;
            in.add("ab\n1 1 0 2\n");
            in.add("a", len);  // never contains ab: no match
            in.add(end);
            std::vector<LineDigest::Line> lines;
            ASSERT_EQ(converse(in, lines), 0);
            ASSERT_GE(lines.size(), 4u);
            const auto& noMatch = lines[lines.size() - 3];
            const std::string head = "** No match found: could not find pattern ab in text ";
            EXPECT_EQ(noMatch.head, (head + std::string(LineDigest::keep, 'a')).substr(0, LineDigest::keep));
            EXPECT_EQ(noMatch.length, head.size() + len) << len << " " << end.size();
            EXPECT_EQ(lines[lines.size() - 2].head, "What text you would like to search for using that patttern? ");
            expectAutomatonVerdict(lines.back(), "ab");
        }
    }
}

TEST(HugeExtreme, PastTwoToTheThirtyOneBytes) {
    // "ab" 2^30 + 1 times, then the pattern: the match starts at 2^31 + 2.
    const std::string pat = "ababac";
    PieceSource in;
    in.add(pat + "\n1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0 6\n");
    const std::uint64_t pairs = (1ull << 30) + 1;
    in.add("ab", pairs);
    in.add(pat + "\n");
    expectReport(in, pat, 2 * pairs);
}

TEST(HugeExtreme, TooLongForThirtyTwoBitStates) {
    // States run 0..m in 32 bits, so m = 2^31 is one too many.
    PieceSource in;
    in.add("a", 1ull << 31);
    in.add("\n1\n");
    std::vector<LineDigest::Line> lines;
    EXPECT_EQ(converse(in, lines), 2);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].head, "what pattern are you searching for? ");
    EXPECT_EQ(lines[3].head, "** the pattern has 2147483648 characters; at most 2147483647 fit the 32-bit states");
}

}  // namespace

namespace {

TEST(HugeExtreme, TooLongIsCountedNotHeld) {
    // 2^31 characters through a pipe, under an address space that holds one
    // copy of the longest pattern that fits but not two: past 2^31 - 1 the
    // pattern is only counted, so the line is the one about the states, not
    // one about memory.
    SpawnOptions opts;
    opts.program = "/bin/sh";
    opts.args = {"-c", "{ head -c 2147483648 /dev/zero | tr '\\0' a; printf '\\n1\\n'; } | exec " KMP_DFA_EXE};
    opts.limits.addressSpace = 3500000ull << 10;
    opts.limits.noCore = true;
    const Spawned child = spawn(opts);
    ASSERT_GT(child.pid, 0);
    const ChildResult r = collect(child.pid, child.pipes, "", false, 300);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lastLine(r.out), "** the pattern has 2147483648 characters; at most 2147483647 fit the 32-bit states");
}

}  // namespace
