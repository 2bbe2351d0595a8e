// roster: a class's submissions, from the FILE operands or from a roster
// file, and the files of the roster's folder that no row names.
//
// A roster is a CSV file (csv.h) whose first record is its header: a column
// of ids and one named file (in any order, any case, blanks at their ends
// ignored), and optionally one named pattern; other columns are ignored, so
// a spreadsheet's export serves as it is. The ids are the column named id,
// or else one of the names gradebooks export them under: ID number
// (Moodle), Student ID, SIS User ID (Canvas) or username, in that order of
// preference, spaces and case aside. Each later record is a student:
// the id, the file they handed in, and the pattern their table is for
// (empty: the PATTERN operand). A record that is empty is skipped. A
// relative file is found in the roster's folder, so that a roster and its
// files move together; the lines name it as the roster does.
#ifndef KMP_DFA_ROSTER_H
#define KMP_DFA_ROSTER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Submission: one table to grade: who handed it in (when a roster says),
// the file as the lines name it and the path it is opened by, and its
// pattern. trouble, when not empty, is why it cannot be graded, in the
// words of its line after "** ".
struct Submission {
    bool hasId = false;
    std::string id, file, path, pattern, trouble;
    // unreadable: trouble says that the file named cannot be read as a
    // table: a FIFO, a device or a folder (which could block the class, or
    // never end), or the roster itself.
    bool unreadable = false;
};

// Roster: the submissions a roster gives, in its order, or the trouble that
// stopped its reading (the words of its line after "** "); folder is where
// its relative files are, with its final slash ("" for the current one);
// idColumn is the name of the column its ids were taken from, as its header
// writes it (blanks at the ends dropped).
struct Roster {
    std::vector<Submission> rows;
    std::string trouble, folder, idColumn;
    // RepeatedId: an id on more than one row, and those rows (from 0).
    struct RepeatedId {
        std::string id;
        std::vector<std::size_t> rows;
    };
    std::vector<RepeatedId> repeated;  // in the order of their first rows
};

// The bounds a roster is read within, as a table's reading has its own: its
// size, and the length of a field (an id, a file's path), past which the
// reading stops at once, so that an endless file (/dev/zero) ends.
inline constexpr std::size_t longestRoster = std::size_t{16} << 20;
inline constexpr std::size_t longestField = 4096;

// rosterOf: the submissions of the roster text, read from a file in folder,
// each without a pattern of its own getting pat ("" for none: that row's
// trouble).
Roster rosterOf(std::string_view text, const std::string& folder, std::string_view pat);

// readRoster: rosterOf the file at path ("-" is standard input, its folder
// the current one), read within longestRoster and longestField; a file
// that cannot be read, or passes them, is the roster's trouble. A row whose
// file is not a regular file, or is the roster, is unreadable, found so
// without opening it.
Roster readRoster(const std::string& path, std::string_view pat);

// unnamedFiles: the regular files in folder ("" for the current one), by
// name in byte order, that are not hidden (a name starting with "."), are
// not the file at roster, not standard output, and are none of the
// submissions' files (the same file, by device and inode).
std::vector<std::string> unnamedFiles(const std::string& folder, const std::string& roster,
                                      const std::vector<Submission>& rows);

#endif
