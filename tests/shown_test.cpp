// How bytes are shown: letters in sentences and quoted runs of input, for
// every byte value.
#include "shown.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// unescape reads back what escapeInto wrote.
std::string unescape(const std::string& s) {
    std::string bytes;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            bytes += s[i];
        } else if (s[i + 1] == 'x') {
            bytes += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += s[++i];
        }
    }
    return bytes;
}

TEST(Shown, EveryByteIsEscapedPrintablyAndReadsBack) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    std::string escaped;
    escapeInto(escaped, all);
    for (const char c : escaped) EXPECT_TRUE(isPrintable(static_cast<unsigned char>(c))) << escaped;
    EXPECT_EQ(unescape(escaped), all);
    EXPECT_EQ(escaped.substr(0, 8), "\\x00\\x01");
    EXPECT_NE(escaped.find("!\\\"#"), std::string::npos);  // the quote, between its neighbours
    EXPECT_NE(escaped.find("[\\\\]"), std::string::npos);  // and the backslash
    EXPECT_EQ(escaped.substr(escaped.size() - 8), "\\xFE\\xFF");
}

TEST(Shown, LettersCannotBeTakenForNumbersOrHalvesOfCharacters) {
    const struct {
        unsigned char c;
        std::string shown;
    } cases[] = {
        {'a', "a"},     {'Z', "Z"},  {'0', "'0'"}, {'9', "'9'"},   {'+', "'+'"},   {'-', "'-'"}, {' ', "' '"},
        {'\t', "0x09"}, {'\'', "'"}, {'"', "\""},  {0x7f, "0x7F"}, {0xc3, "0xC3"}, {0, "0x00"},
    };
    for (const auto& c : cases) EXPECT_EQ(letterShown(c.c), c.shown) << int(c.c);
    for (int c = 0; c < 256; ++c)
        for (const char b : letterShown(static_cast<unsigned char>(c)))
            EXPECT_TRUE(isPrintable(static_cast<unsigned char>(b))) << c;
}

TEST(Shown, QuotedRunsAreCutAfterTheirFirstBytes) {
    EXPECT_EQ(quoted("x1F"), "\"x1F\"");
    EXPECT_EQ(quoted("\x1b[2J", 40), "\"\\x1B[2J\"");
    EXPECT_EQ(quoted(std::string(41, 'a'), 40), "\"" + std::string(40, 'a') + "\"...");
    EXPECT_EQ(quoted(std::string(40, 'a'), 40), "\"" + std::string(40, 'a') + "\"");
}

// The UTF-8 encoding of code point c, by the bit layout.
std::string encoded(char32_t c) {
    const auto b = [](char32_t x) { return static_cast<char>(x); };
    if (c < 0x80) return {b(c)};
    if (c < 0x800) return {b(0xC0 | c >> 6), b(0x80 | (c & 0x3F))};
    if (c < 0x10000) return {b(0xE0 | c >> 12), b(0x80 | (c >> 6 & 0x3F)), b(0x80 | (c & 0x3F))};
    return {b(0xF0 | c >> 18), b(0x80 | (c >> 12 & 0x3F)), b(0x80 | (c >> 6 & 0x3F)), b(0x80 | (c & 0x3F))};
}

// The one encoder is the bit layout for every code point, and what it
// writes of one that is no surrogate reads back as that code point.
TEST(Shown, TheEncoderIsTheBitLayout) {
    std::string bytes;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        bytes.clear();
        appendUtf8(bytes, c);
        ASSERT_EQ(bytes, encoded(c)) << static_cast<std::uint32_t>(c);
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char32_t back = 0;
        ASSERT_EQ(validUtf8At(bytes, back), bytes.size()) << static_cast<std::uint32_t>(c);
        ASSERT_EQ(back, c);
    }
}

