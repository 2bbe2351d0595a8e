// The table values are read by a hand-written extractor for speed; it must
// do exactly what the stream's own >> into a 32-bit int does, on every input.
// So must the word reader, and the scans for a word's end under it.
#include "cpu.h"
#include "input.h"
#include "output.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace {

// The stream state an Input's flags stand for.
std::ios::iostate state(const Input& in) {
    return (in.eof() ? std::ios::eofbit : std::ios::goodbit) | (in.fail() ? std::ios::failbit : std::ios::goodbit);
}

// Reads values from input until one fails, once with >> and once with
// readValue, comparing each result, value and stream state, then what is
// left unread.
void expectSameAsStream(const std::string& input) {
    std::istringstream a(input), source(input);
    Input b(*source.rdbuf(), nullptr, false);
    for (int k = 0; k < 64; ++k) {
        std::int32_t va = 7, vb = 7;
        const bool ra = static_cast<bool>(a >> va);
        const Read r = b.readValue(vb);
        const bool rb = r == Read::taken;
        ASSERT_EQ(ra, rb) << '"' << input << "\" read " << k;
        // Ended means the value was left alone; a refused one is 0 or a limit.
        ASSERT_EQ(r == Read::ended, !ra && vb == 7) << '"' << input << "\" read " << k;
        ASSERT_EQ(va, vb) << '"' << input << "\" read " << k;
        ASSERT_EQ(a.rdstate(), state(b)) << '"' << input << "\" read " << k;
        if (!ra) break;
    }
    a.clear();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(b.buffered()) + std::string(std::istreambuf_iterator<char>(source), {}))
        << '"' << input << '"';
}

TEST(Value, EdgesOfTheRangeAndOfTheSyntax) {
    for (const char* input :
         {"2147483647", "2147483648", "-2147483648", "-2147483649", "9223372036854775807", "9223372036854775808",
          "-9223372036854775808", "-9223372036854775809", "184467440737095516160", "99999999999999999999999999 5",
          "-99999999999999999999999999", "+", "-", "+-1", "--1", "- 1", "+7", "-0", "0x1f", "007 08", "1.5", "1,5", "",
          "   ", "\t\n\v\f\r 3",
          "\xff"
          "1",
          "12ab 3", "5\xe9", "1 2 3 4 x", "  -12  ",
          // Runs of digits around the eight bytes read at once.
          "1234567 ", "12345678 ", "1234567", "9999999x 1", "-1234567 1", "+0000001 2", "0000000000000042 "})
        expectSameAsStream(input);
}

TEST(Value, RandomValuesAgreeWithTheStream) {
    std::mt19937 rng(1220);
    const std::string atoms[] = {" ",  "\t", "\n",         "\r\n",       "\v",
                                 "\f", "-",  "+",          "0",          "00",
                                 "7",  "42", "2147483647", "2147483648", "9223372036854775808",
                                 "x",  ".",  "\x80",       "a",          "99999999999"};
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        for (int k = static_cast<int>(rng() % 12); k > 0; --k) input += atoms[rng() % std::size(atoms)];
        expectSameAsStream(input);
    }
}

// readValues against readValue one at a time, on long random inputs whose
// values straddle the ends of the input's 64 KiB buffer: the same values,
// the same stop, the same state and the same bytes left.
TEST(Value, ManyValuesAgreeWithOneAtATime) {
    std::mt19937 rng(1222);
    const std::string blanks[] = {" ", "\t", "\n", "\r\n", "  "};
    const std::string values[] = {"0",  "7",          "42",       "1234567", "12345678", "-3",
                                  "+9", "2147483647", "-0000001", "3-4",     "5+6"};  // two values each
    const std::string refused[] = {"2147483648", "-2147483649", "99999999999", "x", "-", "\x80", "12x", "+-1"};
    for (int round = 0; round < 40; ++round) {
        // Long runs of values, so that they cross the buffer's ends, and in
        // most rounds one refusal somewhere among them; the others end.
        std::string input;
        while (input.size() < 200000) {
            input += values[rng() % std::size(values)];
            input += blanks[rng() % std::size(blanks)];
            if (round % 4 != 0 && rng() % 30000 == 0) input += refused[rng() % std::size(refused)] + " 1 ";
        }
        std::istringstream a(input), b(input);
        Input one(*a.rdbuf(), nullptr, false), many(*b.rdbuf(), nullptr, false);
        std::vector<std::int32_t> va(100000, 5), vb(100000, 5);
        std::size_t gotA = 0;
        Read ra = Read::taken;
        for (; gotA < va.size() && (ra = one.readValue(va[gotA])) == Read::taken; ++gotA) {}
        std::size_t gotB = 99;
        const Read rb = many.readValues(vb.data(), vb.size(), gotB);
        ASSERT_EQ(rb, ra) << round;
        ASSERT_EQ(gotB, gotA) << round;
        ASSERT_EQ(vb, va) << round;
        ASSERT_EQ(state(many), state(one)) << round;
        ASSERT_EQ(many.buffered(), one.buffered()) << round;
        if (ra == Read::refused) {
            ASSERT_EQ(many.refusedToken(), one.refusedToken()) << round;
        }
    }
}

