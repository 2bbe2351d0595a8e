// pages: blocks of memory for the program's largest buffers, a long word and
// a large table, backed by huge pages where the kernel gives them.
//
// A fresh 4 KiB page costs a fault when it is first written, 3.6 to 4 us on
// this program's machines: a 100 MB word paid about 90 ms for its pages,
// more than its reading and copying together. Transparent huge pages, where
// the kernel gives them on request (the "madvise" mode most distributions
// ship), fault 2 MiB at a time for a fraction of that per byte. The request
// holds for a whole mapping only, and mremap, which grows a block by moving
// its pages rather than its bytes, works on a whole mapping only: so a block
// of hugeFrom bytes or more is a mapping of its own, asked for huge pages as
// a whole. Smaller blocks come from malloc. Elsewhere than on Linux every
// block comes from malloc.
#ifndef KMP_DFA_PAGES_H
#define KMP_DFA_PAGES_H

#include <cstddef>
#include <new>

// Blocks from this size on are mappings of their own.
constexpr std::size_t hugeFrom = std::size_t{4} << 20;

// growBlock returns a block of n bytes that holds the first keep bytes of p,
// a block of old bytes from growBlock (or null, with old 0), and gives p
// back; or null, with p untouched, when the memory cannot be had.
void* growBlock(void* p, std::size_t old, std::size_t n, std::size_t keep);

// zeroedBlock returns a block of n zero bytes, or null.
void* zeroedBlock(std::size_t n);

// freeBlock gives back p, a block of n bytes (nothing for null).
void freeBlock(void* p, std::size_t n);

// Zeroed: values of T, all zero bits, in a block of their own; none until
// reset, which throws std::bad_alloc when they cannot be had.
template <class T>
class Zeroed {
public:
    Zeroed() = default;
    Zeroed(const Zeroed&) = delete;
    Zeroed& operator=(const Zeroed&) = delete;
    ~Zeroed() { freeBlock(p, bytes); }

    // reset gives back the values held and holds n new ones.
    void reset(std::size_t n) {
        freeBlock(p, bytes);
        p = nullptr;
        bytes = 0;
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        p = static_cast<T*>(zeroedBlock(n * sizeof(T)));
        if (p == nullptr && n > 0) throw std::bad_alloc();
        bytes = n * sizeof(T);
    }

    T* data() const { return p; }
    T& operator[](std::size_t k) const { return p[k]; }

private:
    T* p = nullptr;
    std::size_t bytes = 0;
};

#endif
