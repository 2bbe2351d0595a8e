// The one integer writer against std::to_string: every value up to 10^6,
// each side of every power of ten and of every type's limits, and random
// values of every length; the room it may write within; and the matrix's
// run of cells " j ", stepped across every carry up to the largest state.
// The one value reader against the value its digits spell, worked out from
// the text.
#include "decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// written: v as writeDecimal writes it, into a buffer whose bytes past
// decimalRoom<T> must stay as they were.
template <class T>
std::string written(T v) {
    constexpr std::size_t room = decimalRoom<T>;
    char buffer[room + 8];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    const char* end = writeDecimal(buffer, v);
    for (std::size_t i = room; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "past the room, for " << +v;
    EXPECT_LE(end, buffer + room);
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

template <class T>
void holdsToToString(T v) {
    const std::string want = std::to_string(v);
    ASSERT_EQ(written(v), want);
    ASSERT_EQ(decimal(v), want);
    std::string s = "x";
    appendDecimal(s, v);
    ASSERT_EQ(s, "x" + want);
}

// Each side of every power of ten that T holds, and T's limits.
template <class T>
std::vector<T> edges() {
    std::vector<T> all = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1)};
    for (long double p = 10; p <= static_cast<long double>(std::numeric_limits<T>::max()); p *= 10) {
        const auto t = static_cast<T>(p);
        for (const T d : {T(-1), T(0), T(1)}) {
            all.push_back(static_cast<T>(t + d));
            if (std::is_signed_v<T>) all.push_back(static_cast<T>(-(t + d)));
        }
    }
    return all;
}

TEST(Decimal, EveryValueUpToAMillion) {
    for (std::int32_t v = -1000; v <= 1000000; ++v) holdsToToString(v);
}

TEST(Decimal, EachSideOfEveryPowerOfTenAndTheLimits) {
    for (const auto v : edges<std::int32_t>()) holdsToToString(v);
    for (const auto v : edges<std::uint32_t>()) holdsToToString(v);
    for (const auto v : edges<std::int64_t>()) holdsToToString(v);
    for (const auto v : edges<std::uint64_t>()) holdsToToString(v);
    for (const auto v : edges<std::int16_t>()) holdsToToString(v);
    for (const auto v : edges<unsigned char>()) holdsToToString(v);
}

TEST(Decimal, RandomValuesOfEveryLength) {
    std::mt19937_64 rng(42);
    for (int n = 0; n < 200000; ++n) {
        const std::uint64_t x = rng() >> (rng() % 64);  // every length alike
        holdsToToString(x);
        holdsToToString(static_cast<std::int64_t>(x) * (n % 2 ? -1 : 1));
        holdsToToString(static_cast<std::int32_t>(x));
        holdsToToString(static_cast<std::uint32_t>(x));
    }
}

// The cells from j on, n of them, against " j " made by std::to_string;
// the two words are the cell and then blanks.
void cellsHold(std::int32_t j, std::int64_t n) {
    DecimalCell cell(j);
    for (std::int64_t k = 0; k < n; ++k, cell.step()) {
        const std::string want = " " + std::to_string(j + k) + " ";
        char bytes[16];
        ASSERT_EQ(cell.put(bytes) - bytes, static_cast<std::ptrdiff_t>(want.size())) << j + k;
        ASSERT_EQ(std::string(bytes, want.size()), want) << j + k;
        ASSERT_EQ(cell.size(), static_cast<int>(want.size())) << j + k;
        const std::string blanks(16 - want.size(), ' ');
        ASSERT_EQ(std::string(bytes + want.size(), 16 - want.size()), blanks) << j + k;
        std::uint64_t words[2] = {cell.first(), cell.second()};
        ASSERT_EQ(std::memcmp(words, bytes, 16), 0) << j + k;
    }
}

TEST(Decimal, CellsStepAcrossEveryCarry) {
    cellsHold(0, 1000000);
    for (std::int64_t p = 10; p <= std::numeric_limits<std::int32_t>::max(); p *= 10)
        cellsHold(static_cast<std::int32_t>(p < 12 ? 0 : p - 12), 25);
    cellsHold(std::numeric_limits<std::int32_t>::max() - 30, 31);  // up to the largest state
    cellsHold(1999999990, 20);
}