// The SSE2 run of values against the portable one, on random runs of
// values of every length (eight digits and more being where the run
// stops), signs, leading zeros, every blank, and bytes next to the digits
// and blanks: the same values, the same count and the same place to stop,
// with room for every value or for fewer, and with stop anywhere.
TEST(Value, Sse2RunAgreesWithThePortableOne) {
#if !KMP_DFA_X86
    GTEST_SKIP() << "this build has only the portable run";
#else
    std::mt19937 rng(1226);
    const std::string atoms[] = {"0",       "7",        "42",      "999",  "1234", "65536",     "123456",
                                 "1234567", "12345678", "0000007", "-3",   "+9",   "-1234567",  "3-4",
                                 " ",       "\t",       "\n",      "\r\n", "\v\f", "   ",       "/",
                                 ":",       "\x80",     "x",       "\x1f", "\x21", "2147483647"};
    for (int round = 0; round < 3000; ++round) {
        std::string input = round % 2 ? "" : " ";
        const int count = 1 + static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i) {
            // Mostly the common values and blanks, so that runs get long.
            const std::size_t pick = rng() % 4 ? rng() % 8 : rng() % std::size(atoms);
            input += atoms[pick];
            if (rng() % 3) input += ' ';
        }
        const std::size_t cut = rng() % 4 ? input.size() : rng() % (input.size() + 1);
        const std::size_t n = rng() % 3 ? 100 : rng() % 12;
        std::vector<std::int32_t> va(n, 5), vb(n, 5);
        const char* p = input.data();
        const Values a = valuesPortable(p, p + cut, va.data(), 0, n), b = valuesSse2(p, p + cut, vb.data(), 0, n);
        ASSERT_EQ(b.taken, a.taken) << round;
        ASSERT_EQ(b.end - p, a.end - p) << round;
        ASSERT_EQ(vb, va) << round;
    }
#endif
}

TEST(Value, RefusedTokenRunsFromWhereTheValueBegan) {
    const std::string longWord(50, 'z'), longNumber(50, '9');
    const struct {
        std::string input;
        int before;  // values read before the refusal
        std::string token;
    } cases[] = {
        {"0x1F 0", 1, "x1F"},                                     // 0 is a value, x starts the refusal
        {" \n-12345678901x 5", 0, "-12345678901x"},               // the consumed digits lead the token
        {"+", 0, "+"},                                            // a lone sign at the end of input
        {"1 +-1", 1, "+-1"},                                      // the sign was taken, the token goes on
        {"abc\tdef", 0, "abc"},                                   // a tab ends it
        {longWord, 0, longWord.substr(0, Input::shown + 1)},      // one byte past what is shown,
        {longNumber, 0, longNumber.substr(0, Input::shown + 1)},  // so the cut can be told
    };
    for (const auto& c : cases) {
        std::istringstream source(c.input);
        Input in(*source.rdbuf(), {}, false);
        std::int32_t v = 0;
        for (int k = 0; k < c.before; ++k) ASSERT_EQ(in.readValue(v), Read::taken) << c.input;
        EXPECT_EQ(in.readValue(v), Read::refused) << c.input;
        EXPECT_EQ(in.refusedToken(), c.token) << c.input;
    }
}

