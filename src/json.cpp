// json: bytes as JSON strings; see json.h.
#include "json.h"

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

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void jsonLetters(std::string& to, std::string_view s) {
    to += '"';
    for (const char b : s) unit(to, static_cast<unsigned char>(b));
    to += '"';
}

std::size_t validUtf8At(std::string_view s, char32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    // The second byte's range depends on the lead; later ones are any
    // continuation. This rules out overlong forms, surrogates and what lies
    // past U+10FFFF.
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n || b(1) < low || b(1) > high) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (!continuation(b(k))) return 0;
        c = c << 6 | (b(k) & 0x3F);
    }
    return n;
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
