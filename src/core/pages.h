// pages: the fresh pages of the program's largest buffers, a long word and a
// large table, asked for in bulk.
//
// A fresh 4 KiB page costs a fault when it is first written: a long word
// paid more for its pages than for its reading and copying together. Asked
// for in one request (madvise MADV_POPULATE_WRITE, Linux 5.14 on), the same
// pages cost less: the exception per page is gone, the page's allocation
// and clearing stay (bench/README.md#w1).
//
// Transparent huge pages (madvise MADV_HUGEPAGE, in mappings of their own so
// that the advice covers a whole mapping and mremap still grows it) were
// measured too and left out: on these virtual machines a 2 MiB page fault
// costs either far less than 512 small ones or as much, depending on
// whether the host still backs the memory handed out (freed blocks of 2 MiB
// are given back to the host), so a long word's time varied widely, and its
// median was no better (bench/README.md#w1).
#ifndef KMP_DFA_PAGES_H
#define KMP_DFA_PAGES_H

#include <cstddef>
#include <cstdlib>
#include <new>

// Fewer bytes than this are not worth a request of their own.
constexpr std::size_t prepareFrom = std::size_t{64} << 10;

// prepareBlock asks for the pages of the n bytes at p, memory of the
// program's own about to be written whole, in one request. Only the whole
// pages inside the bytes are asked for, so the bytes around them are never
// touched; where the request is refused (another system, an older kernel),
// the pages fault one by one as before.
void prepareBlock(void* p, std::size_t n);

// Zeroed: values of T, all zero bits, none until reset. A large block of
// them comes from the system untouched, so that a page costs nothing until
// it is written (or asked for), and one that is only ever read costs
// nothing at all.
template <class T>
class Zeroed {
public:
    Zeroed() = default;
    Zeroed(const Zeroed&) = delete;
    Zeroed& operator=(const Zeroed&) = delete;
    ~Zeroed() { std::free(p); }

    // reset gives back the values held and holds n new ones. Throws
    // std::bad_alloc when they cannot be had.
    void reset(std::size_t n) {
        std::free(p);
        p = static_cast<T*>(std::calloc(n, sizeof(T)));
        if (p == nullptr && n > 0) throw std::bad_alloc();
    }

    T* data() const { return p; }
    T& operator[](std::size_t k) const { return p[k]; }

private:
    T* p = nullptr;
};

#endif