// The value a sign and digits spell, from the text: past 32 bits when more
// than ten digits are left once the leading zeros go.
struct Spelled {
    bool fits;
    std::int32_t value;
};
Spelled spelled(const std::string& sign, const std::string& digits) {
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    const std::string significant = digits.substr(first);
    const bool negative = sign == "-";
    if (digits.empty()) return {false, 0};
    if (significant.size() > 10) return {false, negative ? INT32_MIN : INT32_MAX};
    const long long x = (negative ? -1 : 1) * (significant.empty() ? 0 : std::stoll(significant));
    if (x < INT32_MIN) return {false, INT32_MIN};
    if (x > INT32_MAX) return {false, INT32_MAX};
    return {true, static_cast<std::int32_t>(x)};
}

TEST(Decimal, ValueIsWhatItsDigitsSpell) {
    std::mt19937_64 rng(7);
    std::vector<std::pair<std::string, std::string>> cases = {{"", "0"},
                                                              {"-", "0"},
                                                              {"+", "7"},
                                                              {"", ""},
                                                              {"-", ""},
                                                              {"", "2147483647"},
                                                              {"", "2147483648"},
                                                              {"-", "2147483648"},
                                                              {"-", "2147483649"},
                                                              {"", "4294967296"},
                                                              {"", "4294967295"},
                                                              {"", "000000000002147483647"},
                                                              {"-", "99999999999999999999999999"},
                                                              {"", "18446744073709551616"}};
    for (int n = 0; n < 100000; ++n) {
        std::string digits(rng() % 24, '0');
        for (char& c : digits) c = static_cast<char>('0' + rng() % 10);
        if (rng() % 4 == 0) digits.insert(0, std::string(rng() % 12, '0'));
        cases.emplace_back(std::string(rng() % 3 == 0 ? "-" : rng() % 2 ? "+" : ""), digits);
    }
    for (const auto& [sign, digits] : cases) {
        DecimalValue v;
        if (!sign.empty()) {
            ASSERT_TRUE(v.sign(sign[0]));
        }
        for (const char c : digits) v.digit(c);
        const Spelled want = spelled(sign, digits);
        ASSERT_EQ(v.fits(), want.fits) << sign << digits;
        ASSERT_EQ(v.value(), want.value) << sign << digits;
        ASSERT_EQ(v.digits, !digits.empty()) << sign << digits;
        const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
        const bool past = digits.size() - first > 10 ||
                          (digits.size() > first && std::stoull(digits.substr(first)) >= (std::uint64_t{1} << 32));
        ASSERT_EQ(v.past(), past) << sign << digits;
    }
    DecimalValue none;
    EXPECT_FALSE(none.sign('7'));  // not a sign, and nothing taken
    EXPECT_FALSE(none.negative);
}

// A whole word is a value when it is a sign and digits alone that spell a
// 32-bit integer; any other byte anywhere, or no digit, refuses it.
TEST(Decimal, WordIsAValueOnlyWhole) {
    const std::vector<std::pair<std::string, std::string>> spellings = {
        {"", "0"},           {"-", "0"},
        {"+", "7"},          {"", ""},
        {"-", ""},           {"", "2147483647"},
        {"", "2147483648"},  {"-", "2147483648"},
        {"-", "2147483649"}, {"", "000000000002147483647"},
        {"+", "99999999999"}};
    for (const auto& [sign, digits] : spellings) {
        const Spelled want = spelled(sign, digits);
        std::int32_t v = 12345;
        ASSERT_EQ(wordValue(sign + digits, v), want.fits) << sign << digits;
        ASSERT_EQ(v, want.fits ? want.value : 12345) << sign << digits;
        // One byte more that is not a digit, before, inside or after.
        for (const std::string& stray : {std::string("x"), std::string(" "), std::string("+"), std::string(1, '\0')}) {
            for (std::size_t at = 0; at <= sign.size() + digits.size(); ++at) {
                std::string w = sign + digits;
                w.insert(at, stray);
                if (stray == "+" && at == 0 && sign.empty()) continue;  // a sign of its own
                std::int32_t u = 0;
                EXPECT_FALSE(wordValue(w, u)) << w;
            }
        }
    }
}

}  // namespace
