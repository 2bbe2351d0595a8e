// csv: RFC 4180 written, its reading csv_fields.h's; see csv.h.
#include "csv.h"

#include "shown.h"
#include "utf8.h"

#include <algorithm>

namespace {

// unsafe: a character written as an escape, by the one test of what may
// stand in a name (shown.h).
bool unsafe(char32_t c) { return !isSafeCharacter(c); }

void escape(std::string& to, unsigned value) {
    to += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        to += static_cast<char>(hexDigits[(value >> shift) & 15] | 0x20);  // lower-case a-f, digits unchanged
}

}  // namespace

void safeText(std::string& to, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        const std::size_t k = validUtf8At(s.substr(i), c);
        if (k == 0) {
            escape(to, 0xdc00 + static_cast<unsigned char>(s[i]));
            ++i;
            continue;
        }
        if (unsafe(c))
            escape(to, static_cast<unsigned>(c));
        else if (c == '\\')
            to += "\\\\";
        else
            to.append(s, i, k);
        i += k;
    }
}

namespace {

// formulaStart: whether a cell that begins with c is read by a spreadsheet
// as a formula (=, +, -, @, tab, CR), or is a ' that guards one.
bool formulaStart(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\'';
}

}  // namespace

std::string_view csvText(std::string_view field) {
    if (field.size() >= 2 && field[0] == '\'' && formulaStart(field[1])) field.remove_prefix(1);
    return field;
}

void csvField(std::string& to, std::string_view s) {
    // Printable ASCII but for the backslash stands as it is: the common
    // field is copied, not escaped a byte at a time.
    std::string safe;
    std::string_view text = s;
    // "-" alone, standard input's name, is text to every spreadsheet.
    const bool guarded = !s.empty() && formulaStart(s[0]) && s != "-";
    if (guarded) safe = "'";
    if (guarded || std::any_of(s.begin(), s.end(),
                               [](char c) { return !isPrintable(static_cast<unsigned char>(c)) || c == '\\'; })) {
        safeText(safe, s);
        text = safe;
    }
    const bool quote = text.find_first_of(",\"") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        to += text;
        return;
    }
    to += '"';
    for (std::size_t at = 0;;) {
        const std::size_t q = text.find('"', at);
        if (q == std::string_view::npos) {
            to.append(text.substr(at));
            break;
        }
        to.append(text.substr(at, q + 1 - at));
        to += '"';
        at = q + 1;
    }
    to += '"';
}
