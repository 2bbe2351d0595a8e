// csv_fields: RFC 4180's fields read; see csv_fields.h.
#include "csv_fields.h"

namespace {

// Whether a field ends at i: a comma, a record's end or the text's.
bool fieldEnds(std::string_view text, std::size_t i) {
    return i == text.size() || text[i] == ',' || text[i] == '\n' || text.substr(i, 2) == "\r\n";
}

}  // namespace

const char* readCsvField(std::string_view text, std::size_t& i, std::string& field) {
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

CsvRead readCsv(std::string_view text) {
    CsvRead r;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> record;
    std::string field;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (const char* error = readCsvField(text, i, field)) {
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
