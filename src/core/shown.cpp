// shown: letters and quoted bytes as the program's lines show them; see shown.h.
#include "shown.h"

std::string hexByte(unsigned char c) { return {'0', 'x', hexDigits[c >> 4], hexDigits[c & 15]}; }

std::string letterShown(unsigned char c) {
    if (!isPrintable(c)) return hexByte(c);
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ') return {'\'', static_cast<char>(c), '\''};
    return std::string(1, static_cast<char>(c));
}

std::string quoted(std::string_view s, std::size_t most) {
    std::string q = "\"";
    escapeInto(q, s.substr(0, most));
    q += '"';
    if (s.size() > most) q += "...";
    return q;
}
