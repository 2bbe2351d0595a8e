// csv: comma-separated values as RFC 4180 has them, read and written, for
// the rosters and gradebook files of a class.
//
// Reading takes what spreadsheets export: fields separated by commas,
// records ended by CRLF or LF (the last one's end optional), a field in
// double quotes holding commas, line ends and doubled quotes, and a UTF-8
// byte-order mark at the very start. A quote inside a field that does not
// start with one, a quoted field with more after its closing quote, or a
// quote never closed is an error of that record.
//
// Writing keeps a text readable in a gradebook and never lets a byte loose:
// UTF-8 characters are written as they are, but for the control characters
// (C0, DEL, C1) and the bidirectional controls (U+202A to U+202E, U+2066 to
// U+2069), which are written as JSON writes them (\u00XX, lower-case hex),
// as is every byte outside a valid UTF-8 sequence (\udcXX, its value plus
// U+DC00, as json.h says); a backslash is \\, so that every escape reads
// back. A field holding a comma, a quote or a blank at an end goes in
// quotes, its quotes doubled. A field whose text begins with =, +, -, @, a
// tab or a CR, which a spreadsheet would take for a formula (OWASP's CSV
// injection), begins with a ' that the spreadsheet shows as no character
// (but "-" alone, standard input's name, which none reads as a formula);
// so does one that begins with ' itself, so that csvText reads every field
// back as it was. The core does no I/O.
#ifndef KMP_DFA_CSV_H
#define KMP_DFA_CSV_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// CsvRead: the records of a CSV text, each a list of fields, or the error
// that stopped the reading: its words, and the record (from 1) it is in.
struct CsvRead {
    std::vector<std::vector<std::string>> records;
    std::string error;
    std::size_t at = 0;
};

// readCsv: the records of text, as the top of this file says.
CsvRead readCsv(std::string_view text);

// safeText appends s to to with every byte that is not a safe UTF-8
// character written as an escape, as the top of this file says.
void safeText(std::string& to, std::string_view s);

// csvField appends to to the field of s: safeText's form of it, after a '
// when s begins with a byte a spreadsheet reads as a formula (or with '),
// in quotes when it needs them.
void csvField(std::string& to, std::string_view s);

// csvText: a field as read (readCsv) without the ' that csvField puts
// before a text a spreadsheet would take for a formula: a ' before one of
// the bytes that begin a formula, or before another ', is dropped.
std::string_view csvText(std::string_view field);

#endif
