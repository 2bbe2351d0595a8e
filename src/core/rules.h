// rules: the program's exit statuses and size limits, one place for each.
#ifndef KMP_DFA_RULES_H
#define KMP_DFA_RULES_H

#include <cstddef>
#include <cstdint>
#include <limits>

// The exit status of every form of the program, as the comparing tools
// have them: the table is the pattern's KMP automaton (or, for the forms
// that check no table, all went well), it differs, or there was trouble (a
// table not read in full, memory, a pattern too long, a stream that failed,
// a usage error).
namespace status {
constexpr int automaton = 0, differs = 1, trouble = 2;
}

// The longest pattern: its states 0..m must fit the table's 32-bit entries.
constexpr std::size_t maxPattern = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// The bytes of a refused token that a line quotes; a longer one is cut, and
// the cut shown.
constexpr std::size_t shownToken = 40;

#endif
