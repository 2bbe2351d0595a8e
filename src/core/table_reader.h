// table_reader: --check's reader of a table file as students write it.
//
// Beside bare values (decimal 32-bit integers, row by row, as the dialogue
// reads them), a file may hold, in any mix:
// - rows labelled by their letter: the letter and a colon ("b:", glued to
//   the first value or not), "b :", "b =", "b ->", any of them after the
//   word "row", or at the start of a line the letter alone (a spreadsheet's
//   letter column); then that row's m values, up to the next label or the
//   end of the line. Labelled rows come in any order, the label placing the
//   row; a label that is not a letter of the pattern, a row given twice, a
//   labelled row of other than m values, a row missing, and labelled rows
//   mixed with bare values are each trouble;
// - among labelled rows, a row "other:" for the letters outside the
//   pattern, as tables over a whole alphabet have it: m zeros, read and
//   left out of the table (a value other than 0 there is trouble, and it
//   is named as a row of its own in the rest);
// - a header line of the state numbers: the first line of values, when it
//   reads 0 to m - 1 (or m) in order and the rest is the table (labelled
//   rows, or bare values that are the table's count without it, unless
//   they are more right, and mostly right, as the automaton's first values:
//   a table cut short, its count trouble naming the header), or a line
//   that starts with the word "state" or "State" or a corner cell (c\q,
//   δ, q when q is no letter). Under a header whose first cell is a corner
//   or empty, each row starts with its letter, a digit or a mark too;
// - states as rows, under a header "state" and the pattern's letters (not
//   digits that are the states 0 to m - 1 in order, which are a header of
//   states): each row its state (0, q0, 0:) and a value for each letter;
// - the program's own matrix echo: its title line ("Here is your DFA
//   matrix:"), its header (a line that starts with the word "state:") and
//   its rule (a word of 3m + 6 dashes alone on its line, the header's
//   width) are skipped, and its rows are labelled rows. A file holding any
//   of those three is an echo, and in an echo a row that is absent is all
//   zeros, as the echo leaves out the rows that are, instead of missing (an
//   echo of its header and rule and no row is a table of zeros; the title,
//   the header or the rule alone is empty);
// - a whole session pasted, the program's own output from its first line
//   (its banner, or the prompt for the pattern or for the values): every
//   line up to the echo's title is skipped, the echo is read, and reading
//   ends at the first line after it that is not one of its rows;
// - a Markdown table: | is a blank, the first line of a table is its
//   header unless it starts with a letter's cell, and a word of dashes and
//   colons (the rule under the header) is skipped;
// - a LaTeX tabular: & is a blank, \\ ends a row, \hline, \toprule,
//   \midrule, \bottomrule and \cline{...} are skipped, and so are the lines
//   that start with \begin or \end;
// - the pattern alone on the first line (a word alone there that is no
//   value nor the pattern is trouble: the table is another pattern's);
// - the table twice, labelled rows again after a whole table, a heading
//   (Corrected:, First try) between or not, or bare values after a whole
//   table's and a heading: the last is read (said);
// - the failure function's label (pi:, next:, f:) or index line (j: 0 1
//   ...) before its values, skipped, so that the values are named by form;
// - commas and semicolons, read as blanks; a cell in double quotes (a
//   spreadsheet's CSV), its quotes read as blanks, a letter quoted in a
//   line's first cell its row's label; in a file of commas, such a cell as
//   RFC 4180 has it (csv_fields.h): its quotes doubled, blanks at its ends
//   dropped (" 1 " is the value 1), a letter in quotes of its own
//   ("""a""") a label too, and a cell of more than one word, or holding a
//   comma or a quote, that is no label refused, named as it is written;
//   curly quotes and U+00A0 (a word
//   processor's), read as blanks when no letter is one of their bytes;
// - labels in the other case of a pattern whose letters are all of one
//   case (transitions.h's labelRows);
// - comments: a word that starts with # or // runs to the end of its line;
// - a UTF-8 byte-order mark at its very start, or UTF-16's (little or big
//   endian), which makes the rest UTF-16, read as its UTF-8. A file whose
//   first bytes are NULs every other byte without one is trouble.
// A word of a letter and a colon is a label even when that letter is a
// comma, a semicolon, | or &, and a comma or a semicolon before a colon is
// a label whether it is a letter or not. Any other word is trouble: a
// value that is not a 32-bit integer. A word is refused as soon as it can
// no longer be a value (nor the rule), once its first bytes for the quote
// are read, so that a word without end ends the file. Reading stops at the
// first trouble, but for a count of bare values that is not the table's,
// where every value is counted. A file of nothing but blanks and comments
// is empty.
//
// The core of reading bare values is a loop over the bytes in a buffer that
// is refilled in place; on a bare table nothing else runs
// (bench/README.md#check). A value is parsed in one place, readWord, but
// for a bare table's common values, which that loop parses whole in the
// buffer.
#ifndef KMP_DFA_TABLE_READER_H
#define KMP_DFA_TABLE_READER_H

#include "comparison.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// TableSource: the bytes of one table file, read through a buffer that the
// caller owns, so that one buffer serves every file. The reader touches no
// descriptor: its bytes come from a Take that the caller supplies (the
// command line's reads a descriptor, table_files.h), or from bytes in memory
// (the tests, the fuzzer, the page), handed out at most most bytes a take,
// so that a table cut anywhere can be tried.
class TableSource {
public:
    // Take: reads up to room bytes into into and gives their count, 0 at
    // the end, or a negative errno value on an error.
    using Take = std::function<std::ptrdiff_t(char* into, std::size_t room)>;
    TableSource(Take from, std::vector<char>& through);
    TableSource(std::string_view all, std::vector<char>& through, std::size_t most = SIZE_MAX);

