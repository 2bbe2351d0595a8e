// decimal: the one writer of the integers the program prints, the matrix's
// cells and the numbers in every line alike, and the one reader of a value.
//
// DecimalValue is the one reader of a value: a 32-bit integer in decimal, an
// optional sign and its digits, taken a byte at a time as a buffer hands
// them out, as the dialogue's input and --check's reader both take one
// (their common short values have a faster path of their own, held to it).
//
// writeDecimal writes into room the caller holds, as std::to_chars does, and
// is the one way digits are made: a value below 10^8 at once, the rest by
// std::to_chars. decimal and appendDecimal are the same digits as a string,
// for lines made before they are written. DecimalCell is the matrix's run of
// cells " j " for j = 0, 1, 2, ...: each the one before with its last digit
// incremented in place, where formatting the integer anew is a chain of
// multiplies (bench/README.md#w2).
//
// A value below 10^8 is made eight digits at once: the halves of four digits
// side by side in one word, split into pairs by a multiply (x * 10486 >> 20
// is x / 100 below 10^4), then into digits (x * 103 >> 10 is x / 10 below
// 100), the first digit in the lowest byte; the leading zeros are then
// shifted out. A matrix of a million states is three million numbers of
// every length, and a branch per digit was wrong often enough to dominate
// their writing.
#ifndef KMP_DFA_DECIMAL_H
#define KMP_DFA_DECIMAL_H

#include "cpu.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

// decimalRoom<T>: the bytes writeDecimal may write for any T: a sign and
// every digit, and the eight that a short value is stored as.
template <class T>
inline constexpr std::size_t decimalRoom =
    std::numeric_limits<T>::digits10 + 3 > 8 ? std::numeric_limits<T>::digits10 + 3 : 8;

// writeDecimal writes integer v in decimal at p, a minus sign before a
// negative one, and returns the end of its digits. It may write up to
// decimalRoom<T> bytes from p, whatever v's length: the bytes past the end
// it returns are left undefined.
template <class T>
char* writeDecimal(char* p, T v) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an integer");
#if KMP_DFA_LITTLE_ENDIAN
    if (v >= 0 && v < 100000000) {
        const auto u = static_cast<std::uint64_t>(v);
        const std::uint64_t halves = u / 10000 | (u % 10000) << 32;
        const std::uint64_t hundreds = (halves * 10486 >> 20) & 0x0000007F0000007F;
        const std::uint64_t pairs = (halves - hundreds * 100) << 16 | hundreds;
        const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
        const std::uint64_t digits = (pairs - tens * 10) << 8 | tens;
        // The zero bytes before the first digit; a zero keeps its one.
        const int zeros = digits == 0 ? 7 : __builtin_ctzll(digits) / 8;
        const std::uint64_t text = (digits | 0x3030303030303030) >> (8 * zeros);
        std::memcpy(p, &text, 8);
        return p + 8 - zeros;
    }
#endif
    return std::to_chars(p, p + decimalRoom<T>, v).ptr;
}

// appendDecimal appends v in decimal to to.
template <class T>
void appendDecimal(std::string& to, T v) {
    char digits[decimalRoom<T>];
    to.append(digits, static_cast<std::size_t>(writeDecimal(digits, v) - digits));
}

// decimal: v in decimal, as std::to_string writes an integer.
template <class T>
std::string decimal(T v) {
    char digits[decimalRoom<T>];
    return {digits, static_cast<std::size_t>(writeDecimal(digits, v) - digits)};
}

// DecimalValue: a value's sign and digits, taken in turn (sign, then digit
// for each). Every digit counts, as >> takes them all; the magnitude stops
// growing once it is past every 32-bit value, so that no run of digits
// overflows it.
struct DecimalValue {
    static constexpr std::uint64_t beyond = std::uint64_t{1} << 32;
    bool negative = false, digits = false;
    std::uint64_t magnitude = 0;  // at most beyond

