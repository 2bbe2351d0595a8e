// The reference the benchmarks measure kmp-dfa against: the same dialogue,
// written the straightforward way (synchronised standard streams, all 256
// rows allocated and zeroed, blanks written one at a time, every line
// flushed). It is a measuring stick only; it has none of the program's
// handling of end of input or memory, so feed it complete workloads.
#include "table.h"

#include <cstdint>
#include <iostream>
#include <string>

int main() {
    std::string pat = "foo";
    std::cout << "Sub String Search: Knuth-Morris-Pratt (Q7T Test) \n";
    std::cout << "\nwhat pattern are you searching for? ";
    std::cin >> pat;
    const long m = static_cast<long>(pat.size());
    int count[256] = {};
    for (char c : pat) ++count[static_cast<unsigned char>(c)];
    std::string uniqs;
    for (int c = 0; c < 256; ++c)
        if (count[c]) uniqs += static_cast<char>(c);
    std::cout << "Unique letters in pattern are: " << uniqs << std::endl;
    int** dfa = new int*[256];
    for (int c = 0; c < 256; ++c) dfa[c] = new int[m]();
    dfa[static_cast<unsigned char>(pat[0])][0] = 1;
    std::cout << "Please paste your 18 DFA values here, each separated by a space: ";
    for (char c : uniqs)
        for (long j = 0; j < m; ++j) std::cin >> dfa[static_cast<unsigned char>(c)][j];
    std::cout << "\n\nHere is your DFA matrix:" << std::endl << "state:";
    for (long c = 0; c < m; ++c) std::cout << " " << c << " ";
    std::cout << std::endl;
    for (long c = 0; c < m; ++c) std::cout << "---";
    std::cout << "------" << std::endl;
    for (int r = 0; r < 256; ++r) {
        bool hasStates = false;
        for (long c = 0; c < m; ++c) hasStates = hasStates || dfa[r][c] != 0;
        if (!hasStates) continue;
        std::cout << static_cast<char>(r) << ":    ";
        for (long c = 0; c < m; ++c) std::cout << " " << dfa[r][c] << " ";
        std::cout << std::endl;
    }
    for (;;) {
        std::cout << "What text you would like to search for using that patttern? ";
        std::string txt = "xyzzyfo";
        if (!(std::cin >> txt)) {
            std::cout << std::endl;
            return 0;
        }
        const std::string copy = txt;
        const long n = static_cast<long>(copy.size());
        // The program's own reference walk: a step per character, no more.
        std::uint32_t j = 0;
        const long compares = walkFrom(0, n, j, static_cast<std::uint32_t>(m), [&](std::int64_t i, std::uint32_t s) {
            return dfa[static_cast<unsigned char>(copy[static_cast<std::size_t>(i)])][s];
        });
        std::cout << "KMP::search(): performed " << compares << " compares." << std::endl;
        const long offset = offsetAfter(compares, j, static_cast<std::uint32_t>(m), n);
        if (offset == n) {
            std::cout << "** No match found: could not find pattern " << pat << " in text " << txt << std::endl;
            continue;
        }
        std::cout << "Text    = " << txt << std::endl << "FOUND     ";
        for (long k = 0; k < offset; ++k) std::cout << ' ';
        std::cout << pat << std::endl;
        std::cout << "Your search took " << compares << "total compares" << std::endl;
        std::cout << "Your M+N worse case limit was = " << m + n << std::endl;
    }
}
