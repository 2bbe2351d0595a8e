// transitions: a table given edge by edge, as a transition list, a JSON or
// Python mapping, a JFLAP file or a Graphviz drawing give it, made into the
// table's entries; and the text notations of a transition list.
//
// The families read their own syntax into GivenEdges; tableOfEdges decides
// the rest once for all of them. A state's name is a number, or a number
// after q or s (q0, s0, Q0), all with one prefix: it is that number. Other
// names (JFLAP's ids, a drawing's nodes), or a start state other than 0, are
// numbered along the pattern: the start state is 0, and the state that
// state j goes to on the pattern's letter j is j + 1; the line names that
// numbering. An entry no edge gives is 0, as a drawing leaves out its edges
// to state 0, and the line says so once. The same edge given twice is
// named; two edges of one state and letter to different states are
// trouble, placed by their lines. Edges out of state m (a drawing's match
// state) are not the table's and are left out. A letter is a byte of the
// pattern, or the other case of one when the pattern's letters are all of
// one case (labelRows); an edge on a letter outside the pattern is left
// out when it goes to state 0, and trouble when it goes elsewhere.
#ifndef KMP_DFA_TRANSITIONS_H
#define KMP_DFA_TRANSITIONS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// noLetterRow: labelRows' entry for a byte that is no letter of the pattern.
constexpr std::int16_t noLetterRow = -1;

// labelRows: the row of each byte among letters (the pattern's distinct
// bytes, ascending), noLetterRow for the others. When the pattern's ASCII
// letters are all lower case, or all upper case, the other case of each
// reads as it too (A for a), as a student may write the labels; a pattern
// of both cases reads each case as itself alone.
std::array<std::int16_t, 256> labelRows(std::string_view letters);

// GivenEdge: one edge as a file gives it: its states' names, the letters it
// is read on (a drawing's edge may carry several, each a byte), and the
// line it is on (from 1), to place it.
struct GivenEdge {
    std::string from, to, letters;
    std::size_t line = 0;
};

// GivenEdges: what a family read of a file: its edges, the start state's
// name when the file names one, and trouble of its own syntax (the words
// after "but" in its line), which stops the reading.
struct GivenEdges {
    std::vector<GivenEdge> edges;
    std::string initial;
    std::string trouble;
};

// EdgesRead: what tableOfEdges made: trouble (empty when the table was
// read whole, the words after "but"), and the clauses that end its line
// ("; edges to state 0 left out").
struct EdgesRead {
    std::string trouble;
    std::string said;
};

// tableOfEdges fills cells (letters x m entries and more) with the table of
// m states over letters that given holds, as the comment above says, the
// states numbered along pat when they must be (without pat, they cannot
// be); on trouble the cells hold what they held.
EdgesRead tableOfEdges(const GivenEdges& given, std::string_view pat, std::string_view letters, std::size_t m,
                       std::vector<std::int32_t>& cells);

// stateNumber: the number of a state named name (0, q0, s0, Q0, S0, and -1
// for a value that is no state), its prefix in prefix; nothing for another
// name or a number past 32 bits.
std::optional<std::int32_t> stateNumber(std::string_view name, char& prefix);

// readTransitionList reads text as a transition list, one edge a line in
// one of the notations `0 --a--> 1`, `0 -a-> 1`, `(0, a) -> 1`,
// `δ(0, a) = 1`, `d(0,a)=1`, `0 a 1` and `s0:a>s1`, with blank lines,
// comments (#, //) and a title line before the first edge. Nothing when
// text's first line of words is no edge of one of them.
std::optional<GivenEdges> readTransitionList(std::string_view text);

// isTransitionLine: whether line (without its line end) is one edge in one
// of readTransitionList's notations; in `0 a 1`, which a row of values with
// a word among them could be, only when a is a letter of the pattern's
// (over letters, as labelRows reads them).
bool isTransitionLine(std::string_view line, std::string_view letters);

#endif
