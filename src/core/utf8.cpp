// utf8: valid UTF-8 sequences; see utf8.h.
#include "utf8.h"

namespace {

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Reads the first byte before any size check, so s must not be empty. c is written before the
// later bytes are checked: after a return of 0 it may hold part of a value.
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
    // 0xC0 and 0xC1 are left out because they could only spell values below 0x80, which fit one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        // ED A0 80 would decode to U+D800, the first surrogate.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size test comes first, so that b(1) is not read past the end of a cut-off sequence.
    if (s.size() < n || b(1) < low || b(1) > high) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if (!continuation(b(k))) return 0;
        // For C3 A9, c goes from 3 to 3 << 6 | 0x29 = 0xE9.
        c = c << 6 | (b(k) & 0x3F);
    }
    return n;
}

char* utf8Into(char* out, char32_t c) {
    const auto b = [](char32_t x) { return static_cast<char>(x); };
    if (c < 0x80) {
        *out++ = b(c);
    } else if (c < 0x800) {
        *out++ = b(0xC0 | c >> 6);
        *out++ = b(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = b(0xE0 | c >> 12);
        *out++ = b(0x80 | (c >> 6 & 0x3F));
        *out++ = b(0x80 | (c & 0x3F));
    } else {
        *out++ = b(0xF0 | (c >> 18 & 0x07));
        *out++ = b(0x80 | (c >> 12 & 0x3F));
        *out++ = b(0x80 | (c >> 6 & 0x3F));
        *out++ = b(0x80 | (c & 0x3F));
    }
    return out;
}

void appendUtf8(std::string& to, char32_t c) {
    char bytes[4];
    // The end pointer bounds the append, so no terminator is needed and U+0000 adds one zero byte.
    to.append(bytes, utf8Into(bytes, c));
}