// The model of a name's showing: a run of 2 to 4 bytes stands as it is when
// it is the encoding of a code point (read by its bits, then encoded again
// to the same bytes, so no overlong form) that is no surrogate, at most
// U+10FFFF, and none of the controls the list below names; every other
// byte is escaped as a quoted run's.
std::string modelName(const std::string& s) {
    const auto safe = [](char32_t c) {
        const std::vector<std::pair<char32_t, char32_t>> unsafe = {
            {0x00, 0x1F}, {0x7F, 0x9F}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069}, {0xD800, 0xDFFF}};
        for (const auto& [from, to] : unsafe)
            if (c >= from && c <= to) return false;
        return c <= 0x10FFFF;
    };
    std::string shown;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (n > 1 && i + n <= s.size() && encoded(c) == s.substr(i, n) && safe(c)) {
            shown += s.substr(i, n);
            i += n;
            continue;
        }
        std::string one;
        escapeInto(one, s.substr(i, 1));
        shown += one;
        ++i;
    }
    return shown;
}

std::string nameShown(const std::string& s) {
    std::string to;
    nameInto(to, s);
    return to;
}

TEST(Shown, NamesKeepTheirSafeCharacters) {
    const struct {
        std::string name, shown;
    } cases[] = {
        {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m.txt", "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m.txt"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt \xF0\x9F\x98\x80", "\xE6\x97\xA5\xE6\x9C\xAC.txt \xF0\x9F\x98\x80"},
        {"a\xE2\x80\xAEtxt.exe", "a\\xE2\\x80\\xAEtxt.exe"},  // U+202E, right-to-left override
        {"a\xE2\x80\x8E"
         "b.txt",
         "a\\xE2\\x80\\x8E"
         "b.txt"},                              // U+200E, left-to-right mark
        {"a\xE2\x80\x8F", "a\\xE2\\x80\\x8F"},  // U+200F, right-to-left mark
        {"a\xE2\x80\x8D", "a\xE2\x80\x8D"},     // U+200D, no control
        {"a\xE2\x81\xA6"
         "b",
         "a\\xE2\\x81\\xA6"
         "b"},  // U+2066
        {"a\xE2\x81\xA5"
         "b",
         "a\xE2\x81\xA5"
         "b"},                                                         // U+2065, no control
        {"\xC2\x85\xC2\x9F\xC2\xA0", "\\xC2\\x85\\xC2\\x9F\xC2\xA0"},  // C1 controls, then U+00A0
        {"\x1B]0;t\x07\x7F", "\\x1B]0;t\\x07\\x7F"},
        {"q\"\\", "q\\\"\\\\"},
        {"\xC3", "\\xC3"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate's encoding
        {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong /
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameShown(c.name), c.shown) << c.name;
        EXPECT_EQ(modelName(c.name), c.shown) << c.name;
    }
}

TEST(Shown, NamesHoldToTheModelAtEveryLeadBytesEdges) {
    // Every lead byte with every second byte, the rest continuations at
    // their edges: the second byte's range of E0, ED, F0 and F4 is narrower.
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int second = 0; second < 0x100; ++second)
            for (const int rest : {0x80, 0xBF, 0x7F, 0xC0}) {
                std::string name = "n";
                name += static_cast<char>(lead);
                name += static_cast<char>(second);
                name += std::string(2, static_cast<char>(rest));
                name += "z";
                ASSERT_EQ(nameShown(name), modelName(name)) << std::hex << lead << " " << second << " " << rest;
            }
    // The edges, by name, as shown.
    const struct {
        std::string bytes;
        bool plain;
    } edges[] = {
        {"\xE0\x9F\x80", false},     {"\xE0\xA0\x80", true},     {"\xE0\xBF\xBF", true},
        {"\xE0\xC0\x80", false},     {"\xED\x7F\x80", false},    {"\xED\x80\x80", true},
        {"\xED\x9F\xBF", true},      {"\xED\xA0\x80", false},    {"\xF0\x8F\x80\x80", false},
        {"\xF0\x90\x80\x80", true},  {"\xF0\xBF\xBF\xBF", true}, {"\xF0\xC0\x80\x80", false},
        {"\xF4\x7F\x80\x80", false}, {"\xF4\x80\x80\x80", true}, {"\xF4\x8F\xBF\xBF", true},
        {"\xF4\x90\x80\x80", false},
    };
    for (const auto& e : edges) {
        std::string escaped;
        escapeInto(escaped, e.bytes);
        EXPECT_EQ(nameShown(e.bytes), e.plain ? e.bytes : escaped) << escaped;
    }
}

}  // namespace
