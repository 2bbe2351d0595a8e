// gradebook: a class's grades as a gradebook imports them: --csv=moodle
// and --csv=canvas, beside the program's own CSV (class_out.cpp).
//
// Each writes a header and a row per submission, its points (in entries,
// out of the table's), keyed by the roster's id, as the gradebook's import
// page takes a CSV file:
// - Moodle (Grades, Import, CSV file) maps a column of ids to a user field
//   and a column of grades to a grade item: the roster's id column, under
//   the roster's own name for it (ID number, username, ...), and the points
//   as "KMP table".
// - Canvas (Grades, Import) keys each row by its ID, SIS User ID or SIS
//   Login ID, knows Student and Section, and makes an assignment of every
//   other column: those five columns, the roster's ids in the one of the
//   three its id column names (ID for id, SIS Login ID for username, SIS
//   User ID for the others) and the others empty, and one assignment
//   column, "KMP table".
#ifndef KMP_DFA_GRADEBOOK_H
#define KMP_DFA_GRADEBOOK_H

#include "marked.h"

#include <optional>
#include <string>
#include <string_view>

// Gradebook: the columns --csv writes: the program's own (class_out.cpp),
// or a gradebook's import, which --csv=FORMAT names.
enum class Gradebook { own, moodle, canvas };

// gradebookNamed: the gradebook of --csv's FORMAT, moodle or canvas; none
// for any other.
std::optional<Gradebook> gradebookNamed(std::string_view name);

// appendGradebookHeader appends g's header (g not own), its ids' column named from the
// roster's idColumn, without its line end.
void appendGradebookHeader(std::string& to, Gradebook g, std::string_view idColumn);

// appendGradebookRow appends k's row in g (not own), without its line end.
void appendGradebookRow(std::string& to, Gradebook g, std::string_view idColumn, const Marked& k);

#endif