// Words as >> into a string reads them: every byte value, whitespace of
// every kind, and runs long enough for the scan's eight-byte blocks, with
// whitespace at every offset within them.
TEST(Value, RandomWordsAgreeWithTheStream) {
    std::mt19937 rng(1221);
    const std::string spaces = " \t\n\v\f\r";
    for (int round = 0; round < 3000; ++round) {
        std::string input;
        for (int k = static_cast<int>(rng() % 12); k > 0; --k) {
            for (int len = static_cast<int>(rng() % 40); len > 0; --len) {
                // Mostly letters; sometimes any byte at all, controls below
                // 0x21 and bytes above 0x7f among them.
                const unsigned r = rng() % 8;
                input += r ? static_cast<char>('a' + rng() % 26) : static_cast<char>(rng() % 256);
            }
            input += spaces[rng() % spaces.size()];
        }
        std::istringstream a(input), source(input);
        Input b(*source.rdbuf(), nullptr, false);
        for (;;) {
            std::string wa = "old";
            Word wb("old");
            const bool ra = static_cast<bool>(a >> wa);
            ASSERT_EQ(ra, b.readWord(wb) == Read::taken) << '"' << input << '"';
            ASSERT_EQ(wa, std::string(wb.view())) << '"' << input << '"';
            if (!ra) break;
        }
    }
}

// wordEndCases calls check(p, end) on words of 0 to 80 bytes, each in a
// block of its exact size (so that the sanitizers see a read past its end),
// from each of its first 17 bytes on: with one whitespace byte of each kind,
// or none, at every offset, and now and then a second one after it. The
// other bytes are those nearest to whitespace (NUL, \b, \x0e, \x1f, !,
// DEL, and above 0x7f those that are whitespace plus 0x80) and a letter.
template <class Check>
void wordEndCases(Check check) {
    const std::string spaces = " \t\n\v\f\r", near(
                                                  "\0\b\x0e\x1f!\x7f\x80\x89\x8d\xa0\xff"
                                                  "a",
                                                  12);
    std::mt19937 rng(1222);
    for (std::size_t len = 0; len <= 80; ++len)
        for (std::size_t at = 0; at <= len; ++at)
            for (char blank : spaces) {
                const std::unique_ptr<char[]> block(new char[len ? len : 1]);
                char* const p = block.get();
                for (std::size_t k = 0; k < len; ++k) p[k] = near[rng() % near.size()];
                if (at < len) p[at] = blank;
                if (at + 1 < len && rng() % 2) p[at + 1 + rng() % (len - at - 1)] = spaces[rng() % spaces.size()];
                for (std::size_t from = 0; from <= std::min<std::size_t>(len, 17); ++from) check(p + from, p + len);
                if (testing::Test::HasFatalFailure()) return;
            }
}

// The portable scan finds what a byte at a time does.
TEST(Value, PortableWordEndIsTheFirstBlank) {
    wordEndCases([](const char* p, const char* end) {
        const char* want = p;
        while (want < end && !std::isspace(static_cast<unsigned char>(*want))) ++want;
        ASSERT_EQ(wordEndPortable(p, end) - p, want - p) << std::string(p, end);
    });
}

// The SSE2 scan is held to its portable twin.
TEST(Value, Sse2WordEndAgreesWithThePortableOne) {
#if !KMP_DFA_X86
    GTEST_SKIP() << "this build has only the portable scan";
#else
    wordEndCases([](const char* p, const char* end) {
        ASSERT_EQ(wordEndSse2(p, end) - p, wordEndPortable(p, end) - p) << std::string(p, end);
    });
#endif
}

TEST(Value, WordCapacityStaysNearTheSize) {
    // Grown a MiB at a time, as a long word is read, to 64 MiB.
    const std::string piece(1 << 20, 'w');
    Word w("xyzzyfo");
    w.clear();
    for (int k = 1; k <= 64; ++k) {
        w.append(piece.data(), piece.size());
        ASSERT_EQ(w.size(), piece.size() * k);
        ASSERT_LE(w.capacity(), w.size() + w.size() / 4 + 64) << k;
    }
    EXPECT_EQ(w.view().substr(w.size() - 3), "www");
}

// Grown past the size where a word gets a mapping of its own, and on, every
// byte stays where it was put.
TEST(Value, WordBytesSurviveEveryGrowth) {
    Word w;
    std::string want;
    std::mt19937 rng(1223);
    while (want.size() < (24u << 20)) {
        const std::string piece(1 + rng() % (3u << 20), static_cast<char>('a' + rng() % 26));
        w.append(piece.data(), piece.size());
        want += piece;
        ASSERT_EQ(w.view(), want) << want.size();
    }
}

}  // namespace
