// The table values are read by a hand-written extractor for speed; it must
// do exactly what the stream's own >> into a 32-bit int does, on every input.
#include "console.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <sstream>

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
        const bool rb = r == Read::value;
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

TEST(ReadValue, EdgesOfTheRangeAndOfTheSyntax) {
    for (const char* input :
         {"2147483647", "2147483648", "-2147483648", "-2147483649", "9223372036854775807",
          "9223372036854775808", "-9223372036854775808", "-9223372036854775809", "184467440737095516160",
          "99999999999999999999999999 5", "-99999999999999999999999999", "+", "-", "+-1", "--1", "- 1",
          "+7", "-0", "0x1f", "007 08", "1.5", "1,5", "", "   ", "\t\n\v\f\r 3", "\xff" "1", "12ab 3",
          "5\xe9", "1 2 3 4 x", "  -12  "})
        expectSameAsStream(input);
}

TEST(ReadValue, RandomInputsAgreeWithTheStream) {
    std::mt19937 rng(1220);
    const std::string atoms[] = {" ", "\t", "\n", "\r\n", "\v", "\f", "-", "+", "0", "00",
                                 "7", "42", "2147483647", "2147483648", "9223372036854775808",
                                 "x", ".", "\x80", "a", "99999999999"};
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        for (int k = static_cast<int>(rng() % 12); k > 0; --k) input += atoms[rng() % std::size(atoms)];
        expectSameAsStream(input);
    }
}

}  // namespace
