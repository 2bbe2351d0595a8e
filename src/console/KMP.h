// KMP: a Knuth-Morris-Pratt search automaton entered by hand, at the console.
//
// The matcher of the dialogue: it holds the pattern and the table the user
// types for it, and its members are the dialogue's own steps. The
// constructor runs table entry (the distinct letters, the values read row by
// row, the matrix printed), printDFA prints the matrix, search prints its
// compares line. The table and the search themselves are the core's
// (matcher.h); this class only says them at the console.
#ifndef KMP_DFA_KMP_H
#define KMP_DFA_KMP_H

#include "automaton.h"
#include "input.h"
#include "matcher.h"
#include "output.h"
#include "rules.h"
#include "table.h"

#include <cstdint>
#include <string>
#include <string_view>

class KMP {
public:
    static constexpr int R = Matcher::R;  // one row per byte value

    // KMP runs the table-entry dialogue: shows the distinct letters of pat
    // (at most maxPattern of them), reads one value per distinct letter and
    // state from in, prints the matrix to out. Throws std::bad_alloc before
    // writing anything when the table cannot be had, and Output::Gone when
    // out cannot be written.
    KMP(std::string pat, Input& in, Output& out);

    // getDistinct: distinctLetters(str) (automaton.h), under the name the
    // matcher's interface gives it: the distinct bytes of str, each once, in
    // ascending unsigned order.
    static std::string getDistinct(std::string_view str) { return distinctLetters(str); }

    // printDFA prints the matrix title, the state header and rule for cols
    // states, and every row among the first rows with a nonzero entry.
    void printDFA(std::int32_t rows, std::int32_t cols, Output& out) const;

    // search walks the DFA over txt and prints the compares line. Returns
    // the offset of the first occurrence (i - m, negative when a wrong table
    // accepts early), or n when the walk stops without reaching state m.
    std::int64_t search(std::string_view txt, Output& out);

    // getCompares returns the number of table steps of the last search.
    std::int64_t getCompares() const { return compareCount; }

    // pattern returns the matcher's own copy of the pattern, so that the
    // dialogue need not hold a second one.
    std::string_view pattern() const { return dfa.pattern(); }
    // letters: its distinct letters, one row of the table each.
    std::string_view letters() const { return dfa.letters(); }

    // How table entry ended: every value taken, or the first one that was
    // not, for which letter and state, and why; for a refusal, the token
    // refused (see Input::refusedToken) and whether it was glued to the
    // value before it (Input::refusedGlued).
    struct Entry {
        Read stop = Read::taken;
        std::int64_t read = 0;      // values stored before the stop
        std::int64_t expected = 0;  // distinct letters times m
        char letter = 0;            // the letter and state of value read + 1
        std::int32_t state = 0;
        // The token refused, held in place so that a refusal never needs
        // memory.
        char token[shownToken + 1] = {};
        std::size_t tokenSize = 0;
        bool glued = false;
        // Whether the values were echoed as they were read (KMP.cpp), not
        // stored and then printed.
        bool echoed = false;
        std::string_view refused() const { return {token, tokenSize}; }
    };
    const Entry& entry() const { return entered; }

    // The entered table, as the automaton and the verdict read it.
    TableView table() const { return dfa.table(); }
    // isAutomaton: whether the table is known to be the pattern's KMP
    // automaton (Matcher::isAutomaton), so that its verdict needs no
    // comparison and its cells need not be read.
    bool isAutomaton() const { return dfa.isAutomaton(); }

private:
    void enter(Input& in, Output& out);
    // The values read and echoed as they come, held a byte an entry and
    // checked against the automaton on the way (KMP.cpp); false, with
    // nothing read or written, where that cannot be had.
    bool enterEchoed(Input& in, Output& out);
    void noteStop(Read r, Input& in, std::size_t k, std::size_t j);

    Matcher dfa;  // the pattern, its table and the search over it
    std::int64_t compareCount = 0;
    Entry entered;
};

#endif
