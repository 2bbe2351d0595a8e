// json_table: a table handed in as JSON or as a Python literal, as a
// student's program prints it.
//
// The value, after an optional assignment (`dfa = `), is one of:
// - a list of rows, one per letter in the letters' order (the table's
//   rows), each a list of the m values; or one per state, each the
//   letters' values in their order, when there are m lists of as many
//   values as letters (and that is not also m);
// - an object (a dict) of the letters, each a list of its row's m values;
// - an object of the states, each an object of letters to states;
// - an object (a dict) whose keys are a state and a letter ((0, 'a') in
//   Python, "0,a" or "(0,a)" in JSON), each to a state;
// - a list of edges: [from, letter, to] each, or objects with "from", "to"
//   and a letter as "read", "letter", "symbol", "input" or "on";
// - an object holding one of those under "transitions", "delta", "dfa",
//   "table" or "matrix" (and a start state under "start" or "initial").
// States are numbers or names (transitions.h numbers them). JSON's and
// Python's strings (in double or single quotes), numbers, lists, tuples,
// objects and dicts, true/false/null/None/True/False, and Python's #
// comments are read; anything else is trouble.
#ifndef KMP_DFA_JSON_TABLE_H
#define KMP_DFA_JSON_TABLE_H

#include "transitions.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// JsonTable: what readJsonTable made: as EdgesRead, and whether the text
// was Python's (single quotes, a tuple, None) rather than JSON.
struct JsonTable {
    EdgesRead read;
    bool python = false;
};

// looksLikeJson: whether text's first word opens a JSON or Python value:
// [ or {, or a name and = before one.
bool looksLikeJson(std::string_view text);

// readJsonTable fills cells (letters x m and more) with the table of pat
// that text holds, as the comment above says; nothing when text is no
// JSON nor Python value. On trouble the cells hold what they held.
std::optional<JsonTable> readJsonTable(std::string_view text, std::string_view pat, std::string_view letters,
                                       std::size_t m, std::vector<std::int32_t>& cells);

#endif
