// KMP: a Knuth-Morris-Pratt search automaton entered by hand.
//
// The user types the transition table of the DFA for a pattern: for every
// distinct letter c of the pattern and every state j in 0..m-1, the state
// dfa[c][j] reached from j on c. A search is then the bare DFA walk
//
//     for each text character c:  j = dfa[c][j]
//
// which stops on reaching the accepting state m (a match ending at i), or any
// other state outside 0..m-1, or at the end of the text. The walk never looks
// back in the text, so it takes at most n steps, one table lookup each.
#ifndef KMP_DFA_KMP_H
#define KMP_DFA_KMP_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class KMP {
public:
    static constexpr int R = 256;  // one row per byte value

    // Runs the table-entry dialogue: shows the distinct letters of pat, reads
    // one value per distinct letter and state from in, prints the matrix.
    // Throws PatternTooLong or std::bad_alloc before writing anything when the
    // table cannot be had.
    KMP(std::string pat, std::istream& in, std::ostream& out);
    KMP(const KMP&) = delete;  // dfa points into rows
    KMP& operator=(const KMP&) = delete;

    // The distinct bytes of str, each once, in ascending unsigned order.
    static std::string getDistinct(std::string_view str);

    void printDFA(std::int32_t rows, std::int32_t cols, std::ostream& out) const;

    // Writes c count times, in blocks: large writes bypass the stream's
    // buffer, so a run of a hundred million blanks costs a few thousand.
    static void writeRun(std::ostream& out, char c, std::int64_t count);

    // Walks the DFA over txt and prints the compares line. Returns the offset
    // of the first occurrence (i - m, negative when a wrong table accepts
    // early), or n when the walk stops without reaching state m.
    std::int64_t search(std::string_view txt, std::ostream& out);
    std::int64_t getCompares() const { return compareCount; }

    // How table entry went: all values read, or where it stopped.
    std::int64_t valuesExpected() const;
    std::int64_t valuesRead() const { return readCount; }
    bool valueRejected() const { return rejected; }
    // The letter rows as entered, m entries each, in the order of
    // getDistinct(pat): cells()[k*m + j] is the state reached from j on the
    // k-th distinct letter.
    const std::int32_t* cells() const { return rows.data(); }

    struct PatternTooLong {};

    // Extracts one value exactly as in >> v does in the classic locale (the
    // program never sets another): blanks skipped, an optional sign, every
    // digit that follows; 0 and a failed stream when there are none, the
    // nearer 32-bit limit and a failed stream when the number is beyond it,
    // v untouched when input ends first. The result says which of these
    // befell it, which >> alone cannot tell.
    enum class Read { value, ended, refused };
    static Read readValue(std::istream& in, std::int32_t& v);

private:
    std::string pat;
    // dfa[c] points at the row of byte c. Rows of bytes absent from the
    // pattern all share one zero row, so memory grows with the distinct
    // letters, not with R; a lookup is still dfa[c][j].
    const std::int32_t* dfa[R];
    std::int64_t compareCount = 0;

    std::vector<std::int32_t> rows;   // a row of m per distinct letter, then the shared zero row
    std::int32_t m;
    std::int32_t letters;             // number of distinct letters
    std::int64_t readCount = 0;
    bool rejected = false;            // a value was not a 32-bit integer
};

#endif
