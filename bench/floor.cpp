// floor: the least time any kmp-dfa can take on a workload, to measure it by.
//
// The report prints a whole text, so the program must hold all of it before
// it can answer; and it must write its transcript. This does just those two
// things and nothing else: it reads all of standard input into memory, then
// writes BYTES bytes (the transcript's length) in 1 MiB blocks.
//   floor BYTES <input >output
#include <unistd.h>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const unsigned long long bytes = std::strtoull(argv[1], nullptr, 10);
    const std::size_t piece = 1 << 20;

    std::size_t size = 0, capacity = piece;
    char* in = static_cast<char*>(std::malloc(capacity));
    for (;;) {
        if (in == nullptr) return 1;
        if (capacity - size < piece) in = static_cast<char*>(std::realloc(in, capacity *= 2));
        if (in == nullptr) return 1;
        const ssize_t got = read(0, in + size, piece);
        if (got < 0) return 1;
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }

    static char block[1 << 20];
    std::memset(block, ' ', sizeof block);
    for (unsigned long long left = bytes; left > 0;) {
        const std::size_t want = left < sizeof block ? static_cast<std::size_t>(left) : sizeof block;
        const ssize_t put = write(1, block, want);
        if (put <= 0) return 1;
        left -= static_cast<unsigned long long>(put);
    }
    std::free(in);
    return 0;
}
