// csv: comma-separated values as RFC 4180 has them, read and written, for
// the rosters and gradebook files of a class.
//
// Reading is the core's one reader of CSV fields (csv_fields.h: readCsv,
// CsvRead), which the table reader shares.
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

#include "csv_fields.h"

#include <string>
#include <string_view>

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
