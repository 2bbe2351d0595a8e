// csv: RFC 4180 read and written; see csv.h.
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

namespace {

// Whether a field ends at i: a comma, a record's end or the text's.
bool fieldEnds(std::string_view text, std::size_t i) {
    return i == text.size() || text[i] == ',' || text[i] == '\n' || text.substr(i, 2) == "\r\n";
}

// readField reads the field at i into field and leaves i at what ends it;
// the error that stops it, or null.
const char* readField(std::string_view text, std::size_t& i, std::string& field) {
    field.clear();
    const std::size_t n = text.size();
    if (text[i] != '"') {
        for (; !fieldEnds(text, i); ++i) {
            if (text[i] == '"') return "a quote inside a field that does not start with one";
            field += text[i];
        }
        return nullptr;
    }
    for (++i;; ++i) {
        if (i == n) return "a quote is never closed";
        if (text[i] != '"') {
            field += text[i];
        } else if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            ++i;
        } else {
            ++i;
            break;
        }
    }
    return fieldEnds(text, i) ? nullptr : "a quoted field goes on after its closing quote";
}

}  // namespace

CsvRead readCsv(std::string_view text) {
    CsvRead r;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> record;
    std::string field;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (const char* error = readField(text, i, field)) {
            r.error = error;
            r.at = r.records.size() + 1;
            return r;
        }
        record.push_back(field);
        if (i < n && text[i] == ',') {
            ++i;
            if (i == n) record.emplace_back();  // a comma at the very end: an empty last field
            continue;
        }
        i += i < n && text[i] == '\r' ? 2 : 1;  // the record's end
        r.records.push_back(std::move(record));
        record.clear();
    }
    if (!record.empty()) r.records.push_back(std::move(record));
    return r;
}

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
