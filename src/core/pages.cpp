// pages: the bulk request for fresh pages; see pages.h.
#include "pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void prepareBlock(void* p, std::size_t n) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    // Start rounds up, end down, by masks that need a power-of-two page: with 4096, at 5000 and n
    // 10000 give 8192 to 12288, one page.
    const std::uintptr_t from = (at + page - 1) & ~(page - 1), to = (at + n) & ~(page - 1);
    // Without a whole page inside, to can fall below from, and the unsigned difference would wrap
    // to a huge length.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)n;
#endif
}
