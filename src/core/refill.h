// refill: the one refill of a read buffer, which the dialogue's input and
// --check's reader share: the bytes not yet consumed move to the buffer's
// front, so that a token being looked at stays whole, and what the source
// gives next follows them.
#ifndef KMP_DFA_REFILL_H
#define KMP_DFA_REFILL_H

#include <cstddef>
#include <cstring>

// Refilled: what a refill got: got bytes (more than 0), 0 at the end of the
// source, less than 0 on an error (as the source said it); full when the
// bytes not yet consumed fill the buffer, so that nothing was read.
struct Refilled {
    std::ptrdiff_t got = 0;
    bool full = false;
};

// refillFront moves the bytes [pos, end) to base, the start of a buffer of
// size bytes, and reads into the room after them with take(into, room),
// which returns as read(2) does; pos and end are left around the bytes not
// yet consumed, the new ones included.
template <class Take>
Refilled refillFront(char* base, std::size_t size, char*& pos, char*& end, Take take) {
    const auto keep = static_cast<std::size_t>(end - pos);
    std::memmove(base, pos, keep);
    pos = base;
    end = base + keep;
    if (keep == size) return {0, true};
    const std::ptrdiff_t got = take(end, size - keep);
    if (got > 0) end += got;
    return {got, false};
}

#endif
