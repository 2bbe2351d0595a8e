// jflap: a table as JFLAP's .jff file, read and written.
//
// A .jff file is XML: a <structure> whose <type> is fa, and whose
// <automaton> (or the structure itself, as older files have it) holds a
// <state id="..." name="..."> for each state, with <x>, <y>, <initial/>,
// <final/> and an optional <label>, and a <transition> for each edge, of
// <from> and <to> (state ids) and <read> (its letter). Read, the states
// are numbered by their ids as transitions.h numbers names, the start
// state the one marked <initial/>; an empty <read> (a λ edge), a <read> of
// more than one letter, or another <type> is trouble. The XML's
// declaration, comments and the entities &lt; &gt; &amp; &quot; &apos; and
// &#N; / &#xH; (a byte up to 255) are read.
//
// Written, the states are 0 to m on one line, as --dot lays them (state m,
// the full match, final), each edge of the table, and state m's as its
// restart state's, so that JFLAP runs the search; a wrong entry's edge
// goes where the table says, and its state's label names it and the right
// value.
#ifndef KMP_DFA_JFLAP_H
#define KMP_DFA_JFLAP_H

#include "transitions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// looksLikeJflap: whether text starts as XML does (<).
bool looksLikeJflap(std::string_view text);

// readJflapTable fills cells with the table of pat that the .jff text
// holds; nothing when text is no XML. On trouble the cells hold what they
// held.
std::optional<EdgesRead> readJflapTable(std::string_view text, std::string_view pat, std::string_view letters,
                                        std::size_t m, std::vector<std::int32_t>& cells);

// jflapOf: the .jff file of the table cells of pat over letters (letters x
// m entries), against key, the pattern's automaton of as many: an entry
// that differs from key is marked in its state's label.
std::string jflapOf(std::string_view pat, std::string_view letters, const std::int32_t* cells, const std::int32_t* key);

#endif
