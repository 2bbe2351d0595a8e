// pages: malloc below hugeFrom, a mapping of its own from there; see pages.h.
#include "pages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__)
bool mapped(std::size_t n) { return n >= hugeFrom; }

// The mapping's length: n rounded up to whole pages.
std::size_t pagesOf(std::size_t n) {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

void* map(std::size_t n) {
    void* p = mmap(nullptr, pagesOf(n), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
    madvise(p, pagesOf(n), MADV_HUGEPAGE);  // a hint: refused, the pages are small
#endif
    return p;
}
#else
bool mapped(std::size_t) { return false; }
void* map(std::size_t) { return nullptr; }
#endif

}  // namespace

void* growBlock(void* p, std::size_t old, std::size_t n, std::size_t keep) {
    if (!mapped(n)) {
        if (!mapped(old)) return std::realloc(p, n);
    }
#if defined(__linux__)
    else if (mapped(old)) {
        void* q = mremap(p, pagesOf(old), pagesOf(n), MREMAP_MAYMOVE);
        return q == MAP_FAILED ? nullptr : q;
    }
#endif
    // From one kind of block to the other: a copy, once.
    void* q = mapped(n) ? map(n) : std::malloc(n);
    if (q == nullptr) return nullptr;
    if (keep > 0) std::memcpy(q, p, std::min(keep, n));
    freeBlock(p, old);
    return q;
}

void* zeroedBlock(std::size_t n) { return mapped(n) ? map(n) : std::calloc(n, 1); }

void freeBlock(void* p, std::size_t n) {
#if defined(__linux__)
    if (mapped(n)) {
        if (p != nullptr) munmap(p, pagesOf(n));
        return;
    }
#endif
    std::free(p);
}
