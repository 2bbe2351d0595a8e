// json: bytes as JSON strings; see json.h.
#include "json.h"

#include <array>
#include <charconv>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Appends code point c (at most U+FFFF) as JSON writes it.
void unit(std::string& to, char32_t c) {
    if (c == '"' || c == '\\') {
        to += '\\';
        to += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
        to += static_cast<char>(c);
    } else {
        to += {'\\', 'u', hexDigits[c >> 12 & 15], hexDigits[c >> 8 & 15], hexDigits[c >> 4 & 15], hexDigits[c & 15]};
    }
}

// Appends any code point, as its surrogates beyond U+FFFF.
void point(std::string& to, char32_t c) {
    if (c <= 0xFFFF) return unit(to, c);
    c -= 0x10000;
    unit(to, 0xD800 + (c >> 10));
    unit(to, 0xDC00 + (c & 0x3FF));
}

}  // namespace

void jsonNumber(std::string& to, double x) {
    // to_chars's shortest form is JSON's: digits, a point and an exponent
    // (1e-06) where that is shorter, in at most 24 characters.
    std::array<char, 32> digits{};
    const std::to_chars_result r = std::to_chars(digits.data(), digits.data() + digits.size(), x);
    to.append(digits.data(), r.ptr);
}

void jsonLetters(std::string& to, std::string_view s) {
    to += '"';
    for (const char b : s) unit(to, static_cast<unsigned char>(b));
    to += '"';
}

void jsonName(std::string& to, std::string_view s) {
    to += '"';
    while (!s.empty()) {
        char32_t c;
        std::size_t n = validUtf8At(s, c);
        if (n == 0) {
            c = 0xDC00 + static_cast<unsigned char>(s[0]);
            n = 1;
        }
        point(to, c);
        s.remove_prefix(n);
    }
    to += '"';
}