    // sign takes c when it is a sign ('-' or '+'), and says whether it was.
    bool sign(char c) {
        negative = c == '-';
        return c == '-' || c == '+';
    }
    void digit(char c) {
        digits = true;
        magnitude = std::min(magnitude * 10 + static_cast<unsigned>(c - '0'), beyond);
    }
    // past: whether the digits so far are past every 32-bit value.
    bool past() const { return magnitude == beyond; }
    // fits: whether a digit was taken and the value is a 32-bit integer.
    bool fits() const { return digits && signedValue() >= lowest && signedValue() <= highest; }
    // value: the value, the nearer 32-bit limit when it is past them (as >>
    // stores one), 0 when no digit was taken.
    std::int32_t value() const { return static_cast<std::int32_t>(std::clamp(signedValue(), lowest, highest)); }

private:
    static constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min(),
                                  highest = std::numeric_limits<std::int32_t>::max();
    std::int64_t signedValue() const {
        const auto m = static_cast<std::int64_t>(magnitude);
        return negative ? -m : m;
    }
};

// wordValue: whether the bytes w are one whole value, an optional sign and
// at least one digit and nothing else, that is a 32-bit integer (as a
// page's cell holds one word); its value in v when they are.
inline bool wordValue(std::string_view w, std::int32_t& v) {
    DecimalValue d;
    std::size_t i = !w.empty() && d.sign(w[0]) ? 1 : 0;
    for (; i < w.size(); ++i) {
        if (w[i] < '0' || w[i] > '9') return false;
        d.digit(w[i]);
    }
    if (!d.fits()) return false;
    v = d.value();
    return true;
}

// DecimalCell: the cell " j " of the matrix, a blank, the digits of j >= 0
// and a blank, for j and then each next state in turn (step). The 16 bytes
// are held as two words and changed a word at a time: a byte stored and
// then read back as part of a wider load waits for the store to retire.
class DecimalCell {
public:
    explicit DecimalCell(std::int32_t j) {
        char text[16];
        std::memset(text, ' ', sizeof text);
        char* digitsEnd = writeDecimal(text + 1, j);
        digits = static_cast<int>(digitsEnd - (text + 1));
        std::memset(digitsEnd, ' ', static_cast<std::size_t>(text + sizeof text - digitsEnd));
        std::memcpy(&low, text, 8);
        std::memcpy(&high, text + 8, 8);
        units(text);
    }
    // The cell's 16 bytes, as two words to store in turn (the cell and
    // blanks after it), and its length.
    std::uint64_t first() const { return low; }
    std::uint64_t second() const { return high; }
    int size() const { return digits + 2; }
    // put writes the cell at p, and may write up to 16 bytes; returns its end.
    char* put(char* p) const {
        std::memcpy(p, &low, 8);
        std::memcpy(p + 8, &high, 8);
        return p + size();
    }
    // step moves to the next state: the last digit goes up, by one added
    // to the word that holds it, while it is below nine (ups says how many
    // more times), and otherwise carry does it.
    void step() {
        if (ups > 0) {
            --ups;
            low += lowUnit;
            high += highUnit;
            return;
        }
        carry();
    }

private:
    // carry increments the digits a byte at a time: the nines at the end
    // become zeros and the digit before them goes up, or, when all were
    // nines, a 1 leads and a zero is added.
    void carry() {
        char text[16];
        std::memcpy(text, &low, 8);
        std::memcpy(text + 8, &high, 8);
        char* d = text + digits;
        while (*d == '9') *d-- = '0';
        if (d != text) {
            ++*d;
        } else {
            text[1] = '1';
            text[digits + 1] = '0';
            ++digits;
        }
        std::memcpy(&low, text, 8);
        std::memcpy(&high, text + 8, 8);
        units(text);
    }

    // units sets ups and the units added to the words from the digits in
    // text: none where the bytes of a word are not in memory order.
    void units(const char* text) {
        ups = 0;
#if KMP_DFA_LITTLE_ENDIAN
        ups = '9' - text[digits];
        const std::uint64_t unit = std::uint64_t{1} << (digits & 7) * 8;
        lowUnit = digits < 8 ? unit : 0;
        highUnit = digits < 8 ? 0 : unit;
#else
        (void)text;
#endif
    }

    // A blank, the digits (at most 10), blanks: two words, not an array,
    // so that they stay in registers.
    std::uint64_t low = 0, high = 0;
    int ups = 0;
    std::uint64_t lowUnit = 0, highUnit = 0;
    int digits = 1;
};

#endif
