// How bytes are shown: letters in sentences and quoted runs of input, for
// every byte value.
#include "shown.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