    // take: as Take says.
    std::ptrdiff_t take(char* into, std::size_t room);
    std::vector<char>& buffer;

private:
    Take taker;
    std::string_view bytes;
    std::size_t piece = SIZE_MAX;
};

// TableLayout: the layout that a file's words showed, for a refusal to
// name ("looks like a Markdown table, but ..."): none when they showed
// nothing but values and labels.
enum class TableLayout { none, echo, session, csv, tsv, markdown, latex, transitions, json, python, jflap, dot };

// TableConvention: a convention other than the program's that a table read
// whole may follow, for the grader to weigh: fromOne when every value is 1
// to m + 1 and one of them m + 1, which no state is, as a table whose
// states are numbered from 1 has them.
enum class TableConvention { none, fromOne };

// conventionOf: the convention of a table of m states read whole, its L
// entries at cells.
TableConvention conventionOf(const std::int32_t* cells, std::size_t L, std::size_t m);

// TableTrouble: why a table was not read whole, in the terms its line gives.
struct TableTrouble {
    enum class Kind {
        none,          // read whole
        count,         // bare values: count of them, not the table's
        refused,       // value `count` (from 1) is not a 32-bit integer: token; of row `row` when inRow
        stray,         // a word among labelled rows that is neither a value nor a label: token
        notALetter,    // the label token names no letter of the pattern
        rowTwice,      // row `row` given twice
        rowLength,     // row `row` has count values (the one past m in extra)
        rowMissing,    // row `row` is missing
        mixedLabel,    // label of row `row` after count bare values
        mixedValue,    // a bare value after labelled rows, row `row` the last of them
        unreadable,    // the take failed with errno value error
        empty,         // nothing but blanks and comments
        otherPattern,  // the first line is the pattern token, not this one
        noEcho,        // a pasted session without the matrix echo
        utf16NoMark,   // NULs every other byte, and no byte-order mark
        otherValue,    // value `count` of row other is token, not 0
        notText,       // a file of the kind words ("a PDF"), no text
        family,        // the trouble of a file of edges or of JSON, in words
    } kind = Kind::none;
    std::uint64_t count = 0;
    std::size_t row = 0;
    bool inRow = false;
    std::string token;  // at most shownToken + 1 bytes of it
    std::string words;  // notText's kind, family's trouble
    int error = 0;
    std::int32_t extra = 0;
    bool wideRows = false;  // a line of m + 1 values for each letter (count), or every row of m + 1 (rowLength)
    bool header = false;    // count: after a first line of the states 0 to m - 1, not counted
    TableLayout layout = TableLayout::none;  // the layout seen, as TableRead's
};

// TableRead: what reading a table file gave.
struct TableRead {
    TableTrouble trouble;
    // The entries that hold what the file gave (for right and fit):
    // bare values fill entries from 0 on, placed of them (values beyond the
    // table are not among them); rows[k] says whether row k was read whole
    // from a label.
    bool labelled = false;
    std::uint64_t placed = 0;
    std::vector<bool> rows;
    // An echo's rows that were absent and so are all zeros, their letters.
    std::string absent;
    // Whether the source was read to its end (else some of it is unread).
    bool atEnd = false;
    // The layout the file's words showed, and whether it was UTF-16.
    TableLayout layout = TableLayout::none;
    bool utf16 = false;
    // Of a table read whole, the convention its values may follow.
    TableConvention convention = TableConvention::none;
    // The clauses that end the line of a table read whole, on how it was
    // read ("; edges to state 0 left out", "; the second of two tables").
    std::string said;
};

// readTable reads the table of a pattern of m states over letters (its
// distinct bytes, ascending) from source into cells, which holds
// letters x m + 1 entries: the one past the table keeps the first value
// beyond it, for the fit of one value too many. On trouble the entries not
// placed hold what they held. With pat (whose letters and m they are), a
// first line of the pattern alone is skipped and another word alone there
// is trouble; without, such a line is read as any other.
//
// It is the one entry point (table_dispatch.cpp): a file that is no text is
// named (file_kind.h); a title line that names the pattern (`pattern:
// ababac`, `DFA for ababac`) and a shell's prompt line above a pasted
// session are skipped, a title of another pattern is trouble; then a file
// whose first line of words opens XML, a graph, a JSON or Python value or
// is an edge of a transition list is read whole by its family (jflap.h,
// dot_table.h, json_table.h, transitions.h), and any other is read by
// readTextTable, as it comes.
TableRead readTable(TableSource& source, std::string_view letters, std::size_t m, std::vector<std::int32_t>& cells,
                    std::string_view pat = {});

// readTextTable: readTable's reader of the text layouts this header's
// first comment lists, alone.
TableRead readTextTable(TableSource& source, std::string_view letters, std::size_t m, std::vector<std::int32_t>& cells,
                        std::string_view pat = {});

// troubleText: the words of trouble's line after "** ", tokens quoted and
// letters shown as the program's lines show them (shown.h), for a table of
// m states over letters. fitClause, when not empty, follows the count; a
// count of letters x (m + 1) in a line of m + 1 for each letter says so, as
// a table with a column for state m has it, and so do labelled rows of
// m + 1 values each (one such row among others is that row's trouble). A
// row's length placed by rowFit (its at a value of that row: row x m + j)
// is "row b: a value is missing at state j" or "row b: one value too many
// at state j". A trouble in a layout (TableTrouble::layout) other than none
// starts "looks like a Markdown table, but ".
std::string troubleText(const TableTrouble& trouble, std::string_view letters, std::size_t m,
                        std::string_view fitClause = {}, const Fit& rowFit = {});

#endif
