// csv_fields: the fields of comma-separated values read as RFC 4180 has
// them, for every reader of CSV: a class's roster, and a table's cells.
//
// Reading takes what spreadsheets export: fields separated by commas,
// records ended by CRLF or LF (the last one's end optional), a field in
// double quotes holding commas, line ends and doubled quotes, and a UTF-8
// byte-order mark at the very start. A quote inside a field that does not
// start with one, a quoted field with more after its closing quote, or a
// quote never closed is an error of that record. The core does no I/O.
#ifndef KMP_DFA_CSV_FIELDS_H
#define KMP_DFA_CSV_FIELDS_H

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

// readCsvField reads the one field that starts at text[i] (i < text's
// size) into field, and leaves i at what ends it: a comma, a record's end
// (LF or CRLF) or the text's end. It gives the error that stopped it
// (i then where it stopped), or null.
const char* readCsvField(std::string_view text, std::size_t& i, std::string& field);

#endif
