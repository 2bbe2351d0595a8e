// The one refill of a read buffer: a source read in pieces of every size
// through buffers of every size, consuming any number of the bytes there
// before each refill, gives back every byte in order; the buffer says full
// exactly when its unread bytes fill it, and the end and an error of the
// source come back as it gave them.
#include "refill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(Refill, EveryByteComesBackInOrder) {
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        std::string source(rng() % 300, '\0');
        for (char& c : source) c = static_cast<char>(rng());
        const std::size_t size = 1 + rng() % 40, most = 1 + rng() % 50;
        std::vector<char> buffer(size);
        char* pos = buffer.data();
        char* end = pos;
        std::size_t given = 0;
        const auto take = [&](char* into, std::size_t room) {
            const std::size_t n = std::min({room, most, source.size() - given, std::size_t{1} + rng() % most});
            std::copy_n(source.data() + given, n, into);
            given += n;
            return static_cast<std::ptrdiff_t>(n);
        };
        std::string consumed;
        for (;;) {
            const std::size_t unread = static_cast<std::size_t>(end - pos);
            const Refilled r = refillFront(buffer.data(), size, pos, end, take);
            ASSERT_EQ(r.full, unread == size) << round;
            ASSERT_EQ(pos, buffer.data()) << round;
            if (!r.full) {
                ASSERT_GE(r.got, 0) << round;
            }
            ASSERT_EQ(static_cast<std::size_t>(end - pos),
                      unread + static_cast<std::size_t>(std::max<std::ptrdiff_t>(r.got, 0)))
                << round;
            if (!r.full && r.got == 0 && pos == end) break;  // the end, all consumed
            // Consume some of what is there, now and then none.
            const std::size_t n = rng() % 4 == 0 ? 0 : rng() % (static_cast<std::size_t>(end - pos) + 1);
            consumed.append(pos, n);
            pos += n;
            if (r.got == 0 && !r.full) {  // the end: the rest is consumed
                consumed.append(pos, end);
                pos = end;
            }
        }
        ASSERT_EQ(consumed, source) << round;
    }
}

TEST(Refill, AnErrorComesBackAsTheSourceGaveIt) {
    std::vector<char> buffer(8);
    char* pos = buffer.data() + 3;
    char* end = buffer.data() + 5;
    buffer[3] = 'x';
    buffer[4] = 'y';
    const Refilled r =
        refillFront(buffer.data(), buffer.size(), pos, end, [](char*, std::size_t) { return std::ptrdiff_t{-5}; });
    EXPECT_FALSE(r.full);
    EXPECT_EQ(r.got, -5);
    EXPECT_EQ(std::string(pos, end), "xy");  // the unread bytes kept, at the front
    EXPECT_EQ(pos, buffer.data());
}

}  // namespace
